// How often a fragment occurs in a text (overlapping occurrences counted), for the tests of
// printed protocols and messages.
#pragma once

#include <cstddef>
#include <string>

namespace pelmar::testing_support {

inline int count_of(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (std::size_t p = text.find(fragment); p != std::string::npos; p = text.find(fragment, p + 1)) ++n;
  return n;
}

}  // namespace pelmar::testing_support
