#include "support/run_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pelmar::testing_support {

RunFolder::RunFolder() {
  outer_temp_ = std::filesystem::absolute(std::filesystem::temp_directory_path());
  std::string pattern = (outer_temp_ / "pelmar-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("pelmar tests: no working folder of their own");
    std::exit(2);
  }
  path_ = std::filesystem::absolute(pattern);
  std::filesystem::create_directory(path_ / ".config");
  // The temporary folder is open to every user, as the system's is, and the way to it too: a test
  // that runs a command as a user without privileges reaches the folders it made there.
  std::filesystem::create_directory(path_ / "tmp");
  using std::filesystem::perms;
  std::filesystem::permissions(path_, perms::owner_all | perms::group_exec | perms::others_exec);
  std::filesystem::permissions(path_ / "tmp", perms::all | perms::sticky_bit);
  std::filesystem::current_path(path_);
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
  setenv("TMPDIR", (path_ / "tmp").c_str(), 1);
}

RunFolder::~RunFolder() {
  std::error_code ignored;
  std::filesystem::current_path(outer_temp_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace pelmar::testing_support
