#include "graphs/distribution_members.h"

#include <algorithm>
#include <cmath>

#include "common/capacities.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "graphs/plot_ranges.h"
#include "results/distribution_tables.h"

namespace pelmar {

namespace {

float value(int k, int slot) { return slot >= 1 && slot <= kMaxSlots ? parameter_table.values(slot, k) : 0.0f; }

// A negative first abscissa marks a spectrum on the velocity scale.
bool velocity_spectrum(int k) { return spectrum_points.x(k, 1) < 0.0f; }

}  // namespace

DistributionMembers field_distribution_members(int k) {
  const DistributionParameterSlots& s = distribution_parameter_slots;
  DistributionMembers d;
  d.low = plot_ranges.field_range_low;
  d.high = plot_ranges.field_range_high;
  d.norm = plot_ranges.field_distribution_area;
  d.velocity = velocity_spectrum(k);
  const float factor = value(k, s.field_coefficient_slot);
  const int last = std::min(component_counts.sextets(), kMaxComponentsOfKind);
  for (int n = std::max(s.distribution_sextet, 1); s.distribution_sextet > 0 && n <= last; ++n) {
    if (s.sextet_width_slot(n) == 0) break;
    d.gaussians.push_back({value(k, s.sextet_width_slot(n)) * factor, value(k, s.sextet_intensity_slot(n)),
                           value(k, s.sextet_splitting_slot(n))});
    d.numbers.push_back(n);
  }
  return d;
}

DistributionMembers splitting_distribution_members(int k) {
  const DistributionParameterSlots& s = distribution_parameter_slots;
  DistributionMembers d;
  d.low = plot_ranges.splitting_range_low;
  d.high = plot_ranges.splitting_range_high;
  d.norm = plot_ranges.splitting_distribution_area;
  d.velocity = velocity_spectrum(k);
  const float factor = value(k, s.splitting_coefficient_slot);
  const int last = std::min(component_counts.doublets(), kMaxComponentsOfKind);
  const int first = s.distribution_doublet - component_counts.sextets();
  for (int n = std::max(first, 1); s.distribution_doublet > 0 && n <= last; ++n) {
    if (s.doublet_width_slot(n) == 0) break;
    d.gaussians.push_back({value(k, s.doublet_width_slot(n)) * factor, value(k, s.doublet_intensity_slot(n)),
                           2.0f * value(k, s.doublet_splitting_slot(n))});
    d.numbers.push_back(n);
  }
  return d;
}

float member_value(const DistributionMembers& d, std::size_t m, float x) {
  if (d.norm == 0.0f || m >= d.gaussians.size()) return 0.0f;
  const double g = std::fabs(gaussian_line(0, d.gaussians[m], x)) / d.norm;
  return std::isfinite(g) ? static_cast<float>(g) : 0.0f;
}

float first_grid_value(float start, float step, float low, bool or_equal) {
  if (!(step > 0.0f) || !std::isfinite(low) || low < start || (or_equal && low == start)) return start;
  const float n = or_equal ? std::ceil((low - start) / step) : std::floor((low - start) / step) + 1.0f;
  return start + n * step;
}

}  // namespace pelmar
