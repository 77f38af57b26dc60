// Open and save file dialogs: the request a caller fills (title, filter list, folder, default
// extension, options) and the paths chosen.  The filter list keeps the system's form
// "name|pattern|name|pattern||".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar::platform {

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter_list;         // "name|pattern|...||"; the first item is preselected
  std::string initial_folder;      // empty: the current folder
  std::string initial_file;        // a name or a full path, empty for none
  std::string default_extension;   // without the dot; appended to a name typed without one
  bool multi_select = false;
  bool file_must_exist = false;
  bool path_must_exist = false;
  bool overwrite_prompt = false;
  bool no_read_only_return = false;   // a read-only file is refused
  std::function<void()> on_help;      // the Help button; none when empty
};

struct FileDialogResult {
  bool chosen = false;
  std::uint32_t error = 0;          // 0: chosen or cancelled; else the dialog's error code
  std::vector<std::string> paths;   // full paths, in the order chosen
};

// Runs the dialog through the platform hook.
FileDialogResult run_file_dialog(const FileDialogRequest& request);

struct FileFilter {
  std::string name;
  std::string patterns;   // separated by ";" as given
};

// The items of a filter list; an item without its pattern is dropped.
std::vector<FileFilter> parse_filter_list(std::string_view list);

// A filter as the desktop's dialog shows it: "name (patterns)" with the patterns separated by
// blanks, each with its extension in lower and in upper case ("*.mcs *.MCS"); "*.*" becomes "*"
// (which also matches names without a dot).  A parenthesised group at
// the end of the name is replaced by these patterns, so they are shown once.
std::string desktop_filter_text(const FileFilter& filter);

// Splits a full path into its folder (without the final separator) and its name.
void split_path(std::string_view path, std::string& folder, std::string& name);

}  // namespace pelmar::platform
