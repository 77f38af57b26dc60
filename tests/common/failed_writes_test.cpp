// The message about a file that could not be written says what is in the way: "Disk full?" only
// when nothing else is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/failed_writes.h"
#include "common/record_file.h"
#include "common/write_errors.h"
#include "support/file_size_limit.h"
#include "support/run_unprivileged.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::FileSizeLimit;
using testing_support::TempDir;
using testing_support::text_from_unprivileged;
using testing_support::write_bytes;

TEST(FailedWrites, TheMessageSaysWhatIsInTheWay) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("Mirlex.ini"));
  ASSERT_EQ(::mkfifo(dir.file("task.par").c_str(), 0600), 0);
  write_bytes(dir.file("task.exp"), "old");
  const struct {
    std::string path;
    const char* ending;
  } cases[] = {
      {dir.file("Mirlex.ini"), "It is a folder."},
      {dir.file("task.par"), "It is not a regular file."},
      {dir.file("task.exp"), "Disk full?"},  // nothing in the way: the writing itself failed
      {dir.file("new.gr"), "Disk full?"},
      {dir.file("absent/new.gr"), "Its folder does not exist."},  // a folder removed, or never made
      {dir.file("task.exp/new.gr"), "Its folder does not exist."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cannot_create_text(c.path), "File " + c.path + " cannot be created! " + c.ending);
}

// Write protection as a user without privileges meets it (the superuser writes through any mode).
TEST(FailedWrites, TheMessageNamesAWriteProtectedFileOrFolder) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  std::filesystem::create_directory(dir.file("locked"));
  write_bytes(dir.file("task.par"), "old");
  ::chmod(dir.file("task.par").c_str(), 0444);
  ::chmod(dir.file("locked").c_str(), 0555);
  const std::string par = dir.file("task.par");
  const std::string in_locked = dir.file("locked/task.gr");
  std::fflush(stdout);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    if (::access(dir.path().c_str(), X_OK) != 0) ::_exit(77);
    const bool ok = cannot_create_text(par) == "File " + par + " cannot be created! It is write-protected." &&
                    cannot_create_text(in_locked) ==
                        "File " + in_locked + " cannot be created! Its folder is write-protected.";
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A file written through a replacement that fails: the message that names it afterwards.
std::string message_after_writing(const std::string& path) {
  RecordFile file;
  if (file.open(path, FileStatus::Replace, FileAction::Write) == kIoOk) {
    file.write_record(std::string(4000, 'x'));
    EXPECT_EQ(file.close(), kIoError) << path;
  }
  take_failed_writes();
  return cannot_create_text(path);
}

// The same in a child process that is not the superuser; "" when no such user reaches the folder.
std::string message_after_writing_unprivileged(const std::string& path, const std::string& folder) {
  return text_from_unprivileged(folder, [&path] { return message_after_writing(path); });
}

// A write that fails with nothing in the way says the reason the system gave: "Disk full?" only
// for a file that could grow no further.
TEST(FailedWrites, AFailedWriteSaysTheReasonTheSystemGave) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  std::filesystem::create_directory(dir.file("locked"));
  ::chmod(dir.file("locked").c_str(), 0555);
  const struct {
    const char* what;
    std::string path;
    unsigned size_limit;   // a full disk: no file grows past so many bytes
    bool unprivileged;
    const char* ending;
  } cases[] = {
      {"a full disk", dir.file("task.pr"), 1000, false, "Disk full?"},
      // The name fits, the name of its temporary beside it does not.
      {"a name too long for its temporary", dir.file(std::string(250, 'n') + ".gr"), 0, false, "File name too long."},
      {"a missing folder", dir.file("absent/task.gr"), 0, false, "Its folder does not exist."},
      {"a write-protected folder", dir.file("locked/task.gr"), 0, true, "Its folder is write-protected."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    if (c.unprivileged) {
      text = message_after_writing_unprivileged(c.path, dir.path().string());
      if (text.empty()) continue;   // no user without privileges reaches the folder here
    } else if (c.size_limit > 0) {
      const FileSizeLimit full(c.size_limit);
      text = message_after_writing(c.path);
    } else {
      text = message_after_writing(c.path);
    }
    EXPECT_EQ(text, "File " + c.path + " cannot be created! " + c.ending);
  }
}

// The reason kept for a file is that of its last write: a rename that failed names its error
// until the file is written; a folder removed after a write that failed for another reason (a
// run's temporary folder, gone before the message) does not replace that reason.
int rename_error = 0;
int failing_rename(const char*, const char*) {
  errno = rename_error;
  return -1;
}

TEST(FailedWrites, TheReasonKeptIsThatOfTheLastWrite) {
  const struct {
    const char* what;
    int error;              // of the rename of the failed write
    bool written_after;     // the file written since
    bool folder_removed;    // its folder removed since
    const char* ending;
  } cases[] = {
      {"another file system", EXDEV, false, false, "Invalid cross-device link."},
      {"another file system, then written", EXDEV, true, false, "Disk full?"},
      {"an input/output error, the folder removed", EIO, false, true, "Input/output error."},
      {"a full disk, the folder removed", ENOSPC, false, true, "Disk full?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directory(dir.file("run"));
    const std::string path = dir.file("run/task.pr1");
    rename_error = c.error;
    set_rename_call(failing_rename);
    EXPECT_EQ(write_file_replacing(path, "a listing\r\n"), kIoError);
    set_rename_call(nullptr);
    if (c.written_after) {
      EXPECT_EQ(write_file_replacing(path, "a listing\r\n"), kIoOk);
    }
    if (c.folder_removed) std::filesystem::remove_all(dir.file("run"));
    take_failed_writes();
    EXPECT_EQ(cannot_create_text(path), "File " + path + " cannot be created! " + c.ending);
  }
}

}  // namespace
}  // namespace pelmar
