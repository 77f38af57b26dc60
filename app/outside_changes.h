// Changes made to the task's files by another program (a fit of the command line, a copy) while
// the window shows the task.  The window notes its task's parameter and data files as it leaves
// them after each piece of its own work (a command, a mouse or scroll action, a pass of the
// message loop); when the next piece of work begins and a file's time or size differs from the
// note, the states kept for Undo and Redo were made for files that are no longer there, and the
// undo store is emptied, as a change of the data file by a command empties it.  A change made
// during the work itself (while a dialog or message box of the window is open) is told apart from
// the window's own by the files as the window last read or wrote them (common/undo_store.h): it
// empties the store when the work ends.  A write of the model over such a change is refused by the
// guard of the writers, which reads the task again (see read_task_changed_outside).
//
// Before a command runs, the task's files are compared with what the window last read or wrote:
// after another program changed one, the window reads the task again and says so, and the command
// does not run, so that no report, picture or saved file shows a model that is no longer on disk.
#pragma once

namespace pelmar {

// Runs one piece of the window's own work: first the look for changes made from outside, then the
// work, then the note of the files as the work left them.  Work nested in other work (a paint or
// a command while a dialog of a command is open) is part of the outer one.
class WindowWork {
 public:
  WindowWork();
  // The work of the command `command`: a task file that another program changed since the window
  // last read or wrote it is read again first, and the command is left out (task_read_again).
  explicit WindowWork(int command);
  ~WindowWork();
  WindowWork(const WindowWork&) = delete;
  WindowWork& operator=(const WindowWork&) = delete;

  // The task was read again for a change made outside: the command is not to run.
  bool task_read_again() const { return task_read_again_; }

 private:
  bool task_read_again_ = false;
};

// The undo store emptied when a noted file of the task changed since the window left it.  Not
// while the window's external editor is watched: the change is the editor's, which the watch
// takes as the edit it kept the backup for.
void forget_states_changed_outside();

// The parameter and data file of every member noted as they are now; the undo store emptied when
// one of them is not as the window last read or wrote it.
void note_task_files();

}  // namespace pelmar
