// The single instance of the parameter table.
#include "common/parameter_table.h"

#include <limits>

namespace pelmar {

constinit ParameterTable parameter_table;

ActiveBounds active_bounds(float lower, float upper) {
  constexpr float kOpen = std::numeric_limits<float>::max();
  if (lower < upper) return {true, lower, upper, true, true};
  if (upper == 0.0f && lower > 0.0f) return {true, lower, kOpen, true, false};
  if (lower == 0.0f && upper < 0.0f) return {true, -kOpen, upper, false, true};
  return {};
}

bool name_matches(std::string_view pattern, const ParameterName& name) {
  if (pattern.size() != name.size()) return false;
  for (std::size_t p = 0; p < pattern.size(); ++p)
    if (pattern[p] != '/' && pattern[p] != name[p]) return false;
  return true;
}

}  // namespace pelmar
