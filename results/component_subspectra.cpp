#include "results/component_subspectra.h"

#include <algorithm>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "graphs/plot_ranges.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

ComponentCurves component_curves;
float mean_background_level = 0.0f;

namespace {

int point_count() { return std::clamp(fit_control.point_count, 0, kMaxPoints); }

float value_of(int slot, int k) { return slot >= 1 && slot <= kMaxSlots ? parameter_table.values(slot, k) : 0.0f; }

// The slot of the parameter that gives the intensity of line `line` of component c, 0 when none.
int intensity_slot(int c, int line) {
  if (c < 1 || c > kMaxKindComponents) return 0;
  const int column = line_intensity_column(line, c);
  if (column < 1) return 0;
  const int slot = background_model.background_param_count + column;
  return slot >= 1 && slot <= kMaxSlots ? slot : 0;
}

int row_of(float v) {
  return value_to_pixel(plot_ranges.y_min, plot_ranges.y_max, plot_frame.frame_bottom - 5, plot_frame.frame_top, v);
}

}  // namespace

void compute_component_curve(int k, int c, const ParameterValues& saved) {
  if (k < 1 || k > kMaxSpectra || c < 1 || c > kMaxComponentCurves) return;
  const int total = std::min(component_counts.sextets() + component_counts.doublets() + component_counts.singlets(),
                             kMaxKindComponents);
  for (int other = 1; other <= total; ++other)
    for (int line = 1; line <= kIntensityLines; ++line)
      if (const int slot = intensity_slot(other, line)) parameter_table.values(slot, k) = 0.0f;
  for (int line = 1; line <= kIntensityLines; ++line)
    if (const int slot = intensity_slot(c, line)) parameter_table.values(slot, k) = saved(slot);

  const PagingControl& pc = paging_control;
  for (int j = 1; j <= point_count(); ++j) {
    const double f = model_components(0, j, k, transform_work, pc.matrix_rows, pc.matrix_columns);
    component_curves(j, k, c) = static_cast<float>(mean_background_level * (1.0 - f));
  }
}

int component_handle_values(int k, int c, std::array<float, 5>& p) {
  const int sextets = component_counts.sextets();
  const int doublets = component_counts.doublets();
  const ComponentSlots& s = component_slots;
  if (c <= sextets) {
    find_sextet_params(c);
    const float shift = value_of(s.sextet_shift_slot, k);
    const float h = value_of(s.sextet_splitting_slot, k);
    const float q = s.sextet_quadrupole_slot != 0 ? value_of(s.sextet_quadrupole_slot, k) : 0.0f;
    const bool fe57 = state_flags.isotope_fe57;
    const float outer = fe57 ? SEXTET_OUTER_FACTOR_FE57 : SEXTET_OUTER_FACTOR_SN119;
    const float middle = fe57 ? SEXTET_MIDDLE_FACTOR_FE57 : SEXTET_MIDDLE_FACTOR_SN119;
    p = {shift - outer * h + q, shift + outer * h + q, shift - middle * h - q, shift + middle * h - q, shift};
    return 5;
  }
  if (c <= sextets + doublets) {
    find_doublet_params(c);
    const float a = value_of(s.doublet_position_slot, k);
    const float b = value_of(s.doublet_second_position_slot, k);
    if (state_flags.doublet_positions_by_line_flag)
      p = {a, b, (a + b) / 2.0f, 0.0f, 0.0f};
    else
      p = {a - b, a + b, a, 0.0f, 0.0f};
    return 3;
  }
  find_singlet_params(c);
  p = {value_of(s.singlet_position_slot, k), 0.0f, 0.0f, 0.0f, 0.0f};
  return 1;
}

void place_component_handles(int k, int c) {
  const int n = point_count();
  if (k < 1 || k > kMaxSpectra || c < 1 || c > kMaxHandleComponents || n < 1) return;
  std::array<float, 5> positions{};
  const int count = component_handle_values(k, c, positions);
  placement_state.marker_count = count;
  const PlotRanges& r = plot_ranges;
  const int half_height = (plot_frame.frame_bottom - 5 - plot_frame.frame_top) / 2;
  for (int h = 1; h <= count; ++h) {
    const float p = positions[static_cast<std::size_t>(h - 1)];
    handle_positions.handle_x(c, h, k) = value_to_pixel(r.x_min, r.x_max, plot_frame.table_width, plot_frame.plot_right, p);
    int j = n;
    for (int i = 1; i <= n; ++i)
      if (spectrum_points.x(k, i) > p - r.x_step / 2.0f) {
        j = i;
        break;
      }
    const float curve = component_curves(j, k, c);
    const double background = model_value_cache.background_factor(k, j);
    const int y = row_of(static_cast<float>(curve - mean_background_level + background));
    int length = y - row_of(static_cast<float>(background));
    if ((length <= 0 && curve < background) || (length >= 0 && curve > background)) length = y > half_height ? 1 : -1;
    handle_positions.handle_y(c, h, k) = y;
    handle_positions.handle_length(c, h, k) = length;
  }
}

}  // namespace pelmar
