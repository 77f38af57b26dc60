// The records of a text file the system writes: each ends with CR-LF; a last record without its
// line end is a record too, so a missing end shows in a comparison.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar::testing_support {

inline std::vector<std::string> split_records(std::string_view bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    records.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return records;
}

}  // namespace pelmar::testing_support
