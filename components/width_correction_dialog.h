// The widths-correction dialog SCORRBOX: the parameter SCORR of the instrumental broadening of
// the lines by their distance from the spectrum middle, and its fix box.  A non-zero or free
// value introduces the parameter, a fixed zero removes it.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

platform::DialogProc width_correction_box_proc(int k);

// Runs SCORRBOX on spectrum k: 1 when the model was changed, 0 otherwise.
int width_correction_dialog(int k);

}  // namespace pelmar
