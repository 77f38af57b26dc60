#include "treatment/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/file_wait.h"
#include "common/undo_store.h"
#include "common/write_errors.h"

namespace pelmar {

ReplacementFile::ReplacementFile(std::string target, int unit_no)
    : target_(std::move(target)),
      temporary_(target_ + ".new"),
      file_(unit_no != 0 ? &unit(unit_no) : &own_) {}

ReplacementFile::~ReplacementFile() {
  if (file_->is_open() && file_->path() == temporary_) file_->close();
  if (opened_ && !committed_) std::remove(temporary_.c_str());  // only a file this object made
}

int ReplacementFile::open() {
  written_ = false;
  // A target that is write-protected or is no regular file stays as it is, as the fit keeps a
  // parameter file it may not write: the rename below would replace it whatever its mode.  So
  // does a file that another run holds.  A refused replacement touches no file.
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 &&
      (!S_ISREG(st.st_mode) || ::access(target_.c_str(), W_OK) != 0 || held_by_another_process(target_)))
    return kIoError;
  // A temporary file that a killed run left behind goes first: it was never put in place.
  ::unlink(temporary_.c_str());
  const int status = file_->open(temporary_, FileStatus::Replace, FileAction::Write);
  // Only a temporary file this object writes is removed at its end: a folder of that name that
  // stood in its way stays.
  opened_ = status == kIoOk;
  if (status == kIoOk) file_->sync_on_close();   // on the disk before it replaces the user's file
  else fail_as_target();
  return status;
}

int ReplacementFile::close() {
  const int status = file_->close();
  written_ = status == kIoOk;
  if (!written_) fail_as_target();
  return status;
}

// A failure of the temporary file is the target's: its reason is kept for the target, which the
// writer's message names, and the temporary is not named again by a later report.
void ReplacementFile::fail_as_target() {
  keep_write_error(target_, write_error_of(temporary_));
  forget_failed_write(temporary_);
}

int ReplacementFile::commit() {
  if (!written_ || committed_) return kIoError;
  if (rename_file(temporary_.c_str(), target_.c_str()) != 0) {
    keep_write_error(target_, errno);
    return kIoError;
  }
  forget_write_error(target_);
  committed_ = true;
  note_file_written(target_);   // the window's own change of a file it knows
  // The folder's entry of the renamed file reaches the disk too.
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target_.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return kIoOk;
}

}  // namespace pelmar
