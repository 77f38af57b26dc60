// The Add doublet dialog (DUBLBOX): how the new doublet relates to the doublets in the model
// (intensity, line ratio, widths), its line intensities, widths and positions (shift and
// splitting, or two line positions) and an optional quadrupole-splitting distribution, each value
// with its fix box and bounds.  OK inserts the doublet (doublet_insertion.h) and leaves what is
// still empty to two clicks on the spectrum.
#pragma once

#include <string_view>

#include "platform/dialog.h"

namespace pelmar {

// The procedure for spectrum k (the current spectrum).
platform::DialogProc add_doublet_dialog_proc(int k);

// Runs the dialog: 1 when a doublet was inserted, 0 when nothing changed.
int add_doublet_dialog(int k);

// The help texts of DUBLBOX's controls (shared by the Add and the Edit dialog).
std::string_view doublet_box_help(int id);

}  // namespace pelmar
