// The program's start: defaults, the settings folder and its files, the settings file, the
// command line, the dialogs' default extensions and the working folders, the start states, then
// the main window; win_main runs the message loop after it.
#pragma once

#include <string>
#include <vector>

namespace pelmar {

// Everything up to and including the main window.  1, or 0 when the window cannot be made.
int start_up(const std::vector<std::string>& arguments);

// start_up, then the message loop; the loop's exit code, or 0 when the start failed.
int win_main(const std::vector<std::string>& arguments);

// The default extensions of the open dialogs from the restored file names.
void derive_dialog_extensions();
// The data, work and calibration folders from the restored file names.
void derive_working_folders();

}  // namespace pelmar
