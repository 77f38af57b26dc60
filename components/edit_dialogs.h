// The edit dialogs of the components: the kind's box (SEXTBOX, DUBLBOX, SINGLBOX) with its edit
// procedure shows the current component's values in the current spectrum with their fix states,
// bounds and series links, and its relations and structure.  OK validates every field, writes
// the values back, restructures the component when a relation or its structure changed, drops
// blanked names and commits the series links; Cancel changes nothing in the model.
#pragma once

#include <string_view>

#include "components/accepted_field.h"
#include "platform/dialog.h"

namespace pelmar {

// The procedures for the current component (current_component) of each kind in spectrum k;
// `choose` picks the determining component of a new tie.
platform::DialogProc edit_sextet_dialog_proc(int k, DeterminingChooser choose);
platform::DialogProc edit_doublet_dialog_proc(int k, DeterminingChooser choose);
platform::DialogProc edit_singlet_dialog_proc(int k, DeterminingChooser choose);

// The help texts of the edit dialogs: those of the kind's box with the series-link texts.
std::string_view edit_sextet_help(int id);
std::string_view edit_doublet_help(int id);
std::string_view edit_singlet_help(int id);

// Runs the edit dialog of a kind (kKindSextet, kKindDoublet, kKindSinglet) for the current
// component in spectrum k, choosing determining components with the kind's table: 1 when the
// model in memory changed (OK), 0 after Cancel or a refused opening (nothing changed).
int edit_component_dialog(int kind, int k);

}  // namespace pelmar
