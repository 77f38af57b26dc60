// The folders a test executable runs in: a fresh working folder of its own, which is also its
// HOME and holds its XDG_CONFIG_HOME, so that nothing a test writes by a relative name or into the
// user's configuration lands in the source tree or in the real home.  Removed at the end.
#pragma once

#include <filesystem>

namespace pelmar::testing_support {

class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pelmar::testing_support
