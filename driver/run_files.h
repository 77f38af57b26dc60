// The files of a fit run of series member k: their paths (protocol, results table, model file,
// paging file, history copy and the two backups of the parameter file), the history copy and the
// rotation of the backups, and record 1 of the parameter file with the counters of a fit sequence.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

// parameter folder + task + suffix: a working file of the task beside its parameter file.
std::string task_work_file(int k, std::string_view suffix);
// data folder + task + ".pr", or ".pr1" when the approximation limit is 0 or below.
std::string protocol_path(int k);
// data folder + task + ".gr".
std::string results_table_path(int k);
// data folder + task of member 1 + ".m": one model file for the series.
std::string model_file_path();
// data folder + "qxwork.$$$".
std::string paging_file_path();
// parameter folder + task + ".p" + NN, NN the run counter less 1 in two digits; empty when that
// number does not fit two digits (a run counter of 0 or above 100).
std::string history_copy_path(int k);
// The run counter that the next run that fits sets at its start: one past the runs of the fit
// sequence that record 1 of member 1's parameter file counts (1 for a new sequence).
int next_run_counter();
// parameter folder + task + ".bak" (level 1) or ".bk1" (level 2).
std::string backup_path(int k, int level);

// Whether the work files of members 1..count are their own: the message naming the first member
// whose work files would be those of an earlier member (one folder, one task name), or those of
// another task (a data or parameter file of that name lies in their folder, and neither of the
// member's own files is named so); empty when each member's work files are its own.  A single task
// (count 1) is named "The task of" its parameter file.
std::string shared_work_files(int count);

// The first file that a run of members 1..count writes beside a member (its protocol and results
// table, member 1's model file; for a run that fits also the backups, the history copy and the
// parameter file unless the user accepted it as read-only; the history copy is the one the run
// will make, next_run_counter()) and that cannot be written now: its
// folder missing or write-protected, or the file write-protected or no regular file.  Empty when
// every one can be written.
std::string first_unwritable_run_file(int count);

// Copies the parameter file of member k to its history copy (replacing one that exists), when
// the run counter gives one.  Result 0, -1 when the user cancelled the wait for the file, -2 when
// the copy could not be written (the old copy kept; take_failed_writes() names it).
int make_history_copy(int k);

// The two-level backup of member k's parameter file: when ".bak" exists and can be read it is
// copied over ".bk1"; then the parameter file is copied over ".bak", a state Undo may step to.
// Result 0, -1 when the user cancelled a wait, -2 when a copy could not be written (as for the
// history copy).
int rotate_run_backups(int k);

// The largest count the three columns of a counter of record 1 hold.  A longer sequence keeps it
// there: a field of stars would make the next run refuse the file and lose the sequence.  The
// approximation limit of the settings then counts at most this many approximations of the earlier
// runs, and a run counter past it names no history copy anyway.
inline constexpr int kLargestSequenceCount = 999;

// Record 1 of a parameter file, pattern (5A4,2I3): the model code and, while a fit sequence is in
// progress, the runs started and the approximations made in it (blank fields read as 0, and so
// does a field that is not a number); a first counter that is not positive is a new sequence,
// with no runs and no approximations.
void read_header_record(int unit_no);
// The counters of a fit sequence in columns 21-26 of record 1, two numbers of three columns: a
// first counter that is blank or 0 (or a record that ends before it) is a new sequence (runs 0,
// approximations 0); a positive one the runs started in the sequence, with the approximations it
// has made.  False, with runs 0, when they are not such numbers or one is negative.
bool read_sequence_counters(std::string_view record, int& runs, int& approximations);
// Writes record 1 from the model code, with the two counters or (counters false) alone; a counter
// past 999 is written as 999, the largest its field holds.
void write_header_record(int unit_no, bool counters);

}  // namespace pelmar
