// The table in which the user picks the determining singlet of a new tie: one row per singlet
// with its values in the current spectrum, its number in front, boxed when that singlet may
// serve; a mouse press on a boxed number chooses it.  The table changes no name and no value;
// the asking dialog renames the parameters.
#pragma once

#include "components/determining_table.h"
#include "platform/dialog.h"

namespace pelmar {

// Control ids of the singlet table.
inline constexpr int kTableCellBase = 809;     // cell of row r, column c: 809 + (r-1)·4 + c
inline constexpr int kSingletTableColumns = 4;

// The template and procedure of the singlet table for spectrum k and a relation letter (H
// intensity, S width, W or Y intensity and width).  The row of edited_component is never offered.
platform::DialogTemplate determining_singlet_table_template(int k, char letter);
platform::DialogProc determining_singlet_table_proc(int k, char letter);

// Runs the table: 1 with the chosen singlet's number in determining_choice_record, 0 when it was
// cancelled.  Cancel in component mode gives the main window the focus and posts Modify (126).
int choose_determining_singlet(int k, char letter);

// Rebuilds the singlets' determining slots and the first entries of their determiner lists from
// the parameter names (what a cancelled table leaves).
void rebuild_singlet_determiners();

}  // namespace pelmar
