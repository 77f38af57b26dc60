// The main window's handlers of the spectrum-treatment commands: Fold, Split, Reverse, Levelled
// and Recalculate, around the routines of the treatment folder.
#pragma once

namespace pelmar {

// Installs the handlers in the command table.
void install_treatment_commands();

}  // namespace pelmar
