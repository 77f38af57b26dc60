// Undo (115) and Redo (116) of the parameter file of the current spectrum.  Every change of the
// model keeps the two states before it as ".bak" and ".bk1" (save_par_with_backup); Undo and
// Redo rotate whole files between those backups, the parameter file and the two redo files
// ".$$$" and ".$$1", all beside the parameter file and named by the task.  Only the states that
// the undo store holds for the member are stepped to (a file left by another task, run or member
// is not): a state kept as a file comes back from it, and undoing the change that created the
// parameter file removes the file again and returns the task to the bare spectrum.
//
// Every copy is checked: a copy that cannot be written is named in "File ... cannot be created!
// Disk full?" and the command stops there, so the parameter file is never deleted or replaced
// while the state it holds has not been kept elsewhere.
#pragma once

#include <string>

namespace pelmar {

// The task's redo files of spectrum k: level 1 ".$$$", level 2 ".$$1".
std::string redo_path(int k, int level);

// Undo: 1 when the files were rotated, 0 when the command stopped (nothing to undo, or a copy
// failed after its message).
int undo_command();
// Redo: 1 when the files were rotated, 0 when it stopped.
int redo_command();

// Undo and Redo enabled as the kept states of the current member allow (menu and toolbar): the
// one place that sets both commands, called at every change of the undo store.
void show_undo_states();

// A task file that another program changed since the window last read or wrote it, met by a
// write of the window: nothing is kept for Undo and Redo any more (the states were made for the
// files before the change), the user is told, and the model is read again from the files for the
// member shown (Zero, or Modify while a component is edited).
void read_task_changed_outside(const std::string& path);

// Installs the handlers of 115 and 116, show_undo_states as the watcher of the undo store and
// read_task_changed_outside as the answer to a change made outside.
void install_undo_commands();

}  // namespace pelmar
