// The table in which the user picks the determining sextet of a new tie (intensity, line ratios,
// widths or a combination): one row per sextet with its intensity, ratio to its determining
// sextet, isomer shift, quadrupole shift, splitting, line ratios, widths and distribution width
// in the current spectrum, its number boxed when that sextet may serve.  While a sextet is being
// added (component_flags.table_for_add) the rows behind the new sextet's place show the sextets
// already renumbered to make room for it.
#pragma once

#include "components/determining_table.h"
#include "platform/dialog.h"

namespace pelmar {

// Cells of row r, column c: 3000 + (r-1)·columns + c, columns 10 with a distribution sextet, else 9
// (apart from every number box for any row count).
inline constexpr int kSextetTableCellBase = 3000;
inline constexpr int kSextetTableColumns = 10;

// The template and procedure of the sextet table for spectrum k and a relation letter (H, R, S,
// W, X, Y, Z).  The asking sextet is current_component at opening; its row is never offered.
platform::DialogTemplate determining_sextet_table_template(int k, char letter);
platform::DialogProc determining_sextet_table_proc(int k, char letter);

// Runs the table: 1 with the chosen sextet's number in determining_choice_record, 0 when it was
// cancelled.  Cancel puts back the relation tables and determiner lists as they were when the
// table opened, and in component mode gives the main window the focus and posts Modify (126).
int choose_determining_sextet(int k, char letter);

}  // namespace pelmar
