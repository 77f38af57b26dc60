// The print selection dialog: which parts the printout holds (spectrum, the two distributions,
// the results overview) and whether each starts a new page in portrait printing.
#pragma once

namespace pelmar {

// Opens the dialog on the print-selection flags of shell_state; 1 after OK with at least one part
// chosen, 0 after Cancel or OK with none.
int run_print_box();

}  // namespace pelmar
