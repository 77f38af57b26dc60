// The example tasks bundled with the program, by file name: the tests read them where they
// stand or copy them into a folder of their own.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pelmar::testing_support {

inline std::string example(const std::string& name) {
  return std::string(PELMAR_FIXTURES) + "/../../examples/" + name;
}

// Copies the example task `stem` (its data and parameter files) into the folder as the task `as`.
inline void copy_example(const TempDir& dir, const std::string& stem, const std::string& as) {
  for (const char* ext : {".exp", ".par"}) write_bytes(dir.file(as + ext), read_bytes(example(stem + ext)));
}

// Copies the example tasks under their own names; their parameter files, as a fit takes them.
inline std::vector<std::string> copy_tasks(const TempDir& dir, const std::vector<std::string>& tasks) {
  std::vector<std::string> pars;
  for (const std::string& t : tasks) {
    copy_example(dir, t, t);
    pars.push_back(dir.file(t + ".par"));
  }
  return pars;
}

}  // namespace pelmar::testing_support
