// The point records of an EXP file's text (" i x rest", after the title and marker records)
// rewritten one by one, for tests that spoil a data file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace pelmar::testing_support {

// A point record as the tests write it: the number, the velocity with six decimals, the rest.
inline std::string point_record(int i, double x, const std::string& rest) {
  char text[192];
  std::snprintf(text, sizeof text, " %d %.6f %s", i, x, rest.c_str());
  return text;
}

// The text with every point record (i > 0 from the third record on) replaced by change(i, x, rest);
// records end with CR-LF.
inline std::string rewritten_points(const std::string& text,
                                    const std::function<std::string(int, double, const std::string&)>& change) {
  std::string out;
  std::size_t at = 0;
  for (int record = 1; at < text.size(); ++record) {
    const std::size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end - at);
    int i = 0;
    double x = 0;
    char rest[128] = "";
    if (record > 2 && std::sscanf(line.c_str(), "%d %lf %127[^\n]", &i, &x, rest) == 3 && i > 0) line = change(i, x, rest);
    out += line + "\r\n";
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

}  // namespace pelmar::testing_support
