// The start state of the shared records.  Each folder with shared records registers their resets
// here when the folder is linked, in two groups: the records of a task (the spectra, the model,
// the fit, the results, the component and summary work, the graph's marks), which a new task
// starts without, and the records of the program (settings, folders, the window and its command
// handlers), which only a program that starts over within one process resets (the tests' main
// does so before every test).
#pragma once

#include <memory>

namespace pelmar {

// Puts a record back into its start state in place: records are too large for a temporary copy.
template <class Record>
void reset_record(Record& record) {
  std::destroy_at(&record);
  std::construct_at(&record);
}

using RecordReset = void (*)();

enum class RecordScope { kTask, kProgram };

// Adds a folder's reset of one group (once); returns true, for the registering constant of the
// folder.
bool register_record_reset(RecordReset reset, RecordScope scope);

// Resets the records of both groups of every folder linked into the program.
void reset_shared_records();

// Called where the program starts a new task: resets the task records of every folder linked,
// unless nothing was begun since the last reset (a fresh process has them in their start state,
// and a task's capacity-sized records are left untouched then).
void start_new_task();

}  // namespace pelmar
