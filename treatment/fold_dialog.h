// The folding dialog FOLDBOX (spectrometer letter, its stored folding point, whether the point is
// searched for, the search's step length and number of steps) and the overwrite question of the
// folding series DELEXPBOX.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace pelmar {

// FOLDBOX for the sweep of series member k, the one the fold then rewrites: it ends with 1 after
// Fold passed every check (raw_spectrum then holds member k's data file, the fold settings the
// values to use) or 0 after Cancel.  The settings are written as they are read, also when a later
// check fails or the dialog is cancelled.
platform::DialogProc folding_dialog_proc(int k = 1);
int folding_dialog(int k = 1);

// DELEXPBOX shows the question and ends with the id of the button pressed: 762 Yes, 763 Yes to
// all, 764 No, 2 Cancel (also Esc).
platform::DialogProc delexp_box_proc(std::string question);
int delexp_box(std::string question);

}  // namespace pelmar
