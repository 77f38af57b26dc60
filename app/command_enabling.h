// The enabling of commands after a computation and after a change of the current component:
// menu items, toolbar buttons and push buttons that make no sense in the new state are greyed.
#pragma once

namespace pelmar {

// The end of the Fitting command (99) once the compilation of the series is accepted: the states
// of the result, component and calibration commands, then the request of the fit run.  Member k
// is the spectrum whose second background parameter decides Levelled.  Other commands do
// nothing here.
void finish_compute_command(int param_count, int k, int command);

// Levelled (97) once the slope of member k's background is not 0 (a parabola or a line through
// the middle): after a compilation, and again at the end of a fit run, which may have moved the
// slope away from 0.
void offer_levelled(int param_count, int k);

// Shift Up (128) and Shift Down (129) for the current component, menu and toolbar.
void update_shift_commands();

// The window shows a spectrum that belongs to no open task: every command that needs one (the
// fit and Zero, the model, its results and outputs, Clean, the members of a series) is greyed,
// menu, toolbar and push buttons, until Settings opens a task.  Undo and Redo follow the undo
// store, which the caller has emptied.
void grey_task_commands();

}  // namespace pelmar
