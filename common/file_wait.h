// Waiting while another program holds a file: the system's files are opened only when no other
// process holds a write lock on them, and the user may retry or cancel.
#pragma once

#include <string>
#include <vector>

namespace pelmar {

// > 0: the file exists and is free; 0: it does not exist or cannot be opened; -1: the user
// cancelled the wait, or the file could not be opened after it had been reported in use.
// A file is in use while another process holds a write lock on it (fcntl or flock).  Without a
// person to answer (headless) the message is shown once and the wait gives up with -1 after
// about three seconds.
int wait_file_not_in_use(const std::string& path);

// The lock of a fit run on the files of its task (the parameter and data file of every member):
// an exclusive lock on each that other programs and other runs of the system see as "in use",
// held until released (or the process ends).  Takes all or none: the empty text when every file
// is held, else the first file another process holds (or that cannot be opened), with nothing
// held.  Only a lock refused as held (EWOULDBLOCK) is another's: a file whose file system cannot
// lock it (ENOLCK, EOPNOTSUPP, EINVAL, ...) is run without its lock.  A rewrite of a held file
// through the record-file engine keeps the lock on the new file.
std::string hold_run_lock(const std::vector<std::string>& paths);
void release_run_lock();

// The call that locks a file, flock(2) unless a test puts in one that fails as a file system
// without locks does; nullptr puts flock back.
using LockCall = int (*)(int fd, int operation);
void set_lock_call(LockCall call);

// Whether another process holds a lock on the file (a run of the system on a file of its task,
// or another program's write lock) now, without a wait or a message.  The run's own locks are
// not counted; a file that cannot be opened is not in use.
bool held_by_another_process(const std::string& path);

// The first of `paths` that another process holds (as held_by_another_process), or the empty text.
std::string first_held_by_another_process(const std::vector<std::string>& paths);

// Called with the descriptor of a file about to be renamed over `target`: when the run lock is
// on `target`, the new file is locked too; after the rename (`renamed`) it holds the run lock
// alone, else the old file keeps it.
void pass_run_lock(const std::string& target, int new_fd);
void finish_run_lock_pass(bool renamed);

}  // namespace pelmar
