// The Files dialog (FILEBOX): the user names a binary spectrometer file (MCS, MS, WEB), a text
// spectrometer file (TXT, WIS, WS5, ".dat") or an experimental-data file; OK imports it, writes the
// task's EXP file beside it with the title the user confirms, gives every member of the series the
// task name and leaves the window in experiment-only mode showing the imported spectrum.
#pragma once

#include <string_view>

#include "platform/dialog.h"

namespace pelmar {

// Runs FILEBOX modally for series member k.  1 after OK with a spectrum imported (or with no file
// named at all), 0 after Cancel and after an import the user gave up (the overwrite question
// answered No, the wait for a held file cancelled, an EXP file that could not be written): then
// the series keeps the names it had.
int files_dialog(int k);
platform::DialogProc files_dialog_proc(int k);

// The help text of a control of FILEBOX (F1), and of the Help button of the file dialog that a
// Browse button opened.
std::string_view files_dialog_help(int control);
std::string_view files_browse_help(int browse_button);

}  // namespace pelmar
