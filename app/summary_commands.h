// The main window's Summary commands (93 sextets, 94 doublets, 95 singlets): the kind's summary
// table for the spectrum the window shows, and Zero after a table closed by Apply.  The applied
// flags of the tables are the shell's; the start of a run reopens the applied tables.
#pragma once

namespace pelmar {

// Installs the handlers of 93, 94 and 95, the tables' host and their launchers in the fit-run
// link of the message loop.
void install_summary_commands();

}  // namespace pelmar
