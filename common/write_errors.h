// The reasons kept for failed writes, for writers that put a file in place themselves, and the
// call that puts a written file in place (a test puts in one that fails as a file system does).
#pragma once

#include <string>

namespace pelmar {

// Forgets the error kept for `path`: the file has been written since.
void forget_write_error(const std::string& path);

// Takes `path` off the failed writes still to be reported, with its kept error (a temporary file
// whose failure the writer reports under the name of the file it was to replace).
void forget_failed_write(const std::string& path);

// Keeps `error` as the reason the writing of `path` failed (for writers that put a file in place
// themselves); the file is not named among the failed writes.
void keep_write_error(const std::string& path, int error);

// The call that puts a written file in place of the old one, rename(2) unless a test puts in one
// that fails as a file system does (EIO, EXDEV); nullptr puts rename back.
using RenameCall = int (*)(const char* from, const char* to);
void set_rename_call(RenameCall call);
int rename_file(const char* from, const char* to);

}  // namespace pelmar
