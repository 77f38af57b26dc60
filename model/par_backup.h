// Saving the parameter file of a series member after a change of the model, optionally keeping
// the previous file as a two-level backup (".bak", ".bk1") for Undo and putting the component
// parameters into name order; and the two quicksorts it and the calibration code use.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/parameter_table.h"

namespace pelmar {

// Writes a parameter file of member k at `path` on unit_no: record 1 the model code alone (no run
// counters), then member k's title, column k of the parameter table and the control values.  The
// file is replaced only when every write succeeded.  Result 1 when written, 0 after the message
// "File ... cannot be created! Disk full?" when it could not be opened or written.
int write_parameter_file(int k, const std::string& path, int unit_no);

// Rewrites the parameter file of member k from the model code, the member's title, column k of the
// parameter table and the control values.  With `backup`, the previous ".bak" first becomes ".bk1"
// and the parameter file becomes ".bak"; once the file is written the kept state is offered to
// Undo and nothing is left to redo (a file the save creates is offered as well, Undo removing it);
// with `sort` the component parameters are put into name order.  Result 1 when the file was
// written, 0 (after a message) when it could not be opened for writing or another program changed
// it, and 0 without one when the user gave up the wait for a held file.
int save_par_with_backup(int k, bool backup, bool sort);

// The saves of members first..last, each with its backups, as one change: every file of every
// save is waited for and compared (task_files_ready) before the first is written, so a wait given
// up or a change by another program leaves every member as it was.  1 when every file was written;
// 0 when nothing was (after a message, as save_par_with_backup), or when a save failed (the
// members after it are not written).
int save_members_with_backup(int first, int last, bool sort);

// The files save_par_with_backup writes for member k: the parameter file, then with `backup` its
// ".bak" and ".bk1".  Every one is waited for and compared (task_files_ready) before any is
// written; a wait given up, or a change by another program, writes none (result 0).
std::vector<std::string> par_save_files(int k, bool backup);

// Sorts names(first .. last) (1-based) into ascending character order, moving companion(i) with
// name(i).  Not stable.
void sort_names(std::span<ParameterName> names, std::span<int> companion, int first, int last);

// Sorts keys(first .. last) into ascending order, moving the 4-byte companion entries with them.
void sort_values(std::span<float> keys, std::span<float> companion, int first, int last);
void sort_values(std::span<float> keys, std::span<int> companion, int first, int last);

}  // namespace pelmar
