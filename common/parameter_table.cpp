// The single instance of the parameter table.
#include "common/parameter_table.h"

#include <limits>

namespace pelmar {

ParameterTable parameter_table;

ActiveBounds active_bounds(float lower, float upper) {
  constexpr float kOpen = std::numeric_limits<float>::max();
  if (lower < upper) return {true, lower, upper, true, true};
  if (upper == 0.0f && lower > 0.0f) return {true, lower, kOpen, true, false};
  if (lower == 0.0f && upper < 0.0f) return {true, -kOpen, upper, false, true};
  return {};
}

}  // namespace pelmar
