/*
 * Tells whether another process holds a lock on a file, and keeps the run lock on a task's files.
 * try_open_shared is the probe: it opens the file read-only without blocking, counts the run's own
 * locked files as free, and then looks for a conflicting fcntl lock and tries a shared flock.
 * wait_file_not_in_use repeats the probe, with a message box or headless polling, until the file
 * is free, missing or given up on. hold_run_lock, pass_run_lock and finish_run_lock_pass share
 * run_lock_fds and the passed descriptor, and a pass must be followed by its finish.
 */
#include "common/file_wait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/hooks.h"

namespace pelmar {
namespace {

enum class OpenCheck { Free, InUse, Failed };

constexpr int kHeadlessLookMs = 100;

// The run lock: the descriptors that hold it (one per file), and the one being passed to the
// new file of a rewrite with the index of the descriptor it replaces (-1 none).
std::vector<int> run_lock_fds;
// Stays -1 while no pass is pending; finish_run_lock_pass sets it back to -1.
int passed_lock_fd = -1;
std::size_t passed_lock_index = 0;

LockCall lock_call = ::flock;

// Matches on device and inode, so two descriptors opened separately on one file compare equal; a
// failed fstat counts as different files.
bool same_file(int fd_a, int fd_b) {
  struct stat a {}, b {};
  return ::fstat(fd_a, &a) == 0 && ::fstat(fd_b, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

OpenCheck try_open_shared(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return OpenCheck::Failed;
  // This check is needed because a flock taken through a new descriptor conflicts with the run's
  // own exclusive lock, even within this process.
  for (const int held : run_lock_fds) {
    if (same_file(fd, held)) {   // the run's own lock
      ::close(fd);
      return OpenCheck::Free;
    }
  }
  bool in_use = false;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  // The zeroed start and length cover the whole file; F_GETLK reports any lock that would block a
  // read lock.
  if (::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) in_use = true;
  if (!in_use) {
    // The flock probe finds exclusive flocks, such as another run's lock; failures other than
    // EWOULDBLOCK (no lock support) count as free.
    if (lock_call(fd, LOCK_SH | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) in_use = true;
    } else {
      lock_call(fd, LOCK_UN);
    }
  }
  ::close(fd);
  return in_use ? OpenCheck::InUse : OpenCheck::Free;
}

}  // namespace

int wait_file_not_in_use(const std::string& path) {
  bool reported = false;
  // Headless: the message once, then a look every tenth of a second for a few seconds.
  int headless_waited_ms = 0;
  for (;;) {
    switch (try_open_shared(path)) {
      case OpenCheck::Free:
        return 1;
      case OpenCheck::Failed:
        // A failure before any report means missing (0); after a report it is -1.
        return reported ? -1 : 0;
      case OpenCheck::InUse:
        // After the first message, a headless wait sleeps 100 ms per look until the limit: with
        // 3000 ms, 30 sleeps come before the -1.
        if (reported && !platform::hooks().person_answers) {
          if (headless_waited_ms >= platform::hooks().headless_file_wait_ms) return -1;
          headless_waited_ms += kHeadlessLookMs;
          std::this_thread::sleep_for(std::chrono::milliseconds(kHeadlessLookMs));
          break;
        }
        reported = true;
        // With a person answering, each busy look shows the message again; OK retries at once.
        if (platform::message_box("File " + path +
                                      " is in use by another application!\n\nClose the "
                                      "application and continue after clicking on OK.",
                                  "Error", platform::kOkCancel, platform::kIconError) ==
            platform::kIdCancel)
          return -1;
        break;
    }
  }
}

std::string hold_run_lock(const std::vector<std::string>& paths) {
  // Releasing first keeps a second call from adding to the locks of an earlier series.
  release_run_lock();
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    bool held = false;   // a file the series names twice is locked once
    // A failed open is never a duplicate, so it falls through to the refusal below.
    for (const int other : run_lock_fds) held = held || (fd >= 0 && same_file(fd, other));
    if (held) {
      ::close(fd);
      continue;
    }
    if (fd < 0) {
      release_run_lock();
      return path;
    }
    if (lock_call(fd, LOCK_EX | LOCK_NB) != 0) {
      // Only a lock that another holds stops the run; a file system without locks runs it unlocked.
      const bool another_holds = errno == EWOULDBLOCK;
      ::close(fd);
      if (!another_holds) continue;
      release_run_lock();
      return path;
    }
    // The descriptor stays open, because closing it drops the flock.
    run_lock_fds.push_back(fd);
  }
  return {};
}

void release_run_lock() {
  for (const int fd : run_lock_fds) ::close(fd);
  run_lock_fds.clear();
}

void set_lock_call(LockCall call) { lock_call = call != nullptr ? call : ::flock; }

bool held_by_another_process(const std::string& path) { return try_open_shared(path) == OpenCheck::InUse; }

std::string first_held_by_another_process(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (!path.empty() && held_by_another_process(path)) return path;
  return {};
}

void pass_run_lock(const std::string& target, int new_fd) {
  if (run_lock_fds.empty()) return;
  const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  // The size serves as "not found"; the last matching descriptor wins.
  std::size_t index = run_lock_fds.size();
  for (std::size_t i = 0; i < run_lock_fds.size(); ++i)
    if (same_file(fd, run_lock_fds[i])) index = i;
  ::close(fd);
  if (index == run_lock_fds.size()) return;
  // The lock goes on a duplicate, so the caller keeps ownership of new_fd.
  const int passed = ::fcntl(new_fd, F_DUPFD_CLOEXEC, 0);
  if (passed < 0) return;
  if (lock_call(passed, LOCK_EX | LOCK_NB) != 0) {
    ::close(passed);
    return;
  }
  passed_lock_fd = passed;
  passed_lock_index = index;
}

void finish_run_lock_pass(bool renamed) {
  if (passed_lock_fd < 0) return;
  // The old descriptor still names the replaced file, so it is closed and the new one takes its
  // slot; the index check covers a release between the two calls.
  if (renamed && passed_lock_index < run_lock_fds.size()) {
    ::close(run_lock_fds[passed_lock_index]);
    run_lock_fds[passed_lock_index] = passed_lock_fd;
  } else {
    ::close(passed_lock_fd);
  }
  passed_lock_fd = -1;
}

}  // namespace pelmar
