// Editing and applying the values of a summary table: reading the editable cells back into the
// working copy, the cells of tied rows that follow a value while it is typed, and the closing
// buttons OK, Apply and Cancel with the commands they leave for the main window (Zero after a
// change, Modify in component mode, Undo when a table reopened after an Apply is cancelled).
#pragma once

#include "platform/dialog.h"

namespace pelmar {

// Reads every editable cell the user typed into back into the working copy (editing mode).  An
// empty cell stores 0; a cell that shows what it showed when it was made, or a text that is no
// number, leaves the parameter's value as it was.
void read_summary_cells(platform::Dialog& d);

// A cell's text changed while the table is in editing mode.
void summary_live_update(platform::Dialog& d, int control);

// OK (apply false) and Apply; Cancel.
void summary_ok_or_apply(platform::Dialog& d, bool apply);
void summary_cancel(platform::Dialog& d);

// The working copy into the parameter table: the current spectrum's column only (the other
// members of a series keep their own values), the shared names and the parameter count.
void write_back_summary_view();

}  // namespace pelmar
