#include "app/external_editor.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <sstream>
#include <vector>

#include "app/command_table.h"
#include "app/data_commands.h"
#include "app/shell_state.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/member_folders.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "platform/file_times.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

bool is_executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    if (is_executable(candidate)) return candidate;
  }
  return {};
}

// The program and its leading arguments: a setting naming an existing file is the program
// itself (blanks included); otherwise it is split at blanks ("code --wait").
std::vector<std::string> editor_words(const std::string& setting) {
  if (is_executable(setting)) return {setting};
  std::vector<std::string> words;
  std::stringstream in(setting);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace

std::string default_editor_program() {
  for (const char* variable : {"VISUAL", "EDITOR"})
    if (const char* v = std::getenv(variable); v != nullptr && *v != '\0') return v;
  for (const char* name : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed",
                           "pluma", "featherpad", "leafpad"})
    if (const std::string found = find_on_path(name); !found.empty()) return found;
  return "xdg-open";
}

void end_editor() {
  if (ui_handles.editor_process == 0) return;
  platform::hooks().end_process(ui_handles.editor_process);
  ui_handles.editor_process = 0;
}

bool start_editor(const std::string& file, int icon) {
  end_editor();
  std::vector<std::string> words = editor_words(series_files.editor_path.str());
  int process = 0;
  if (!words.empty()) {
    const std::string program = words.front();
    words.erase(words.begin());
    words.push_back(file);
    process = platform::hooks().start_process(program, words);
  }
  if (process == 0) {
    platform::message_box("The editor can't be launched!", "Error", platform::kOk, icon);
    return false;
  }
  ui_handles.editor_process = process;
  return true;
}

void follow_edited_parameter_file(int k) {
  std::string caption = "Task: " + series_files.task_names(1).str();
  for (int m = 2; m <= fit_control.series(); ++m) caption += ", " + series_files.task_names(m).str();
  platform::hooks().set_caption(caption);
  // The title is the second record of the parameter file.
  RecordFile par;
  std::string record;
  if (par.open(series_files.par_files(k).str(), FileStatus::Old, FileAction::Read) != kIoOk ||
      par.read_record(record) != kIoOk || par.read_record(record) != kIoOk)
    return;
  par.close();
  record = record.substr(0, kTitleLength);
  record.erase(record.find_last_not_of(' ') + 1);
  std::string shown = series_files.titles(k).str();
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (record.empty() || record == shown) return;
  // Only the title record of an EXP data file is replaced: the points of the start screen are not
  // in memory, and no data file is written from them.
  const std::string data = series_files.data_files(k).str();
  const std::size_t dot = data.find_last_of('.');
  std::string extension = dot == std::string::npos ? std::string() : data.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::error_code error;
  if (extension != "exp" || !std::filesystem::is_regular_file(data, error)) return;
  fit_control.fit_title = record;
  series_files.titles(k) = record;
  write_title_to_data_file(k);
}

std::string watched_par_path() {
  const std::string& edited = shell_state.edited_par_file;
  return edited.empty() ? series_files.par_files(1).str() : edited;
}

void remember_watched_par_time() {
  shell_state.edited_par_file = series_files.par_files(shell_state.current_spectrum).str();
  shell.remembered_par_time = platform::last_write_time(shell_state.edited_par_file);
}

namespace {

constexpr platform::Point kFileDialogHelpPoint{750, 500};

bool readable(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error) &&
         ::access(path.c_str(), R_OK) == 0;
}

// The backups turned over for the state `before` of the parameter file: ".bak" copied over
// ".bk1", then `before` written as ".bak", each through a new file that replaces the old one.  A
// wait for a file another program holds that the user gives up, or a copy that fails, writes
// nothing more (a ".bak" that could not be kept in ".bk1" stays); false then.
bool turn_backups(const std::string& before, const std::string& bak, const std::string& bk1) {
  if (!task_files_ready({bak, bk1})) return false;
  if (readable(bak)) {
    if (copy_file_replacing(bak, bk1) != kIoOk) {
      report_cannot_create(bk1);
      return false;
    }
  }
  if (write_file_replacing(bak, before) == kIoOk) return true;
  report_cannot_create(bak);
  return false;
}

std::string current_par_file() { return series_files.par_files(shell_state.current_spectrum).str(); }

std::string work_file(const char* suffix) {
  return member_par_side_file(shell_state.current_spectrum, suffix);
}

// Touch up: the data file in the editor; its reload follows when the editor ends after a change.
void touch_up() {
  if (start_editor(series_files.watched_data_file.str(), platform::kIconWarning))
    shell_state.editor_watch = true;
}

