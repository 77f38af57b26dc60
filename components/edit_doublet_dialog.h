// The Edit doublet dialog (DUBLBOX with the edit procedure): the doublet's values in the current
// spectrum with their fix states, bounds and series links, and its modes (intensity relation,
// line intensities, line-ratio relation, width relation, one or two widths, positions,
// distribution).  The mode buttons convert what the fields show; OK validates every field, writes
// the values back, restructures the doublet when a mode changed (doublet_restructuring.h), drops
// blanked names and commits the series links.
#pragma once

#include <string_view>

#include "components/accepted_field.h"
#include "platform/dialog.h"

namespace pelmar {

// The procedure for the current doublet (current_component) in spectrum k; `choose` picks the
// determining doublet of a new tie.
platform::DialogProc edit_doublet_dialog_proc(int k, DeterminingChooser choose);

// Runs the dialog: 1 when the model in memory changed (OK), 0 after Cancel (nothing changed).
int edit_doublet_dialog(int k);

// The help texts of the edit dialog: those of DUBLBOX and the series-link texts.
std::string_view edit_doublet_help(int id);

}  // namespace pelmar
