// The states of the parameter files that Undo and Redo may step to, and the task they belong to.
// Each member of the series has up to two states behind its parameter file and two in front of it.
// A state is either a kept copy of the parameter file (behind it ".bak", then ".bk1"; in front of
// it the redo files ".$$$", then ".$$1", the newest copy in the first file) or the task without a
// parameter file, which takes no file.  Only states recorded here are offered: a backup file left
// by an earlier task, run or member is never stepped to.  Opening a task, stepping to another
// member, a change of the data file (by a command, or by another program while the window shows
// the task) or the cleaning offered as the task is left empties the store; Clean, which leaves the
// redo files, empties only the states behind.
//
// The commands Undo and Redo show what the store holds and nothing else: every change of the
// store is told to the one watcher the window installs, which sets both commands from it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/capacities.h"

namespace pelmar {

enum class KeptState : char {
  kFile,    // a copy of the parameter file
  kNoFile,  // the task without a parameter file
};

// The states of one side (behind or in front) of a member's parameter file, oldest first.
struct KeptStates {
  std::array<KeptState, 2> states{};
  int count = 0;

  bool empty() const { return count == 0; }
  KeptState top() const { return states[static_cast<std::size_t>(count - 1)]; }
  // Whether a state kept as a file is left: the newest such state is in the side's first file.
  bool holds_file() const;
  // A newer state; beyond two the oldest is given up.
  void push(KeptState s);
  KeptState pop();
  bool operator==(const KeptStates&) const = default;
};

// The last-write time and the size of a file (0 and -1 for a file that is not there).
struct FileStamp {
  std::int64_t time = 0;
  std::int64_t size = -1;
  bool operator==(const FileStamp&) const = default;
};

struct UndoStore {
  std::array<KeptStates, kMaxSpectra + 1> behind{};    // for Undo, by member
  std::array<KeptStates, kMaxSpectra + 1> in_front{};  // for Redo, by member
  // Every redo file this run has written, of whatever task, as it last wrote it: the exit removes
  // those that are still so (one written since by another window holds that window's state).
  std::map<std::string, FileStamp> redo_files_made;
  // The task's parameter and data files as the window last left them, by path.
  std::map<std::string, FileStamp> task_files_seen;
  // The task's files as this program last read them into memory or wrote them, by path (see
  // note_file_known).  Emptying the store keeps them: they say what the model in memory was made
  // from, not what can be undone.
  std::map<std::string, FileStamp> task_files_known;
  // A write of the present piece of work was refused for a change made outside.
  bool outside_change_refused = false;
  bool operator==(const UndoStore&) const = default;

  // Whether any member has a state to undo or redo to.
  bool holds_states() const;
};

extern UndoStore undo_store;

// A change kept member k's previous parameter file as ".bak" (the older ".bak" became ".bk1"):
// one more state to undo to, and nothing to redo any more.
void note_backup(int k);
// A change created member k's parameter file: undoing it removes the file again.
void note_created(int k);

// Nothing to undo or redo for any member: a task was opened, another member stepped to, the data
// file changed or the backups were cleaned.
void empty_undo_store();

// The backups were deleted (the cleaning of a task's files): nothing to undo for any member; the
// states in front stay while their redo files do.
void forget_backups();

// The watcher told of every change of the store (none: nothing is told).  The store calls it
// itself; a step that changes the states in place, or puts back a copy of the store, calls
// undo_store_changed().
using UndoStoreWatcher = void (*)();
void watch_undo_store(UndoStoreWatcher watcher);
void undo_store_changed();

// The last-write time and the size of the file now.
FileStamp file_stamp(const std::string& path);

// The file was read into memory, or written whole from it: from now on it is known as it is now.
void note_file_known(const std::string& path);
// This program has just written the file: a known file, or a redo file it made, is known as it is
// now (the writers of the record-file engine tell every file they finish).
void note_file_written(const std::string& path);

// Whether another program changed a known file since this program last read or wrote it.  A file
// never read or written is not compared, and a file that is not there (removed by Undo or Delete)
// holds nothing that a write could lose.
bool changed_since_known(const std::string& path);
// The same for the file's stamp `now`, taken by the caller.
bool changed_since_known(const std::string& path, const FileStamp& now);

// The guard of every write of a task file from memory, called before the write and again after
// any wait for the file: true when the file is as this program last read or wrote it.  Otherwise
// false, and the window is told (the handler reads the task again and says so); every later
// write of the same piece of work is refused too, untold, so that a command changing several
// files leaves them all as they are.
using ChangedOutsideHandler = void (*)(const std::string& path);
void handle_changes_made_outside(ChangedOutsideHandler handler);
bool unchanged_since_known(const std::string& path);
// The end of a piece of the window's work: the next one writes again.
void end_outside_change_refusal();

// The door of every write the window makes to the task's files.  A command names every file it
// will write, move or remove (the parameter file with its backups, the redo files, the data file);
// the door waits while another program holds any of them (the message "in use" with its Cancel),
// then compares every one with what this program last read or wrote (unchanged_since_known), and
// only after that may the command write any of them.  False when the user gave up a wait (nothing
// more is told: the user chose it) or when a file was changed by another program (told once, as
// unchanged_since_known tells it): the command then writes none of its files and turns no backup.
// A change made before the command is told before any wait.
bool task_files_ready(const std::vector<std::string>& paths);

}  // namespace pelmar
