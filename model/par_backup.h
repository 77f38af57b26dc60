// Saving the parameter file of a series member after a change of the model, optionally keeping
// the previous file as a two-level backup (".bak", ".bk1") for Undo and putting the component
// parameters into name order; and the two quicksorts it and the calibration code use.
#pragma once

#include <span>
#include <string>

#include "common/parameter_table.h"

namespace pelmar {

// The window that asks for the save: only the main window's menu holds Undo and Redo; the toolbar
// buttons are changed whoever asks.
enum class SaveOwner { kMainWindow, kOtherWindow };

// Writes a parameter file of member k at `path` on unit_no: record 1 the model code alone (no run
// counters), then member k's title, column k of the parameter table and the control values.  The
// file is replaced only when every write succeeded.  Result 1 when written, 0 after the message
// "File ... cannot be created! Disk full?" when it could not be opened or written.
int write_parameter_file(int k, const std::string& path, int unit_no);

// Rewrites the parameter file of member k from the model code, the member's title, column k of the
// parameter table and the control values.  With `backup`, the previous ".bak" first becomes ".bk1"
// and the parameter file becomes ".bak" (Undo is enabled when that copy succeeds, and the state is
// offered to Undo; a file the save creates is offered as well, Undo removing it); with `sort` the
// component parameters are put into name order.  Result 1 when the file was written, 0 (after a
// message) when it could not be opened for writing; a save with backup that wrote the file greys
// Redo.
int save_par_with_backup(SaveOwner owner, int k, bool backup, bool sort);

// Nothing to undo or redo: the kept states of every member are given up and Undo and Redo are
// greyed, in the menu and on the toolbar.  Called wherever a task or a member is opened (the
// states belong to the task and member they were kept for) and after a step that changed the data
// file (the states kept before it were models of other data).
void start_with_nothing_to_undo();

// Sorts names(first .. last) (1-based) into ascending character order, moving companion(i) with
// name(i).  Not stable.
void sort_names(std::span<ParameterName> names, std::span<int> companion, int first, int last);

// Sorts keys(first .. last) into ascending order, moving the 4-byte companion entries with them.
void sort_values(std::span<float> keys, std::span<float> companion, int first, int last);
void sort_values(std::span<float> keys, std::span<int> companion, int first, int last);

}  // namespace pelmar
