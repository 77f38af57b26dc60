#include "app/external_editor.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/shell_state.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/file_times.h"
#include "platform/hooks.h"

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

void remember_watched_par_time() {
  shell.remembered_par_time = platform::last_write_time(series_files.par_files(1).str());
}

}  // namespace pelmar
