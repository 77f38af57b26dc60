// The folders a test executable runs in: a fresh working folder of its own, which is also its
// HOME and holds its XDG_CONFIG_HOME and TMPDIR, so that nothing a test writes by a relative name,
// into the user's configuration or into a temporary folder lands in the source tree, in the real
// home or in the temporary folder the run was started with.  Removed at the end, with whatever
// a process the tests started (a death test's child, which ends without cleaning up) left there.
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
  std::filesystem::path outer_temp_;   // the temporary folder the run was started with
};

}  // namespace pelmar::testing_support
