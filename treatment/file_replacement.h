// Rewriting a user's file without risking it: the new content goes to a temporary file beside
// it, which replaces the file only after it was written and closed without an error.  Until
// then the old file stays as it was.  The temporary file is named after the target with ".new";
// one that a killed run left behind is removed when the next replacement opens.  A target that
// is write-protected, or is not a regular file, is never replaced (open() fails).  What is
// committed is on the disk: the file is synced before the rename, its folder after it.
//
// A pair of files replaced together (a parameter file with its data file) commits the data file
// first and the parameter file last, so that a parameter file with its ".new" still beside it
// marks a pair whose replacement did not finish.
#pragma once

#include <string>

#include "common/record_file.h"

namespace pelmar {

class ReplacementFile {
 public:
  // The file that the new content will replace (it need not exist yet); written through the
  // numbered unit unit_no when it is not 0 (for writers that write to a unit).
  explicit ReplacementFile(std::string target, int unit_no = 0);
  ~ReplacementFile();  // removes the temporary file it opened unless it was committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }

  // Opens the temporary file for writing; an I/O status.
  int open();
  RecordFile& file() { return *file_; }
  // Closes the temporary file; kIoOk when everything written reached the disk.
  int close();
  // Puts the written file in place of the target; kIoOk when renamed.
  int commit();

 private:
  void fail_as_target();

  std::string target_;
  std::string temporary_;
  RecordFile own_;
  RecordFile* file_;
  bool opened_ = false;
  bool written_ = false;
  bool committed_ = false;
};

}  // namespace pelmar
