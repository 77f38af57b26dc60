// The table in which the user picks the determining doublet of a new tie (intensity, line ratio,
// widths or a combination): one row per doublet with its intensities, line ratio, intensity
// ratio, positions, widths and distribution width in the current spectrum, its number boxed when
// that doublet may serve.  While a doublet is being added (component_flags.table_for_add) the
// rows behind the new doublet's place show the doublets already renumbered to make room for it.
#pragma once

#include "components/determining_table.h"
#include "platform/dialog.h"

namespace pelmar {

// Cells of row r, column c: 2000 + (r-1)·9 + c (apart from every number box for any row count).
inline constexpr int kDoubletTableCellBase = 2000;
inline constexpr int kDoubletTableColumns = 9;

// The template and procedure of the doublet table for spectrum k and a relation letter (H, R, S,
// W, X, Y, Z).  The asking doublet is current_component at opening; its row is never offered.
platform::DialogTemplate determining_doublet_table_template(int k, char letter);
platform::DialogProc determining_doublet_table_proc(int k, char letter);

// Runs the table: 1 with the chosen doublet's number in determining_choice_record, 0 when it was
// cancelled.  Cancel in component mode gives the main window the focus and posts Modify (126).
int choose_determining_doublet(int k, char letter);

// Rebuilds the doublets' determining intensity and width slots and the first entries of their
// determiner lists from the parameter names with the determining mode letters T and O (what a
// cancelled table leaves).
void rebuild_doublet_determiners();

}  // namespace pelmar
