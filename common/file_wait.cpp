#include "common/file_wait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/hooks.h"

namespace pelmar {
namespace {

enum class OpenCheck { Free, InUse, Failed };

OpenCheck try_open_shared(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenCheck::Failed;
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
  for (;;) {
    switch (try_open_shared(path)) {
      case OpenCheck::Free:
        return 1;
      case OpenCheck::Failed:
        return reported ? -1 : 0;
      case OpenCheck::InUse:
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

}  // namespace pelmar
