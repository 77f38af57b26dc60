// A disk that fills up, for the tests of failed writes: while the object lives no file of the
// process can grow beyond the given size (a write past it fails as on a full disk).
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace pelmar::testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);   // the write fails instead
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = SIG_DFL;
};

}  // namespace pelmar::testing_support
