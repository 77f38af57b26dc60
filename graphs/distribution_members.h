// The Gaussians of a hyperfine-induction or quadrupole-splitting distribution of a spectrum, as
// its graphs on the screen and on paper draw them: one per distribution component, from the
// first distribution component on while the components have a distribution width.
#pragma once

#include <vector>

#include "numerics/line_shapes.h"

namespace pelmar {

struct DistributionMembers {
  std::vector<ShapeRecord> gaussians;   // full width at half maximum, height, centre
  std::vector<int> numbers;             // the component's number within its kind
  float low = 0.0f, high = 0.0f;        // the abscissa window
  float norm = 0.0f;                    // the divisor of every curve
  bool velocity = false;                // the spectrum is on the velocity scale
};

// The P(B) members of spectrum k: sextets with their splitting as the centre.
DistributionMembers field_distribution_members(int k);
// The P(QS) members: doublets with twice their half splitting as the centre.
DistributionMembers splitting_distribution_members(int k);

// |g(x)| / norm of member m; 0 without a divisor.
float member_value(const DistributionMembers& d, std::size_t m, float x);

// The first value start + n·step (n >= 0) above `low`, or at or above it when `or_equal`.
float first_grid_value(float start, float step, float low, bool or_equal);

}  // namespace pelmar
