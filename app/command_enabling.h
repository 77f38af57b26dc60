// The enabling of commands after a computation and after a change of the current component:
// menu items, toolbar buttons and push buttons that make no sense in the new state are greyed.
#pragma once

namespace pelmar {

// The end of the Fitting command (99) once the compilation of the series is accepted: the states
// of the result, component and calibration commands, then the request of the fit run.  Member k
// is the spectrum whose second background parameter decides Levelled.  Other commands do
// nothing here.
void finish_compute_command(int param_count, int k, int command);

// Shift Up (128) and Shift Down (129) for the current component, menu and toolbar.
void update_shift_commands();

}  // namespace pelmar
