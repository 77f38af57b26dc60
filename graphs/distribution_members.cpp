/*
 * Builds the Gaussian members of the field and splitting distributions of spectrum k from the
 * parameter table, using the slot numbers in distribution_parameter_slots, and evaluates them for
 * the graphs. Both builders go through members and then add the window range and the area norm
 * from plot_ranges. member_value divides by that norm, and first_grid_value places a window's
 * first grid line.
 */
#include "graphs/distribution_members.h"

#include <algorithm>
#include <cmath>

#include "common/capacities.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "common/plot_ranges.h"
#include "results/distribution_tables.h"

namespace pelmar {

namespace {

// A slot number outside 1..kMaxSlots, such as 0, reads as value 0.
float value(int k, int slot) { return slot >= 1 && slot <= kMaxSlots ? parameter_table.values(slot, k) : 0.0f; }

// A negative first abscissa marks a spectrum on the velocity scale.
bool velocity_spectrum(int k) { return spectrum_points.x(k, 1) < 0.0f; }

}  // namespace

namespace {

// The members from `first` on, up to `last`, while they have a distribution width.
DistributionMembers members(int k, int first, int last, int factor_slot, float centre_factor,
                            const Array1<int, kMaxComponentsOfKind>& width, const Array1<int, kMaxComponentsOfKind>& height,
                            const Array1<int, kMaxComponentsOfKind>& centre) {
  DistributionMembers d;
  d.velocity = velocity_spectrum(k);
  const float factor = value(k, factor_slot);
  // The loop stops at the first member whose width slot number is 0, which is not the same as a
  // width value of 0.
  for (int n = std::max(first, 1); n <= std::min(last, kMaxComponentsOfKind); ++n) {
    if (width(n) == 0) break;
    // The width is scaled by the coefficient slot's value, and the centre by centre_factor, which
    // the splitting distribution passes as 2.
    d.gaussians.push_back({value(k, width(n)) * factor, value(k, height(n)), centre_factor * value(k, centre(n))});
    d.numbers.push_back(n);
  }
  return d;
}

}  // namespace

DistributionMembers field_distribution_members(int k) {
  const DistributionParameterSlots& s = distribution_parameter_slots;
  // Without a distribution sextet, both first and last are 0, so the loop runs no times.
  const int last = s.distribution_sextet > 0 ? component_counts.sextets() : 0;
  DistributionMembers d = members(k, s.distribution_sextet, last, s.field_coefficient_slot, 1.0f, s.sextet_width_slot,
                                  s.sextet_intensity_slot, s.sextet_splitting_slot);
  d.low = plot_ranges.field_range_low;
  d.high = plot_ranges.field_range_high;
  d.norm = plot_ranges.field_distribution_area;
  return d;
}

DistributionMembers splitting_distribution_members(int k) {
  const DistributionParameterSlots& s = distribution_parameter_slots;
  const int last = s.distribution_doublet > 0 ? component_counts.doublets() : 0;
  DistributionMembers d =
      members(k, s.distribution_doublet - component_counts.sextets(), last, s.splitting_coefficient_slot, 2.0f,
              s.doublet_width_slot, s.doublet_intensity_slot, s.doublet_splitting_slot);
  d.low = plot_ranges.splitting_range_low;
  d.high = plot_ranges.splitting_range_high;
  d.norm = plot_ranges.splitting_distribution_area;
  return d;
}

float member_value(const DistributionMembers& d, std::size_t m, float x) {
  if (d.norm == 0.0f || m >= d.gaussians.size()) return 0.0f;
  const double g = std::fabs(gaussian_line(0, d.gaussians[m], x)) / d.norm;
  // A non-finite quotient, for example from an overflowing Gaussian, returns 0.
  return std::isfinite(g) ? static_cast<float>(g) : 0.0f;
}

float first_grid_value(float start, float step, float low, bool or_equal) {
  // A step that is not positive or is NaN, a non-finite low, or low below start returns start
  // itself. or_equal also returns start for low == start. Example with or_equal: start 0, step 10,
  // low 20 gives ceil(2) = 2, so the result is 20.
  if (!(step > 0.0f) || !std::isfinite(low) || low < start || (or_equal && low == start)) return start;
  const float n = or_equal ? std::ceil((low - start) / step) : std::floor((low - start) / step) + 1.0f;
  return start + n * step;
}

}  // namespace pelmar
