// The message about a file that could not be written says what is in the way: "Disk full?" only
// when nothing else is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/failed_writes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::TempDir;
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

}  // namespace
}  // namespace pelmar
