// Waiting while another program holds a file: the system's files are opened only when no other
// process holds a write lock on them, and the user may retry or cancel.
#pragma once

#include <string>

namespace pelmar {

// > 0: the file exists and is free; 0: it does not exist or cannot be opened; -1: the user
// cancelled the wait, or the file could not be opened after it had been reported in use.
// A file is in use while another process holds a write lock on it (fcntl or flock).  Without a
// person to answer (headless) the message is shown once and the wait gives up with -1 after
// about three seconds.
int wait_file_not_in_use(const std::string& path);

// The lock of a fit run on member 1's parameter file: an exclusive lock that other programs and
// other runs of the system see as "in use", held until released (or the process ends).  False
// when another process holds a lock on the file.  A rewrite of the file through the record-file
// engine keeps the lock on the new file.
bool hold_run_lock(const std::string& path);
void release_run_lock();
// Called with the descriptor of a file about to be renamed over `target`: when the run lock is
// on `target`, the new file is locked too; after the rename (`renamed`) it holds the run lock
// alone, else the old file keeps it.
void pass_run_lock(const std::string& target, int new_fd);
void finish_run_lock_pass(bool renamed);

}  // namespace pelmar
