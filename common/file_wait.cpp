#include "common/file_wait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/hooks.h"

namespace pelmar {
namespace {

enum class OpenCheck { Free, InUse, Failed };

constexpr int kHeadlessLookMs = 100;

// The run lock: the descriptor that holds it (-1 none), the one it is being passed to.
int run_lock_fd = -1;
int passed_lock_fd = -1;

bool same_file(int fd_a, int fd_b) {
  struct stat a {}, b {};
  return ::fstat(fd_a, &a) == 0 && ::fstat(fd_b, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

OpenCheck try_open_shared(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return OpenCheck::Failed;
  if (run_lock_fd >= 0 && same_file(fd, run_lock_fd)) {   // the run's own lock
    ::close(fd);
    return OpenCheck::Free;
  }
  bool in_use = false;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) in_use = true;
  if (!in_use) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) in_use = true;
    } else {
      ::flock(fd, LOCK_UN);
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
        return reported ? -1 : 0;
      case OpenCheck::InUse:
        if (reported && !platform::hooks().person_answers) {
          if (headless_waited_ms >= platform::hooks().headless_file_wait_ms) return -1;
          headless_waited_ms += kHeadlessLookMs;
          std::this_thread::sleep_for(std::chrono::milliseconds(kHeadlessLookMs));
          break;
        }
        reported = true;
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

bool hold_run_lock(const std::string& path) {
  release_run_lock();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  run_lock_fd = fd;
  return true;
}

void release_run_lock() {
  if (run_lock_fd >= 0) ::close(run_lock_fd);
  run_lock_fd = -1;
}

void pass_run_lock(const std::string& target, int new_fd) {
  if (run_lock_fd < 0) return;
  const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  const bool held = same_file(fd, run_lock_fd);
  ::close(fd);
  if (!held) return;
  const int passed = ::fcntl(new_fd, F_DUPFD_CLOEXEC, 0);
  if (passed < 0) return;
  if (::flock(passed, LOCK_EX | LOCK_NB) != 0) {
    ::close(passed);
    return;
  }
  passed_lock_fd = passed;
}

void finish_run_lock_pass(bool renamed) {
  if (passed_lock_fd < 0) return;
  if (renamed) {
    release_run_lock();
    run_lock_fd = passed_lock_fd;
  } else {
    ::close(passed_lock_fd);
  }
  passed_lock_fd = -1;
}

}  // namespace pelmar
