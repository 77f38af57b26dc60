// pelmar-cli check TASK.par: compiles the task made of the parameter file and the data file
// beside it (TASK.exp), as the Compute command does, and prints the compilation listing and the
// result.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pelmar::cli {

// The standard matrix file as the Settings command finds it: in the current folder, else in the
// settings folder; else the copy that comes with the program.
std::string standard_matrix_file();

// Whether the task of a parameter file can be set up as it is: the file exists and is a regular
// file, and its path, its folder, its data file's path and its task name fit their fields (a
// name is never cut, which would make two tasks share their files), and no other process holds
// it or its data file (see held_files_refused).  Otherwise the message is printed and the result
// is false.
bool task_files_usable(const std::string& par_path);

// The rule of every command that writes while another run holds a file it reads or writes (the
// fit run of a task holds its parameter and data files): the command is refused at once, before
// it writes anything, with exit code 1.  True after the message naming the first held file.
bool held_files_refused(const std::vector<std::string>& files);

// The verification that check and fit make of a data file (its listing discarded): true, after a
// message naming the file and the count of errors, when it finds errors, so that a file listed
// or treated without complaint is one a task can use.
bool data_file_refused(const std::string& path);

// Why a file cannot be opened for reading ("it does not exist", ...), for a message naming it.
const char* open_failure(const std::string& file);

// Reads the data file as member 1 of a task (its points, scale and, for a laser calibration
// measurement, its measuring time); false after the message.
bool read_data_file(const std::string& file);

// The runs of the fit sequence in progress, from columns 21-26 of record 1 of the parameter file
// (0 when they are blank, or when the file or the record cannot be read, which the compilation
// reports), and the approximations it has counted when asked.  False after the message when the
// counters are not acceptable.
bool read_sequence_runs(const std::string& par_path, int& runs, int* approximations = nullptr);

// Result: 0 when the computation could be started, 1 when the task cannot be set up, the
// compilation found errors or did not complete, the listing cannot be created, or the start of a
// fit would refuse the task's files (with the fit's message).
int run_check_command(const char* path);

// The refusal of member k's compilation on standard error: its files, the count of errors, the
// listing and the errors it holds; a listing the compilation could not write (written false) is
// named as such, and nothing of an earlier one is quoted.
void report_listing_errors(int k, int errors, const std::string& listing, bool written);

// The inode of the file at path (0 when there is none).  A file written anew through a
// replacement gets another one: a listing left from an earlier compilation is told from the one
// a compilation wrote.
ino_t file_identity(const std::string& path);

}  // namespace pelmar::cli
