// The Add sextet dialog (SEXTBOX): how the new sextet relates to the sextets in the model
// (intensity, line ratios, widths), its intensity, line ratios 2:1 and 3:1, one or two widths,
// isomer shift, magnetic splitting (in mm/s or tesla) and an optional quadrupole shift, and an
// optional hyperfine-field distribution, each value with its fix box and bounds.  OK inserts the
// sextet (sextet_insertion.h) and leaves what is still empty to three clicks on the spectrum.
#pragma once

#include <string_view>

#include "platform/dialog.h"

namespace pelmar {

// The procedure for spectrum k (the current spectrum).
platform::DialogProc add_sextet_dialog_proc(int k);

// Runs the dialog: 1 when a sextet was inserted, 0 when nothing changed.
int add_sextet_dialog(int k);

// The help texts of SEXTBOX's controls; `edit` for the Edit dialog, which has help of its own for
// the series-link buttons.
std::string_view sextet_box_help(int id, bool edit = false);

}  // namespace pelmar
