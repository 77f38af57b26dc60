#include "app/settings_dialog.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/bare_spectrum.h"
#include "app/command_table.h"
#include "app/shell_state.h"
#include "app/task_cleaning.h"
#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/record_reset.h"
#include "common/repaint.h"
#include "common/member_folders.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/fit_run.h"
#include "driver/run_files.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "graphs/spectrum_ranges.h"
#include "model/model_columns.h"
#include "model/parameter_file.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"
#include "spectra/spectrum_data.h"
#include "common/spectrum_records.h"
#include "resources/command_ids.h"
#include "common/undo_store.h"

namespace pelmar {

namespace {

namespace fs = std::filesystem;
using platform::ControlKind;
using platform::Dialog;

constexpr platform::Point kFileDialogHelpPoint{750, 500};

bool file_exists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The dot of the extension: the last "." of the file-name part, npos when it has none.
std::size_t extension_dot(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

std::string with_extension(const std::string& path, const char* extension) {
  const std::size_t dot = extension_dot(path);
  return (dot == std::string::npos ? path + "." : path.substr(0, dot + 1)) + extension;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The list entry of a series member: its file name when it lies in the folder of member 1 (OK
// puts the name behind that folder again), else its whole path, so that a series whose members
// lie in several folders keeps each member where it is.
std::string list_entry(const std::string& path, const std::string& first_folder) {
  return folder_of(path) == first_folder ? name_of(path) : path;
}

// The path of a series member from its list entry: an entry that names a folder stands as it is,
// a bare name lies in the folder of member 1.
std::string member_path(const std::string& first_folder, const std::string& entry) {
  return entry.find('/') != std::string::npos ? entry : first_folder + entry;
}

std::string task_name_of(const std::string& path) {
  const std::string name = name_of(path);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// An unsigned number filling the field (blanks around it allowed); false for anything else.
bool read_unsigned(const std::string& text, int& value) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(' ');
  const std::string digits = text.substr(first, last - first + 1);
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(digits);
  return true;
}

void error_box(const std::string& text) {
  platform::message_box(text, "Error", platform::kOk, platform::kIconWarning);
}

// What the dialog keeps between messages.
struct DialogMemory {
  int list_index = 0;
  int last_control = 0;
  // The text of a single spectrum's data field as the parameter field last followed it (on
  // opening, after Browse, after the field was left): leaving the field with this text keeps the
  // parameter file shown, so a second model of one data file is not replaced by the first.
  std::string data_text_followed;
};
DialogMemory memory;

// Every registered record as the dialog found it when it opened.  OK stores the fields before it
// checks them and reads the parameter files once they pass (the checks of a series read every
// member into the records of the task); a dialog that ends without success puts all of them
// back, so the window goes on with the task it shows, whichever record a step wrote.
using OpeningState = RecordSnapshot;
std::unique_ptr<OpeningState> opening;
std::unique_ptr<OpeningState> before_series_list;   // the task shown before a list was loaded

FileDialogHelp file_dialog_help(const char* text) {
  return [text] { show_help_popup(text, kFileDialogHelpPoint); };
}

void on_init(Dialog& d) {
  memory = DialogMemory{};
  opening = before_series_list ? std::move(before_series_list) : std::make_unique<OpeningState>();
  SeriesFiles& s = series_files;
  if (!s.data_files(1).view().empty() && s.par_files(1).view().empty()) {
    s.par_files(1) = with_extension(s.data_files(1).str(), "par");
    s.par_folder = s.data_folder.view();
  }
  // Another member with a data file and no parameter file (a spectrum Files imported for it) is
  // offered the parameter file beside its data file, as member 1 is.
  for (int k = 2; k <= fit_control.series(); ++k)
    if (!s.data_files(k).view().empty() && s.par_files(k).view().empty())
      s.par_files(k) = with_extension(s.data_files(k).str(), "par");
  d.set_item_text(kSetData, s.data_files(1).view());
  d.set_item_text(kSetPar, s.par_files(1).view());
  memory.data_text_followed = s.data_files(1).view();
  d.clear_items(kSetData);
  d.clear_items(kSetPar);
  if (fit_control.spectrum_count > 1) {
    const std::string data_folder = folder_of(s.data_files(1).str());
    const std::string par_folder = folder_of(s.par_files(1).str());
    // The parameter list holds names in the folder of member 1's parameter file (a loaded series
    // list leaves the folder of the task before).
    if (!par_folder.empty()) s.par_folder = par_folder;
    for (int k = 1; k <= fit_control.series(); ++k) {
      const std::string data = list_entry(s.data_files(k).str(), data_folder);
      const std::string par = list_entry(s.par_files(k).str(), par_folder);
      d.add_item(kSetData, data);
      d.add_item(kSetPar, par);
      file_dialog_paths.exp_file_list(k) = data;
      shell_state.par_file_list[static_cast<std::size_t>(k - 1)] = par;
    }
  }
  // The limits as the user entered them: a run changes the fit's own (Zero its approximations, a
  // parameter file its time limit), never what the dialog shows.
  d.set_item_text(kSetApproximations, std::to_string(shell_state.settings_entries.approximations_limit));
  d.set_item_text(kSetTime, std::to_string(shell_state.settings_entries.time_limit));
  d.set_item_text(kSetQ, std::to_string(tool_settings.accuracy_q));
  d.set_item_text(kSetAlpha, std::to_string(tool_settings.accuracy_alpha));
  d.set_item_text(kSetCalibration, s.calibration_file.view());
  // The sextet dialogs open in mm/s again (the summary table keeps units of its own).
  component_flags.splitting_in_tesla = false;
  component_flags.dist_width_in_tesla = false;
  state_flags.calibration_file_present = false;
  for (int k = 1; k <= fit_control.series(); ++k)
    for (int i = 1; i <= kMaxSlots; ++i) parameter_table.series_link(i, k) = 0;
}

std::vector<std::string> items_of(const Dialog& d, int id) {
  const platform::ControlState* c = d.find(id);
  return c == nullptr ? std::vector<std::string>{} : c->items;
}

void set_items(Dialog& d, int id, const std::vector<std::string>& items) {
  d.clear_items(id);
  for (const std::string& item : items) d.add_item(id, item);
}

// A data file typed in the data field of a series stands for itself: the dialog holds one task
// from then on, and the parameter field is emptied (OK takes the parameter file beside the data
// file; leaving the field shows it), so no member the user no longer sees goes on with it.
void data_typed_in_series(Dialog& d, const std::string& text) {
  fit_control.spectrum_count = 1;
  series_files.member_count = 1;
  memory.list_index = 0;
  d.clear_items(kSetData);
  d.clear_items(kSetPar);
  d.set_item_text(kSetData, text);
  d.set_item_text(kSetPar, "");
}

// The edit text of a series' parameter list replaces the entry chosen last.
void list_edited(Dialog& d, int id) {
  const std::string text = d.item_text(id);
  if (text.empty() || fit_control.spectrum_count <= 1) return;
  if (id == kSetData) {
    data_typed_in_series(d, text);
    return;
  }
  std::vector<std::string> items = items_of(d, id);
  const auto index = static_cast<std::size_t>(memory.list_index);
  if (index < items.size()) items[index] = text;
  set_items(d, id, items);
}

// The data files of a series as the data list holds them: the extension ".exp" where none was
// typed, and the parameter file of the same name, in the parameter list too, for each member
// whose data file changed (every member with `chosen`, the files just chosen); a member whose
// data file stays keeps the parameter file it has.
void series_data_names_taken(Dialog& d, bool chosen) {
  std::vector<std::string> data = items_of(d, kSetData);
  std::vector<std::string> pars = items_of(d, kSetPar);
  pars.resize(data.size());
  for (std::size_t k = 0; k < data.size() && k < static_cast<std::size_t>(kMaxSpectra); ++k) {
    if (data[k].empty()) continue;
    if (extension_dot(data[k]) == std::string::npos) data[k] += ".exp";
    PathText& taken = file_dialog_paths.exp_file_list(static_cast<int>(k) + 1);
    const bool same = !chosen && !pars[k].empty() && taken.view() == data[k];
    taken = data[k];
    if (!same) pars[k] = with_extension(data[k], "par");
    shell_state.par_file_list[k] = pars[k];
  }
  set_items(d, kSetData, data);
  set_items(d, kSetPar, pars);
}

// Leaving the data field after its text changed: the extension ".exp" where none was typed, and
// the parameter file of the same name.
void data_field_left(Dialog& d) {
  if (fit_control.spectrum_count <= 1) {
    std::string text = d.item_text(kSetData);
    file_dialog_paths.chosen_exp_file = text;
    if (text.empty() || text == memory.data_text_followed) return;
    if (extension_dot(text) == std::string::npos) {
      text += ".exp";
      d.set_item_text(kSetData, text);
      file_dialog_paths.chosen_exp_file = text;
    }
    const std::string par = with_extension(text, "par");
    d.set_item_text(kSetPar, par);
    file_dialog_paths.chosen_par_file = par;
    memory.data_text_followed = text;
    return;
  }
  series_data_names_taken(d, false);
}

void par_field_left(Dialog& d) {
  if (fit_control.spectrum_count <= 1) {
    std::string text = d.item_text(kSetPar);
    if (!text.empty() && extension_dot(text) == std::string::npos) {
      text += ".par";
      d.set_item_text(kSetPar, text);
    }
    file_dialog_paths.chosen_par_file = text;
    return;
  }
  std::vector<std::string> pars = items_of(d, kSetPar);
  for (std::size_t k = 0; k < pars.size() && k < static_cast<std::size_t>(kMaxSpectra); ++k) {
    if (!pars[k].empty() && extension_dot(pars[k]) == std::string::npos) pars[k] += ".par";
    shell_state.par_file_list[k] = pars[k];
  }
  set_items(d, kSetPar, pars);
  if (!file_dialog_paths.exp_file_list(1).view().empty())
    d.set_item_text(kSetPar, member_path(series_files.par_folder.str(), shell_state.par_file_list[0]));
}

// A parameter file chosen with Browse in a series belongs to the member chosen last in the list:
// the list names it as it names the others (its name in the folder of member 1's file, else its
// path).  A file of member 1 in another folder makes that folder the series' folder, and the
// other members keep their files by their paths.
void series_par_chosen(Dialog& d, const std::string& path) {
  std::vector<std::string> pars(shell_state.par_file_list.begin(),
                                shell_state.par_file_list.begin() + fit_control.series());
  const auto index = std::min(static_cast<std::size_t>(std::max(memory.list_index, 0)), pars.size() - 1);
  std::string folder = series_files.par_folder.str();
  if (index == 0 && folder_of(path) != folder) {
    for (std::size_t k = 1; k < pars.size(); ++k) pars[k] = list_entry(member_path(folder, pars[k]), folder_of(path));
    folder = folder_of(path);
    series_files.par_folder = folder;
  }
  pars[index] = list_entry(path, folder);
  std::copy(pars.begin(), pars.end(), shell_state.par_file_list.begin());
  set_items(d, kSetPar, pars);
}

void browse_data(Dialog& d) {
  const int n = open_exp_files_dialog(
      file_dialog_help("Opens experimental data file containing the values for fitting procedure."));
  if (n < 1) return;
  fit_control.spectrum_count = std::min(n, kMaxSpectra);
  series_files.member_count = fit_control.spectrum_count;
  d.clear_items(kSetData);
  d.set_item_text(kSetData, file_dialog_paths.chosen_exp_file.view());
  if (n > 1) {
    for (int k = 1; k <= fit_control.series(); ++k) d.add_item(kSetData, file_dialog_paths.exp_file_list(k).view());
    // The chosen files are the series now, also when OK follows before the data field is left;
    // their parameter files lie beside them.
    series_data_names_taken(d, true);
    series_files.par_folder = folder_of(file_dialog_paths.chosen_par_file.str());
  }
  d.set_item_text(kSetPar, file_dialog_paths.chosen_par_file.view());
  memory.data_text_followed = file_dialog_paths.chosen_exp_file.view();
  d.set_focus(kSetData);
}

void browse_par(Dialog& d) {
  if (open_par_file_dialog(file_dialog_help(
          "Opens file with parameters corresponding to the required fitting model together with "
          "their estimated numerical values.")) == 0)
    return;
  if (fit_control.spectrum_count > 1) series_par_chosen(d, file_dialog_paths.chosen_par_file.str());
  d.set_item_text(kSetPar, file_dialog_paths.chosen_par_file.view());
  d.set_focus(kSetPar);
}

// The parameter file of the member chosen last in a series' parameter list, member 1's otherwise.
std::string chosen_member_par_file() {
  if (fit_control.spectrum_count <= 1) return std::string(series_files.par_files(1).view());
  const auto index = std::min(static_cast<std::size_t>(std::max(memory.list_index, 0)),
                              static_cast<std::size_t>(fit_control.series() - 1));
  return member_path(series_files.par_folder.str(), shell_state.par_file_list[index]);
}

// History: the protocols (second character of the extension "r") are not parameter files.  In a
// series the copy is one of the member chosen last in the parameter list, and takes its place in
// the list as a browsed parameter file does.
void browse_history(Dialog& d) {
  for (;;) {
    const FileDialogHelp help = file_dialog_help(
        "This dialogue serves to selection of a parameter file *.P* from those that are for "
        "given task historically available. After closing the “Settings” dialogue by the OK "
        "button, the file is copied to the *.PAR file and used for opening the task window. "
        "The existing file *.PAR is backed up into the *.BAK file. Files *.PR and *.PR1 "
        "cannot be used in that way.");
    // The copies of that member's task, in the folder of its parameter file.
    const std::string member_par = chosen_member_par_file();
    const std::string task = fit_control.spectrum_count <= 1 ? std::string(series_files.task_names(1).view())
                                                             : task_name_of(member_par);
    if (open_job_par_dialog(task, member_par, help) == 0) return;
    const std::string chosen = file_dialog_paths.chosen_par_file.str();
    const std::size_t dot = extension_dot(chosen);
    const char second = dot != std::string::npos && dot + 2 < chosen.size() ? chosen[dot + 2] : ' ';
    if (second != 'r' && second != 'R') {
      if (fit_control.spectrum_count > 1) series_par_chosen(d, chosen);
      d.set_item_text(kSetPar, chosen);
      return;
    }
  }
}

void browse_calibration(Dialog& d) {
  if (open_calibration_file_dialog(file_dialog_help(
          "Opens file with calibration coefficients. Its specification is essential for the "
          "computing of final physical characteristics.")) != 0)
    d.set_item_text(kSetCalibration, file_dialog_paths.chosen_calibration_file.view());
}

// An older state of the parameter file (a history copy) chosen in place of member k's: the dialog
// reads it for its checks, and only once every check has passed does it take the place of the
// parameter file of the task, the present file going to the backups.
struct HistoryRestore {
  int k = 0;
  std::string chosen;  // the history copy
  std::string stem;    // the task's files without their extension
  std::string target;  // the task's parameter file
};

// A file as it was before a restore began: put back when a later step of the restore fails.
struct FileBefore {
  std::string path;
  bool existed = false;
  bool read = true;   // its bytes could be read (a file that could not is never written over)
  std::string bytes;
};

FileBefore file_before(const std::string& path) {
  FileBefore before{path, file_exists(path), true, {}};
  if (before.existed) {
    std::ifstream in(path, std::ios::binary);
    before.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    before.read = in.is_open() && !in.bad();
  }
  return before;
}

// The file back as it was; a file that cannot be put back is named with what is in the way.
void put_back(const FileBefore& before) {
  if (before.existed) {
    if (write_file_replacing(before.path, before.bytes) != kIoOk) report_cannot_create(before.path);
  } else if (std::remove(before.path.c_str()) != 0 && errno != ENOENT) {
    error_box("File " + before.path + " cannot be deleted!");
  }
}

// The present parameter file to the backups (".bak" to ".bk1" first), the chosen copy over it; the
// undo store takes the state.  Every file written is free before the first is written, and a copy
// that fails puts back the backups written before it: a restore that does not succeed keeps every
// backup as it was.  False after the message when it did not succeed.
bool restore_history_copy(const HistoryRestore& r) {
  const bool kept = file_exists(r.target);
  const std::string bak = r.stem + ".bak";
  // Each copy from one file to another, in turn.
  std::vector<std::pair<std::string, std::string>> copies;
  if (kept) {
    if (file_exists(bak)) copies.emplace_back(bak, r.stem + ".bk1");
    copies.emplace_back(r.target, bak);
  }
  copies.emplace_back(r.chosen, r.target);
  for (const auto& copy : copies)
    if (wait_file_not_in_use(copy.second) < 0) return false;
  std::vector<FileBefore> written;
  const auto give_up = [&written] {
    for (const FileBefore& before : written) put_back(before);
    return false;
  };
  for (const auto& [from, to] : copies) {
    FileBefore before = to != r.target ? file_before(to) : FileBefore{};
    // A backup whose bytes cannot be read could not be put back: it is not written over.
    if (!before.read) {
      error_box("Error in file " + to);
      return give_up();
    }
    if (copy_file_replacing(from, to) == kIoError) {
      report_cannot_create(to);
      return give_up();
    }
    if (to != r.target) written.push_back(std::move(before));
  }
  if (kept)
    note_backup(r.k);
  else
    note_created(r.k);
  return true;
}

// A number field: stored before its range is tested; false when it failed.
bool number_field(Dialog& d, int id, int low, int high, int& stored) {
  int value = 0;
  const bool number = read_unsigned(d.item_text(id), value);
  if (number) stored = value;
  return number && value >= low && value <= high;
}

// Record 1 of member 1's parameter file, read as a run reads it: the run counter of a fit sequence
// in progress, or a new task (a first counter blank or 0).  False when the counters cannot be read.
bool first_record(const std::string& record) {
  int runs = 0, approximations = 0;
  const bool read = read_sequence_counters(record, runs, approximations);
  shell_state.force_recompile = read && runs == 0;
  run_state.run_counter = runs;
  return read;
}

// The history copies of a new task: offered for deletion at the first one that can be written.
// While another run holds the task its parameter file is still the start of that run, and the
// copies are the ones that run has made: none is offered.
void offer_history_deletion(const std::string& par_path) {
  if (held_by_another_process(par_path)) return;
  std::vector<std::string> deleted;
  bool asked = false;
  for (int nn = 0; nn <= 99; ++nn) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", nn);
    bool gone = false;
    for (const std::string& copy : existing_history_copies(par_path, nn)) {
      if (!asked) {
        if (::access(copy.c_str(), W_OK) != 0) continue;
        asked = true;
        if (platform::message_box("Delete old parameter files?", "Question", platform::kYesNo,
                                  platform::kIconQuestion) != platform::kIdYes)
          return;
      }
      std::error_code error;
      if (fs::remove(copy, error)) gone = true;
    }
    if (gone) deleted.push_back(digits);
  }
  if (deleted.empty()) return;
  std::string list;
  if (deleted.size() >= 10) {
    list = " p**";
  } else {
    for (const std::string& nn : deleted) list += " p" + nn + ",";
    list.pop_back();
  }
  platform::message_box((deleted.size() > 1 ? "Files" : "File") + list + " deleted.",
                        "Announcement:", platform::kOk, platform::kIconInformation);
}

void end_without_success(Dialog& d);

// What OK has taken from the fields so far: the history copies chosen in place of parameter files
// (read for the checks where they lie, restored once every check has passed), and the control
// that receives the focus after a failed check (0 while every check has passed).
struct OkFields {
  std::vector<HistoryRestore> restores;
  int focus = 0;
  // A failing check: its message, and its control to receive the focus (the last one's wins).
  void fail(int id, const std::string& text) {
    error_box(text);
    focus = id;
  }
};

// The data file of every member: member 1's from the field, a series' others from the list, in
// the folder of member 1 unless they name their own.
void take_data_files(Dialog& d, OkFields& f) {
  SeriesFiles& s = series_files;
  const bool series = fit_control.spectrum_count > 1;
  const std::string first_data = d.item_text(kSetData, kPathLength - 1);
  if (file_exists(first_data)) s.data_folder = folder_of(first_data);
  for (int k = 1; k <= fit_control.series(); ++k) {
    std::string path = series ? member_path(s.data_folder.str(), file_dialog_paths.exp_file_list(k).str())
                              : first_data;
    if (extension_dot(path) == std::string::npos) path += ".exp";
    s.data_files(k) = path;
    if (!file_exists(path))
      f.fail(kSetData, "File of experimental data not found!");
    else
      s.task_names(k) = task_name_of(path);
  }
}

// The parameter file of every member (member 1's field empty: the file beside its data file).  A
// file with another extension than ".par" is a history copy, to be restored as the task's
// parameter file; in a series each member's file must exist.
void take_par_files(Dialog& d, OkFields& f) {
  SeriesFiles& s = series_files;
  const bool series = fit_control.spectrum_count > 1;
  const std::string first_par = d.item_text(kSetPar, kPathLength - 1);
  if (first_par.empty()) {
    s.par_files(1) = with_extension(s.data_files(1).str(), "par");
  } else {
    s.par_files(1) = first_par;
    s.par_folder = folder_of(first_par);
  }
  for (int k = 1; k <= fit_control.series(); ++k) {
    std::string path = series ? member_path(s.par_folder.str(),
                                            shell_state.par_file_list[static_cast<std::size_t>(k - 1)])
                              : s.par_files(k).str();
    const std::size_t dot = extension_dot(path);
    // A task is named by its parameter file, as each member of a series is: a second model of a
    // spectrum (y.par with x.exp) keeps its backups, history copies, protocol and results apart
    // from those of the spectrum's own task (x.par).
    if (!series) s.task_names(k) = task_name_of(path);
    if (dot == std::string::npos) {
      path += ".par";
    } else if (lower(path.substr(dot + 1)) != "par" && file_exists(path)) {
      const std::string stem = folder_of(path) + s.task_names(k).str();
      f.restores.push_back({k, path, stem, stem + ".par"});
    }
    s.par_files(k) = path;
    if (series) {
      if (!file_exists(path))
        f.fail(kSetPar, "File of fitting parameters \"" + path + "\" not found!");
      else
        s.task_names(k) = task_name_of(path);
    }
  }
  take_member_folders(series ? fit_control.series() : 1);
  state_flags.experiment_only_mode = !file_exists(s.par_files(1).str());
}

// The two limits, Q and Alpha.  Both limits are kept in the settings file: a number it cannot
// hold is refused.
void take_numbers(Dialog& d, OkFields& f) {
  if (!number_field(d, kSetApproximations, 0, kLargestSettingsLimit, model_description.approximations_limit))
    f.fail(kSetApproximations, "Error in the value of number of approximatíons limit!");
  else
    shell_state.settings_entries.approximations_limit = model_description.approximations_limit;
  if (!number_field(d, kSetTime, 1, kLargestSettingsLimit, fit_control.timlim))
    f.fail(kSetTime, "Error in the value of computing time limit!");
  else
    shell_state.settings_entries.time_limit = fit_control.timlim;
  if (!number_field(d, kSetQ, 1, 8, tool_settings.accuracy_q))
    f.fail(kSetQ, "Error in the value of \"Q\" parameter!");
  if (!number_field(d, kSetAlpha, 1, 8, tool_settings.accuracy_alpha))
    f.fail(kSetAlpha, "Error in the value of \"Alpha\" parameter!");
}

void take_calibration_file(Dialog& d, OkFields& f) {
  SeriesFiles& s = series_files;
  s.calibration_file = d.item_text(kSetCalibration, kPathLength - 1);
  if (s.calibration_file.view().empty()) return;
  if (!file_exists(s.calibration_file.str())) {
    f.fail(kSetCalibration, "Calibration file not found!");
    return;
  }
  if (const std::string folder = folder_of(s.calibration_file.str()); !folder.empty())
    s.calibration_folder = folder;
  state_flags.calibration_file_present = true;
}

// The model specification file, the task's own first; false after the message when there is none.
bool model_specification_found() {
  SeriesFiles& s = series_files;
  if (file_exists(s.model_spec_path_current.str())) {
    s.model_spec_path_settings = s.model_spec_path_current.view();
    return true;
  }
  if (file_exists(s.model_spec_path_settings.str())) return true;
  error_box("Model specification file (stdmx.qx) not found!");
  return false;
}

// A read-only parameter file is used only when the user says so; No sends the focus to Browse.
// A missing file was named as not found; only a file that exists can be read-only.
void ask_about_read_only_files(OkFields& f) {
  if (state_flags.experiment_only_mode || f.focus != 0) return;
  for (int k = 1; k <= fit_control.series(); ++k) {
    // A member whose history copy is restored is written as its task's parameter file.
    std::string path = series_files.par_files(k).str();
    for (const HistoryRestore& r : f.restores)
      if (r.k == k && file_exists(r.target)) path = r.target;
    if (!file_exists(path) || ::access(path.c_str(), W_OK) == 0) {
      state_flags.par_read_only_accepted = false;
      continue;
    }
    state_flags.par_read_only_accepted = true;
    if (platform::message_box("File " + path + "\nis of the read-only type!\n\nUse it anyway?", "Question",
                              platform::kYesNo, platform::kIconQuestion) != platform::kIdYes) {
      f.focus = kSetParBrowse;
      return;
    }
  }
}

// The kind of data file by its extension: text, WissEl, or experimental data.
void set_data_kind(const std::string& path) {
  const std::string data = lower(path);
  const std::size_t dot = extension_dot(data);
  const std::string extension = dot == std::string::npos ? "" : data.substr(dot + 1, 3);
  state_flags.data_kind_text = extension == "txt";
  state_flags.data_kind_wis = extension == "wis" || extension == "ws5";
}

// The task's records from the start state of every record, so that nothing of the last task (its
// points, parameters, component dialog values, fit and results) carries over, and every member's
// parameter file read into them.  Returns record 1 of member 1's parameter file.
std::string read_parameter_files() {
  SeriesFiles& s = series_files;
  start_new_task();
  // The member shown stays within the series.
  shell_state.current_spectrum = std::clamp(shell_state.current_spectrum, 1, fit_control.series());
  s.member_count = fit_control.series();
  std::string record;
  for (int k = 1; k <= fit_control.series(); ++k) {
    set_data_kind(s.data_files(k).str());
    if (state_flags.experiment_only_mode) continue;
    RecordFile& par = unit(par_unit(k));
    if (par.open(s.par_files(k).str(), FileStatus::Old, FileAction::Read) != kIoOk) continue;
    std::string first;
    par.read_record(first);
    model_description.model_code = std::string_view(first).substr(0, std::min<std::size_t>(20, first.size()));
    // A parameter file without a time limit of its own keeps the one of the dialog.
    const int timlim = fit_control.timlim;
    read_parameter_file(k);
    if (fit_control.timlim <= 0) fit_control.timlim = timlim;
    par.close();
    if (k == 1) record = first;
  }
  return record;
}

// The data file of the member shown, read into the task's records; false after the message when
// it cannot be read, so that the window is never left on a task without its points.
bool read_shown_spectrum() {
  const int k = shell_state.current_spectrum;
  set_data_kind(series_files.data_files(k).str());
  RecordFile& file = unit(data_unit(k));
  if (file.open(series_files.data_files(k).str(), FileStatus::Old, FileAction::Read) != kIoOk) {
    run_state.read_status = kReadWrongFormat;
  } else {
    // A file with no counts where its kind has them (a WissEl file of tags alone) is not read.
    if (!read_spectrum_data(k) && run_state.read_status == kReadDone) run_state.read_status = kReadWrongFormat;
    file.close();
  }
  if (run_state.read_status == kReadDone) return true;
  platform::message_box(std::string(read_status_text(run_state.read_status)) + "\n\nComputation will be terminated!",
                        "Error", platform::kOk, platform::kIconError);
  return false;
}

// The history copies chosen take the places of the parameter files; false when one did not.
bool restore_history_copies(const std::vector<HistoryRestore>& restores) {
  for (const HistoryRestore& r : restores) {
    if (!restore_history_copy(r)) return false;
    series_files.par_files(r.k) = r.target;
  }
  return true;
}

// A fit sequence begun for the task (one member or a series): the history copies of a new task
// offered for deletion, and the run counter that names the copies the next run keeps of every
// member's start model.
void count_the_next_run() {
  if (fit_control.spectrum_count == 1 && shell_state.force_recompile && model_description.approximations_limit != 0)
    offer_history_deletion(series_files.par_files(shell_state.current_spectrum).str());
  if (model_description.approximations_limit != 0) ++run_state.run_counter;
}

// OK: every field is taken and checked before anything is written (each failing check says so and
// the dialog stays open); then the task is read, and only a task whose files all read is opened
// and has its history copies restored.  A step that fails after the checks ends the dialog without
// success: the window goes on with the task it showed.
void on_ok(Dialog& d) {
  OkFields f;
  // The members' parameter files are those of the list, as leaving the field takes them (OK by
  // Enter leaves no field): member 1's path in the field and the others beside it.
  if (fit_control.spectrum_count > 1) par_field_left(d);
  take_data_files(d, f);
  take_par_files(d, f);
  take_numbers(d, f);
  take_calibration_file(d, f);
  if (!model_specification_found()) return end_without_success(d);
  ask_about_read_only_files(f);
  if (f.focus != 0) return d.set_focus(f.focus);
  // A series whose members do not pass the checks of a run's start is refused before the window
  // takes it (the checks read every member into the records of the task); so is a task whose work
  // files would be another task's.
  if (fit_control.spectrum_count > 1 ? !check_series_start() : !work_files_own()) return end_without_success(d);
  const std::string record = read_parameter_files();
  if (!state_flags.experiment_only_mode && !first_record(record)) {
    error_box("Error in the first line of the parameter file!");
    return end_without_success(d);
  }
  if (!read_shown_spectrum() || !restore_history_copies(f.restores)) return end_without_success(d);
  if (!state_flags.experiment_only_mode) count_the_next_run();
  opening.reset();
  d.end_dialog(1);
}

void end_without_success(Dialog& d) {
  if (opening) opening->restore();
  opening.reset();
  // Undo and Redo show the states kept for the task the window goes on with.
  undo_store_changed();
  d.end_dialog(0);
}

void on_command(Dialog& d, int id, int notify) {
  memory.last_control = id;
  switch (id) {
    case kSetData:
    case kSetPar:
      if (notify == platform::kCbnSelEndOk) memory.list_index = std::max(0, d.selected_item(id));
      else if (notify == platform::kCbnEditChange) list_edited(d, id);
      else if (notify == platform::kCbnKillFocus) id == kSetData ? data_field_left(d) : par_field_left(d);
      else if (notify == platform::kCbnDropDown && id == kSetPar && fit_control.spectrum_count > 1) {
        std::vector<std::string> pars(shell_state.par_file_list.begin(),
                                      shell_state.par_file_list.begin() + fit_control.series());
        set_items(d, kSetPar, pars);
        d.set_item_text(kSetPar, member_path(series_files.par_folder.str(), pars.front()));
      }
      break;
    case kSetDataBrowse: browse_data(d); break;
    case kSetParBrowse: browse_par(d); break;
    case kSetHistory: browse_history(d); break;
    case kSetCalibrationBrowse: browse_calibration(d); break;
    case 1: on_ok(d); break;
    case 2: end_without_success(d); break;
    default: break;
  }
}

const char* help_text(int id) {
  switch (id) {
    case kSetData:
      return "Path and name of the experimental data file(s) *.EXP containing the values for "
             "fitting procedure. The file can be in any of acceptable formats.";
    case kSetDataBrowse:
    case kSetParBrowse:
    case kSetCalibrationBrowse:
      return "Allows you  to browse folders to find suitable file.";
    case kSetPar:
      return "Path and name of the file(s) *.PAR with parameters corresponding to the required "
             "fitting model together with their estimated numerical values. At the end some "
             "optional control parameters are added.\rThe file structure and parameter mnemonics "
             "are presented in a separate description, as their knowledge is not necessary for a "
             "common use of the program.";
    case kSetHistory:
      return "Allows you to browse in folders to find suitable parameter file *.P* that is for the "
             "given task available from its history.";
    case kSetTime:
      return "The time interval of the computing can be limited to the given value expressed in "
             "seconds.";
    case kSetApproximations:
      return "The number of approximation can be limited to the value set in this field.";
    case kSetQ:
    case kSetAlpha:
      return "One of parameters concerning the interval dividing and accuracy at the Fouriére "
             "transformation in both of its spaces. The value can be set from 1 to 8. Value higher "
             "then 1 make the computing more accurate, however also more time consuming.";
    case kSetCalibration:
      return "Path and name of the file *.CAL with calibration coefficients. This specification is "
             "essential for the computing of final physical characteristics in the case of an "
             "untransformed fitted spectrum only (velocity scale in channels). In case of an "
             "already transformed (calibrated) spectrum, the further calibration can be used e.g. "
             "for a shift of the spectrum middle to an integer channel value.";
    case 1: return "Closes this dialogue window saving the realized changes.";
    case 2: return "Closes this dialogue window without saving the realized changes.";
    default: return "No help subject is associated with this item.";
  }
}

bool task_ends_in_v(int k) {
  const std::string_view task = series_files.task_names(k).view();
  return !task.empty() && task.back() == 'v';
}

void set_command(int id, bool enabled) {
  platform::hooks().set_menu_enabled(id, enabled);
  platform::hooks().set_toolbar_enabled(id, enabled);
}

// Experiment-only mode: the graph spans the measured points of spectrum k (from x = 0 at least,
// one step beyond either end, between the smallest and the largest count), no component is
// current, and a model begun here starts from a relative background of shape 1.
void show_measured_spectrum(int k) {
  measured_spectrum_ranges(k);
  reset_to_bare_spectrum(k);
  current_component_state.current_kind = kKindNone;
  distribution_fields.distribution_sextet = 0;
  component_slots.sextet_ratio2_slot = 0;
  component_slots.sextet_ratio3_slot = 0;
}

}  // namespace

const platform::DialogTemplate& settings_box_template() {
  static const platform::DialogTemplate t = [] {
    platform::DialogTemplate d;
    d.name = "SetBox";
    d.caption = "Settings";
    d.cx = 190;
    d.cy = 258;
    const int g = platform::kStaticId;
    d.controls = {
        {g, ControlKind::GroupBox, "Experiment. data file (*.EXP, *.TXT, *.WIS, *.WS5)", 7, 7, 176, 44, 0},
        {kSetData, ControlKind::ComboBox, "", 14, 18, 162, 13, 0},
        {kSetDataBrowse, ControlKind::PushButton, "Browse...", 126, 33, 50, 14, 0},
        {g, ControlKind::GroupBox, "Fitting parameters file (*.PAR)", 7, 55, 176, 44, 0},
        {kSetPar, ControlKind::ComboBox, "", 14, 66, 162, 13, 0},
        {kSetHistory, ControlKind::PushButton, "History...", 70, 81, 50, 14, 0},
        {kSetParBrowse, ControlKind::PushButton, "Browse...", 126, 81, 50, 14, 0},
        {g, ControlKind::GroupBox, "Comp. time limit [sec.]", 7, 103, 84, 28, 0},
        {kSetTime, ControlKind::Edit, "", 14, 113, 70, 13, 0},
        {g, ControlKind::GroupBox, "Number of approx. limit", 99, 103, 84, 28, 0},
        {kSetApproximations, ControlKind::Edit, "", 106, 113, 70, 13, 0},
        {g, ControlKind::GroupBox, "\"Q\" parameter", 7, 135, 84, 28, 0},
        {kSetQ, ControlKind::Edit, "", 14, 145, 70, 13, 0},
        {g, ControlKind::GroupBox, "\"Alpha\" parameter", 99, 135, 84, 28, 0},
        {kSetAlpha, ControlKind::Edit, "", 106, 145, 70, 13, 0},
        {g, ControlKind::GroupBox, "Calibration file (*.CAL)", 7, 167, 176, 44, 0},
        {kSetCalibration, ControlKind::Edit, "", 14, 178, 162, 13, 0},
        {kSetCalibrationBrowse, ControlKind::PushButton, "Browse...", 126, 193, 50, 14, 0},
        {1, ControlKind::DefPushButton, "OK", 7, 237, 80, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 103, 237, 80, 14, 0},
    };
    return d;
  }();
  return t;
}

const platform::DialogProc& settings_box_procedure() {
  static const platform::DialogProc proc = [] {
    platform::DialogProc p;
    p.on_init = on_init;
    p.on_command = on_command;
    p.on_help = [](Dialog&, int id, platform::Point at) { show_help_popup(help_text(id), at); };
    return p;
  }();
  return proc;
}

void settings_command() {
  platform::Hooks& h = platform::hooks();
  offer_cleaning(1, fit_control.series());
  if (platform::run_dialog(settings_box_template(), settings_box_procedure()) != 1) return;
  SeriesFiles& s = series_files;
  state_flags.comparison_shown = false;
  ui_handles.current_cursor = platform::kCursorWait;
  h.set_cursor(platform::kCursorWait, true, true);
  std::string caption = "Task: " + s.task_names(1).str();
  for (int k = 2; k <= fit_control.series(); ++k) caption += ", " + s.task_names(k).str();
  h.set_caption(caption);
  const int k = shell_state.current_spectrum;
  set_data_kind(s.data_files(k).str());
  if (state_flags.experiment_only_mode)
    for (int id : {kCommandComparison, kCommandHideComparison, kCommandModify, kCommandSextetSummary,
                   kCommandDoubletSummary, kCommandSingletSummary})
      h.set_menu_enabled(id, false);
  for (int id : {kCommandDroppedPoints, kCommandTouchUp, kCommandFold, kCommandSplit}) set_command(id, false);
  set_command(kCommandQuality, true);
  // Reverse rewrites a file of experimental data; a text or WissEl file is read by its own reader
  // and is reversed once Fold has made a data file of it.
  set_command(kCommandReverse, !state_flags.data_kind_text && !state_flags.data_kind_wis);
  for (int id : {kCommandHideComparison, kCommandTransmission, kCommandWidthCorrection,
                 kCommandAddSinglet, kCommandAddDoublet, kCommandAddSextet, kCommandDelete,
                 kCommandChange, kCommandRecalculate, kCommandSaveResults, kCommandPageSetup,
                 kCommandPrint, kCommandSaveRtf, kCommandSaveBmp, kCommandCalibrationIron,
                 kCommandCalibrationSnp, kCommandCalibrationCalibrator, kCommandShowComponents,
                 kCommandPreviousComponent, kCommandNextComponent, kCommandSelectComponent,
                 kCommandSaveComponents})
    set_command(id, false);
  h.set_button_enabled(kCommandDistribution, false);
  h.set_menu_checked(kCommandIron57, state_flags.isotope_fe57);
  h.set_menu_checked(kCommandTin119, !state_flags.isotope_fe57);
  // The width the component dialogs offer, and the format of the pointer's value, follow the scale
  // of the spectrum the dialog has read.
  component_dialog_values.default_line_width =
      default_line_width_for(state_flags.isotope_fe57, state_flags.velocity_calibrated);
  shell.display_format = state_flags.velocity_calibrated ? "(f12.6,a)" : "(f12.4,a)";
  shell.watched_data_time = platform::last_write_time(s.data_files(k).str());
  s.watched_data_file = s.data_files(k).view();
  s.editor_command_line = s.editor_path.str() + " " + s.data_files(k).str() + " ";
  if (state_flags.experiment_only_mode) {
    show_measured_spectrum(k);
    // A task without a model has no protocol to show.
    h.set_button_enabled(kCommandLogfile, false);
    h.set_button_enabled(kCommandFittingButton, false);
    h.set_button_enabled(kCommandEdit, true);
    h.set_button_enabled(kCommandZero, false);
    run_state.fit_run_state = -1;
    if (state_flags.calibration_spectrum && spectrum_points.x(k, 1) > 0.0f)
      h.set_menu_enabled(kCommandCalibrationCalibrator, true);
    else if (spectrum_points.x(k, 1) > 0.0f)
      for (int id : {kCommandCalibrationIron, kCommandCalibrationSnp}) h.set_menu_enabled(id, true);
    for (int id : {kCommandBackground, kCommandTitle}) h.set_menu_enabled(id, true);
    h.set_menu_enabled(kCommandTransform, state_flags.calibration_file_present && !task_ends_in_v(k));
    ui_handles.current_cursor = platform::kCursorArrow;
    h.set_cursor(platform::kCursorArrow, true, true);
    repaint_main_window();
    return;
  }
  h.set_menu_enabled(kCommandFitting, true);
  h.set_menu_enabled(kCommandTransform, !s.calibration_file.view().empty() && !task_ends_in_v(k));
  const bool many = fit_control.spectrum_count > 1;
  for (int id : {kCommandPreviousSpectrum, kCommandNextSpectrum, kCommandSeriesSummaryGraph})
    set_command(id, many);
  h.set_menu_enabled(kCommandSaveSeries, many);
  h.set_menu_enabled(kCommandBackground, false);
  h.set_menu_enabled(kCommandClean, true);
  set_command(kCommandShiftUp, false);
  set_command(kCommandShiftDown, false);
  state_flags.component_mode = false;
  h.focus_main_window(0);
  h.set_button_enabled(kCommandEdit, true);
  h.set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
}

void install_settings_command() { set_command_handler(kCommandSettings, settings_command); }

void keep_task_before_series_list() { before_series_list = std::make_unique<OpeningState>(); }

void forget_task_before_series_list() { before_series_list.reset(); }

}  // namespace pelmar
