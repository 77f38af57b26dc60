// The bounds dialog BOUNDBOX: the lower and upper bound of one parameter, exchanged with the
// calling dialog through bound_lower and bound_upper of component_dialog_values.  0 means no
// bound on that side.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

platform::DialogProc bound_box_proc();

// Runs BOUNDBOX on the two cells: 1 after OK (both fields accepted, the cells hold the new pair),
// 0 after Cancel.
int bound_box();

// What every "<>" button does with its field's working pair: the pair goes into the cells, the
// dialog runs, and only after OK does the pair take the cells back.  The result of the dialog.
int edit_bound_pair(float& lower, float& upper);

}  // namespace pelmar
