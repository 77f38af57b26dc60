// The wait for a file held by another program ends by itself when no person answers the message,
// and the lock of a run is seen by others, not by the run itself, and stays on the file when the
// file is rewritten.
#include "common/file_wait.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "common/record_file.h"
#include "platform/hooks.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::TempDir;
using testing_support::write_bytes;

// Whether another open of the file finds it locked (another program's view of it).
bool locked_for_others(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

TEST(WaitFileNotInUse, HeadlessTheMessageComesOnceAndTheWaitGivesUp) {
  TempDir dir;
  const std::string path = dir.file("held.par");
  write_bytes(path, "x");
  const int holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  int shown = 0;
  platform::hooks().message_box = [&](const platform::MessageBoxRequest&) {
    ++shown;
    return static_cast<int>(platform::kIdOk);   // answered at once, as headless
  };
  // The program waits three seconds; the wait here is shortened to less than one, and is kept.
  platform::Hooks defaults;
  EXPECT_EQ(defaults.headless_file_wait_ms, 3000);
  platform::hooks().headless_file_wait_ms = 400;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_file_not_in_use(path), -1);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(shown, 1);
  EXPECT_GE(seconds, 0.4);
  EXPECT_LE(seconds, 30.0);
  // With no wait at all the message still comes once.
  platform::hooks().headless_file_wait_ms = 0;
  shown = 0;
  EXPECT_EQ(wait_file_not_in_use(path), -1);
  EXPECT_EQ(shown, 1);
  // A person who answers is asked again until the file is free.
  platform::hooks().person_answers = true;
  shown = 0;
  platform::hooks().message_box = [&](const platform::MessageBoxRequest&) {
    if (++shown == 3) ::flock(holder, LOCK_UN);
    return static_cast<int>(platform::kIdOk);
  };
  EXPECT_GT(wait_file_not_in_use(path), 0);
  EXPECT_EQ(shown, 3);
  platform::reset_hooks();
  ::close(holder);
}

TEST(RunLock, OthersSeeItTheRunDoesNotAndARewriteKeepsIt) {
  TempDir dir;
  const std::string path = dir.file("task.par");
  write_bytes(path, "old\r\n");
  ASSERT_EQ(hold_run_lock({path}), "");
  EXPECT_TRUE(locked_for_others(path));
  EXPECT_GT(wait_file_not_in_use(path), 0);   // the run's own files are free to it
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  f.write_record("new");
  ASSERT_EQ(f.close(), kIoOk);
  EXPECT_TRUE(locked_for_others(path));   // the new file is held
  release_run_lock();
  EXPECT_FALSE(locked_for_others(path));

  // A file another program holds cannot be taken for a run.
  const int holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_SH), 0);
  EXPECT_EQ(hold_run_lock({path}), path);
  ::close(holder);
}

}  // namespace
}  // namespace pelmar
