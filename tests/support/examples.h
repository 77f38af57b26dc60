// The example tasks bundled with the program, by file name: the tests read them where they
// stand or copy them into a folder of their own.
#pragma once

#include <string>

namespace pelmar::testing_support {

inline std::string example(const std::string& name) {
  return std::string(PELMAR_FIXTURES) + "/../../examples/" + name;
}

}  // namespace pelmar::testing_support
