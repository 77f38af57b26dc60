// The end of the program, run by Exit and by the window's close alike, once: the external editor
// is ended, the task's second backup and the redo files of every task the run stepped back in
// deleted, cleaning offered after a task was shown, the settings file written and the message
// loop asked to end.
#pragma once

namespace pelmar {

// Runs the sequence unless it ran already.
void run_exit_sequence();

}  // namespace pelmar
