// The Edit sextet dialog (SEXTBOX with the edit procedure): the sextet's values in the current
// spectrum (intensity or its ratio to a determining sextet, line ratios, one or two widths,
// isomer shift, magnetic splitting in mm/s or tesla, quadrupole shift, distribution width and
// coefficients) with their fix states, bounds and series links, and its structure (the ties of
// intensity, line ratios and widths, the width split, the quadrupole shift, the hyperfine-field
// distribution).  The buttons change only the dialog; OK validates every field, writes the values
// back, commits the series links, restructures the sextet when its structure changed
// (sextet_restructuring.h) and drops the blanked names.
#pragma once

#include <string_view>

#include "components/accepted_field.h"
#include "platform/dialog.h"

namespace pelmar {

// The procedure for the current sextet (current_component) in spectrum k; `choose` picks the
// determining sextet of a new tie.
platform::DialogProc edit_sextet_dialog_proc(int k, DeterminingChooser choose);

// Runs the dialog: 1 when the model in memory changed (OK), 0 after Cancel or a refused opening
// (nothing changed).
int edit_sextet_dialog(int k);

// The help texts of the edit dialog: those of SEXTBOX with the series-link texts.
std::string_view edit_sextet_help(int id);

}  // namespace pelmar
