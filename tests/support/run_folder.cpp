#include "support/run_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pelmar::testing_support {

RunFolder::RunFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelmar-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("pelmar tests: no working folder of their own");
    std::exit(2);
  }
  path_ = pattern;
  std::filesystem::create_directory(path_ / ".config");
  std::filesystem::current_path(path_);
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
}

RunFolder::~RunFolder() {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace pelmar::testing_support
