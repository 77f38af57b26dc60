/*
 * Finds the parameter slots of the components that form a hyperfine-field or quadrupole-splitting
 * distribution, and tabulates those distributions. scan_distribution_slots stores the slots in
 * distribution_parameter_slots, which field_distribution and splitting_distribution then read.
 * Those two collect each member's width, intensity and centre from a value set and pass them to
 * make_table. make_table finds the covered range and integrates the summed Gaussian member curves
 * by the trapezoid rule. It then lists each member, divided by that area, on a grid whose step
 * depends on velocity calibration, and stores the range and area in plot_ranges.
 */
#include "results/distribution_tables.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "numerics/line_shapes.h"

namespace pelmar {

DistributionParameterSlots distribution_parameter_slots;

namespace {

// 5001 points give 5000 trapezoid intervals.
constexpr int kAreaPoints = 5001;

// Point i (1..kAreaPoints) of the even grid from low to high, the product formed before the
// division.
float area_point(float low, float high, int i) {
  // With low 0, high 50 and i = 2501: 2500·50/5000 = 25.
  const double product = static_cast<double>(i - 1) * (static_cast<double>(high) - low);
  return static_cast<float>(low + product / static_cast<double>(kAreaPoints - 1));
}

constexpr float kSmallestValue = 1e-5f;

int name_number(std::string_view name) {
  // Characters 5 and 6 hold the number, so "HI1S07…" gives 7 and any non-digit gives 0; names need
  // at least seven characters, because the mode is read from index 6 as well.
  const char a = name[4], b = name[5];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}

float value_of(const ParameterValues& values, int slot) {
  return slot >= 1 && slot <= kMaxSlots ? values(slot) : 0.0f;
}

struct Member {
  float width;       // W
  float intensity;   // I
  float centre;      // H, or twice the half splitting
};

// The grid exponent of a velocity spectrum: ⌊log10(x(N) − x(1)) + 0.5⌋, truncated toward zero;
// a spectrum whose span is not positive gives 0.
int grid_exponent(int spectrum) {
  // n is at least 1 so that x(n) is a valid point even with no fit points.
  const int n = std::max(1, fit_control.points());
  const double span = std::fabs(static_cast<double>(spectrum_points.x(spectrum, n)) - spectrum_points.x(spectrum, 1));
  if (!(span > 0.0)) return 0;
  // A span of 20 gives ⌊1.301 + 0.5⌋ = 1, a span of 400 gives 3, and a span of 0.1 gives
  // trunc(−0.5) = 0.
  return static_cast<int>(std::trunc(std::log10(span) + 0.5));
}

DistributionTable make_table(const std::vector<Member>& members, int first_member, float coefficient, float step,
                             bool velocity, int title_columns, float& low_out, float& high_out, float& area_out) {
  DistributionTable table;
  table.first_member = first_member;
  table.members = static_cast<int>(members.size());
  // Five members with two title columns give 5 + 2 + 1 = 8 columns; a single member has no sum
  // column.
  table.columns = table.members + title_columns + (table.members > 1 ? 1 : 0);
  if (members.empty()) return table;

  // The range covers centre ± 1.5 widths of every member; centre 30 with width 4 spans 24..36.
  float low = members[0].centre - 1.5f * members[0].width;
  float high = members[0].centre + 1.5f * members[0].width;
  for (const Member& m : members) {
    low = std::min(low, m.centre - 1.5f * m.width);
    high = std::max(high, m.centre + 1.5f * m.width);
  }
  // Written as a negated comparison so a NaN low is also set to 0.
  if (!(low > 0.0f)) low = 0.0f;
  low_out = low;
  high_out = high;
  // A range that is all non-positive gives no rows and leaves the area output untouched.
  if (!(high > 0.0f)) return table;

  auto curve = [&](const Member& m, float x) {
    // The width is scaled by the distribution's coefficient, and the absolute value makes every
    // member add to the area.
    const ShapeRecord record{m.width * coefficient, m.intensity, m.centre};
    return std::fabs(gaussian_line(0, record, x));
  };
  // The area under the sum of the member curves, by the trapezoid rule over 5001 points.
  double previous = 0.0, area = 0.0;
  for (int i = 1; i <= kAreaPoints; ++i) {
    const float u = area_point(low, high, i);
    double sum = 0.0;
    for (const Member& m : members) sum += curve(m, u);
    // Each interval is (high − low)/5000 wide; low 0 and high 50 give 0.01.
    if (i > 1) area += (sum + previous) / 2.0 * ((static_cast<double>(high) - low) / (kAreaPoints - 1));
    previous = sum;
  }
  area_out = static_cast<float>(area);

  // The velocity grid starts at low rounded down to a multiple of 0.02, so 12.347 becomes 12.34.
  const float first = velocity ? static_cast<float>(std::floor(50.0 * static_cast<double>(low)) / 50.0) : low;
  // The table holds at most twice as many rows as there are fit points.
  const int row_limit = 2 * fit_control.points();
  table.member_values.assign(members.size(), {});
  for (int r = 1; r <= row_limit; ++r) {
    const float x = first + static_cast<float>(r - 1) * step;
    // Rows stop once x passes high; a NaN x also stops them.
    if (!(x <= high)) break;
    table.x.push_back(x);
    float sum = 0.0f;
    for (std::size_t m = 0; m < members.size(); ++m) {
      // Dividing by the area makes the member values sum to an integral of about 1; values below
      // 1e-5 are written and summed as 0.
      float v = area_out != 0.0f ? static_cast<float>(curve(members[m], x) / area_out) : 0.0f;
      if (v < kSmallestValue) v = 0.0f;
      table.member_values[m].push_back(v);
      sum += v;
    }
    table.sum.push_back(sum);
    ++table.rows;
  }
  return table;
}

}  // namespace

void scan_distribution_slots(int first, int last) {
  DistributionParameterSlots& d = distribution_parameter_slots;
  d = DistributionParameterSlots{};
  // The scan is clamped to slots 1..kMaxSlots.
  for (int i = std::max(first, 1); i <= std::min(last, kMaxSlots); ++i) {
    const std::string_view name = parameter_table.names(i).view();
    if (name.substr(0, 3) == "SRC") continue;
    const int n = name_number(name);
    if (n < 1 || n > kMaxComponentsOfKind) continue;
    // The mode is the seventh character of the name.
    const char mode = name[6];
    const std::string_view code = name.substr(0, 4);
    // No entry is guarded, so a later matching slot overwrites an earlier one.
    if (code == "HI1S" || code == "HR1S") d.sextet_intensity_slot(n) = i;
    if (code == "P01S" && (mode == 'F' || mode == 'C')) d.sextet_splitting_slot(n) = i;
    if (code == "DS1S" && mode == 'I') d.sextet_width_slot(n) = i;
    if (code == "DK1S" && (mode == 'F' || mode == 'C')) {
      d.field_coefficient_slot = i;
      d.distribution_sextet = n;
    }
    if (code == "HI1D" || code == "HR1D") d.doublet_intensity_slot(n) = i;
    if (code == "P01D" && mode == 'Q') d.doublet_splitting_slot(n) = i;
    if (code == "DS1D" && mode == 'S') d.doublet_width_slot(n) = i;
    if (code == "DK1D" && mode == 'Q') {
      d.splitting_coefficient_slot = i;
      // The doublet is stored by its global number; with 4 sextets, doublet 2 is stored as 6.
      d.distribution_doublet = component_counts.sextets() + n;
    }
  }
}

DistributionTable field_distribution(int k, const ParameterValues& values) {
  const DistributionParameterSlots& d = distribution_parameter_slots;
  std::vector<Member> members;
  const int last = std::min(component_counts.sextets(), kMaxComponentsOfKind);
  // With no distribution sextet (0) the member list stays empty and make_table returns an empty
  // table.
  if (d.distribution_sextet >= 1)
    for (int m = d.distribution_sextet; m <= last; ++m)
      members.push_back({value_of(values, d.sextet_width_slot(m)), value_of(values, d.sextet_intensity_slot(m)),
                         value_of(values, d.sextet_splitting_slot(m))});
  const bool velocity = state_flags.velocity_calibrated;
  const int e = grid_exponent(k);
  // Channel data step by 1. With e = 1, Fe57 steps by 2·10⁻² = 0.02 and the other isotope by 10⁻¹
  // = 0.1.
  const float step = !velocity ? 1.0f
                     : state_flags.isotope_fe57 ? static_cast<float>(2.0 * std::pow(10.0, e - 3))
                                                : static_cast<float>(std::pow(10.0, e - 2));
  PlotRanges& p = plot_ranges;
  return make_table(members, d.distribution_sextet, value_of(values, d.field_coefficient_slot), step, velocity,
                    velocity ? 2 : 1, p.field_range_low, p.field_range_high, p.field_distribution_area);
}

DistributionTable splitting_distribution(int /*k*/, const ParameterValues& values) {
  const DistributionParameterSlots& d = distribution_parameter_slots;
  const int sextets = component_counts.sextets();
  std::vector<Member> members;
  // The global number is converted back to the doublet number: with 4 sextets, 6 gives doublet 2.
  const int first = d.distribution_doublet - sextets;
  const int last = std::min(component_counts.doublets(), kMaxComponentsOfKind);
  if (d.distribution_doublet >= 1)
    for (int m = std::max(first, 1); m <= last; ++m)
      members.push_back({value_of(values, d.doublet_width_slot(m)), value_of(values, d.doublet_intensity_slot(m)),
                         2.0f * value_of(values, d.doublet_splitting_slot(m))});
  const bool velocity = state_flags.velocity_calibrated;
  // The step always uses spectrum 1's grid exponent, whatever k is.
  const float step = velocity ? static_cast<float>(2.0 * std::pow(10.0, grid_exponent(1) - 3)) : 1.0f;
  PlotRanges& p = plot_ranges;
  return make_table(members, first, value_of(values, d.splitting_coefficient_slot), step, velocity, 1,
                    p.splitting_range_low, p.splitting_range_high, p.splitting_distribution_area);
}

}  // namespace pelmar
