// The parameter lines "  NAME value +- error" that `pelmar-cli fit` prints for a spectrum, read
// back from its output with the "(undetermined)" mark of each.
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace pelmar::testing_support {

struct Printed {
  double value = 0, error = 0;
  bool undetermined = false;
};

// The parameter lines printed for spectrum k, by name (empty when the output has none).
inline std::map<std::string, Printed> printed_parameters(const std::string& output, int k) {
  std::map<std::string, Printed> out;
  const std::size_t at = output.find("Spectrum " + std::to_string(k) + " (");
  if (at == std::string::npos) return out;
  std::istringstream in(output.substr(at));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  if (line != " parameters") return out;
  while (std::getline(in, line) && line.starts_with("  ")) {
    std::istringstream fields(line);
    std::string name, plus_minus;
    Printed p;
    if (fields >> name >> p.value >> plus_minus >> p.error && plus_minus == "+-") {
      p.undetermined = line.find("(undetermined)") != std::string::npos;
      out[name] = p;
    }
  }
  return out;
}

}  // namespace pelmar::testing_support