// The whole of a file, when it can be read.
std::optional<std::string> bytes_of(const std::string& path) {
  if (!readable(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Edit: the parameter file in the editor, its present state kept in the backups, so that Undo
// brings it back after the edit.  The state is taken before the editor starts (the editor may
// save at once), and the backups turn over only once it has started: an editor that cannot be
// launched leaves them, and what Undo offers, as they were.
void edit() {
  if (!platform::frame_state().button_enabled(kCommandEdit)) return;
  end_editor();
  if (state_flags.experiment_only_mode) {
    if (start_editor(series_files.watched_data_file.str(), platform::kIconWarning)) shell_state.editor_watch = true;
    return;
  }
  const std::string file = current_par_file();
  const std::optional<std::string> before = bytes_of(file);
  remember_watched_par_time();
  if (!start_editor(file, platform::kIconWarning)) return;
  if (before && turn_backups(*before, work_file(".bak"), work_file(".bk1"))) note_backup(shell_state.current_spectrum);
  shell_state.editor_watch = true;
}

void logfile() {
  if (!platform::frame_state().button_enabled(kCommandLogfile)) return;
  const std::string path =
      member_data_side_file(shell_state.current_spectrum, shell_state.pr1_protocol ? ".pr1" : ".pr");
  if (!readable(path)) {
    platform::hooks().set_button_enabled(kCommandLogfile, false);
    platform::message_box("The log-file not found!", "Error", platform::kOk, platform::kIconWarning);
    return;
  }
  if (wait_file_not_in_use(path) <= 0) return;
  start_editor(path, platform::kIconWarning);
}

}  // namespace

const platform::DialogTemplate& editor_box_template() {
  static const platform::DialogTemplate t = [] {
    platform::DialogTemplate d;
    d.name = "EditorBox";
    d.caption = "Editor";
    d.x = 22;
    d.y = 17;
    d.cx = 206;
    d.cy = 69;
    d.centred = false;
    d.controls = {
        {platform::kStaticId, platform::ControlKind::Static,
         "Set name of application that will be used for editing", 7, 7, 192, 8, 0},
        {kEditorName, platform::ControlKind::Edit, "", 7, 22, 192, 14, 0},
        {1, platform::ControlKind::DefPushButton, "OK", 7, 47, 50, 14, 0},
        {2, platform::ControlKind::PushButton, "Cancel", 78, 47, 50, 14, 0},
        {kEditorBrowse, platform::ControlKind::PushButton, "&Browse...", 149, 47, 50, 14, 0},
    };
    return d;
  }();
  return t;
}

const platform::DialogProc& editor_box_procedure() {
  static const platform::DialogProc proc = [] {
    platform::DialogProc p;
    p.on_init = [](platform::Dialog& d) { d.set_item_text(kEditorName, series_files.editor_path.view()); };
    p.on_command = [](platform::Dialog& d, int id, int) {
      if (id == kEditorBrowse) {
        if (choose_editor_program_dialog([] {
              show_help_popup("Sets the name of the Editor application that will replace the "
                              "default Notepad.",
                              kFileDialogHelpPoint);
            }) != 0)
          d.set_item_text(kEditorName, file_dialog_paths.chosen_editor.view());
      } else if (id == 1) {
        const std::string name = d.item_text(kEditorName, 512);
        // The program is the first word unless the whole text names a file.
        const std::string program = readable(name) ? name : name.substr(0, name.find(' '));
        if (!readable(program) && find_on_path(program).empty()) {
          platform::message_box("Editor program file not found!", "Error", platform::kOk,
                                platform::kIconWarning);
          d.set_focus(kEditorName);
          return;
        }
        series_files.editor_path = name;
        d.end_dialog(1);
      } else if (id == 2) {
        d.end_dialog(0);
      }
    };
    p.on_help = [](platform::Dialog&, int id, platform::Point at) {
      switch (id) {
        case kEditorName:
          show_help_popup("As a default the editor of the desktop is set here. However, problems "
                          "arise in case of treatment files with other extension then “TXT”. That "
                          "is why the particular choice of the editor is left up to the user.",
                          at);
          break;
        case kEditorBrowse: show_help_popup("Allows you  to browse folders to find suitable file.", at); break;
        case 1: show_help_popup("Closes this dialogue window saving the realized changes.", at); break;
        case 2: show_help_popup("Closes this dialogue window without saving the realized changes.", at); break;
        default: show_help_popup("No help subject is associated with this item.", at); break;
      }
    };
    return p;
  }();
  return proc;
}

void install_editor_commands() {
  set_command_handler(kCommandTouchUp, touch_up);
  set_command_handler(kCommandLogfile, logfile);
  set_command_handler(kCommandEdit, edit);
  set_command_handler(kCommandEditorChoice,
                      [] { platform::run_dialog(editor_box_template(), editor_box_procedure()); });
}

void use_desktop_editor_for_old_setting() {
  const std::string setting = series_files.editor_path.str();
  std::string upper = setting;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (setting.empty() || upper == "NOTEPAD.EXE") series_files.editor_path = default_editor_program();
}

}  // namespace pelmar
