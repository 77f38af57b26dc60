// The single instance of the parameter table.
#include "common/parameter_table.h"

#include <limits>

namespace pelmar {

constinit ParameterTable parameter_table;

ActiveBounds active_bounds(float lower, float upper) {
  constexpr float kOpen = std::numeric_limits<float>::max();
  const bool has_low = lower != 0.0f;
  const bool has_high = upper != 0.0f;
  // No bound at all, or a pair that admits no value (the reader refuses it).
  if ((!has_low && !has_high) || (has_low && has_high && lower > upper)) return {};
  return {true, has_low ? lower : -kOpen, has_high ? upper : kOpen, has_low, has_high};
}

bool within_bounds(float value, float lower, float upper) {
  return !((lower != 0.0f && value < lower) || (upper != 0.0f && value > upper));
}

bool held_by_bounds(float lower, float upper) { return lower == upper && lower != 0.0f; }

bool moved_by_fit(float error, float lower, float upper) {
  return error > 0.0f && !held_by_bounds(lower, upper);
}

bool name_matches(std::string_view pattern, const ParameterName& name) {
  if (pattern.size() != name.size()) return false;
  for (std::size_t p = 0; p < pattern.size(); ++p)
    if (pattern[p] != '/' && pattern[p] != name[p]) return false;
  return true;
}

}  // namespace pelmar
