// Tidying a task's working files: the auxiliary files a task leaves beside its data and parameter
// files (data backup, first backup of the parameter file, model description, zero-approximation
// protocol, history copies of the parameter file), deleted on request by Clean, at exit and
// before Settings opens another task.  The protocol, the results table, the spreadsheet and the
// data and parameter files themselves are never deleted here.
#pragma once

#include <string>
#include <vector>

namespace pelmar {

// Deletes the auxiliary files of member k's task: ".bkd", ".bak", ".m" and ".pr1", each after
// waiting while another program holds it (a wait the user cancels, or a file that stays, is
// reported with "File <path> could not be deleted!" and the next file is tried); then every
// history copy of the task's parameter file (parameter folder + task + "." and "p" or "P" with two
// digits 00..99) that is there and free, without a report.  Nothing for a member without a task;
// nothing, after a message, while another run (another window, the command line) holds the
// member's parameter file: the files are that run's.
void delete_task_files(int k);

// The history copies nn (0..99) of a parameter file that exist: its name up to the last "."
// followed by "p" (as the fit run names them) or "P" and nn in two digits.
std::vector<std::string> existing_history_copies(const std::string& par_path, int nn);

// Waits while another program holds the file, then deletes it; a missing file is no error.  A
// file of a member's task (the task's name before its extension) whose parameter file another
// run holds is kept: it is that run's.  False when the file was kept, the wait was cancelled or
// the file is still there.
bool delete_free_file(const std::string& path);

// After a task was shown (display state above 1): "Do you want to clean after the last task?";
// Yes deletes the auxiliary files of members first..last, and with the backups gone nothing is
// left to undo; the redo files stay, and with them the states Redo steps to.
void offer_cleaning(int first, int last);

// Installs the handler of Clean (114): after its question, the auxiliary files of every member
// go, Fitting is greyed until Settings opens a task again, and nothing is left to undo.
void install_clean_command();

}  // namespace pelmar
