// The Edit singlet dialog (SINGLBOX with the edit procedure): the singlet's intensity, width and
// position in the current spectrum with their fix states, bounds and series links; the intensity
// switched between independent and given by ratio, the width between own and the determining
// singlet's.  OK writes the values back, restructures the singlet's parameters when a relation
// changed (singlet_restructuring.h), drops blanked names and commits the series links.
#pragma once

#include <string_view>

#include "components/accepted_field.h"
#include "platform/dialog.h"

namespace pelmar {

// The procedure for the current singlet (current_component) in spectrum k; `choose` picks the
// determining singlet of a new tie.
platform::DialogProc edit_singlet_dialog_proc(int k, DeterminingChooser choose);

// Runs the dialog: 1 when the model in memory changed (OK), 0 after Cancel (nothing changed).
int edit_singlet_dialog(int k);

// The help texts of the edit dialog: those of SINGLBOX and the series-link texts.
std::string_view edit_singlet_help(int id);

}  // namespace pelmar
