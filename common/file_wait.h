// Waiting while another program holds a file: the system's files are opened only when no other
// process holds a write lock on them, and the user may retry or cancel.
#pragma once

#include <string>

namespace pelmar {

// > 0: the file exists and is free; 0: it does not exist or cannot be opened; -1: the user
// cancelled the wait, or the file could not be opened after it had been reported in use.
// A file is in use while another process holds a write lock on it (fcntl or flock).
int wait_file_not_in_use(const std::string& path);

}  // namespace pelmar
