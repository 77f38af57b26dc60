// The main window's Add sextet (123), Add doublet (124) and Add singlet (125) commands: the Add dialog of the
// kind, then either pick mode (the red prompt, the pick cursor; the main view's mouse handling
// hands the clicks to the placement of the kind) or, when every value was typed, the rewrite of
// the parameter file and Zero.
#pragma once

namespace pelmar {

// Installs the handlers of Change (111: the edit dialog of the current singlet or doublet,
// components/component_editing.h), 123, 124 and 125 in the command table.
void install_component_commands();

// Runs the Add command 123, 124 or 125 for the current spectrum.
void run_add_component_command(int command);

}  // namespace pelmar
