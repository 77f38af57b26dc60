/*
 * Builds the subspectrum of each component and the positions of its drag handles from the fitted
 * parameters. selected_line_part zeroes every component's intensity parameters in spectrum k's
 * values, copies back those of the selected components from a saved set, and evaluates the model's
 * line part at each fit point from the paged work storage. component_line_part selects one
 * component for it, and compute_component_curve turns the result into a curve in component_curves
 * scaled by mean_background_level. component_handle_values reads shift, splitting and position
 * parameters by the component's kind.
 */
#include "results/component_subspectra.h"

#include <algorithm>
#include <vector>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_components.h"
#include "fit/paged_storage.h"
#include "fit/single_precision.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

ComponentCurves component_curves;
float mean_background_level = 0.0f;

namespace {

// A slot of 0 or out of range reads as 0, so a missing parameter puts its handle term at zero.
float value_of(int slot, int k) { return slot >= 1 && slot <= kMaxSlots ? parameter_table.values(slot, k) : 0.0f; }

// The slot of the parameter that gives the intensity of line `line` of component c, 0 when none.
int intensity_slot(int c, int line) {
  if (c < 1 || c > kMaxKindComponents) return 0;
  const int column = line_intensity_column(line, c);
  if (column < 1) return 0;
  // The parameter slot is the background parameter count plus the model column; 3 background
  // parameters and column 7 give slot 10.
  const int slot = background_model.background_param_count + column;
  return slot >= 1 && slot <= kMaxSlots ? slot : 0;
}

}  // namespace

void selected_line_part(int k, const std::vector<bool>& selected, const ParameterValues& saved,
                        std::vector<double>& f) {
  f.clear();
  if (k < 1 || k > kMaxSpectra) return;
  // The count is capped so intensity_slot is never asked beyond the relation tables.
  const int total = std::min(component_counts.sextets() + component_counts.doublets() + component_counts.singlets(),
                             kMaxKindComponents);
  // Every component is silenced first, so only the selected ones are restored afterwards.
  for (int other = 1; other <= total; ++other)
    for (int line = 1; line <= kIntensityLines; ++line)
      if (const int slot = intensity_slot(other, line)) parameter_table.values(slot, k) = 0.0f;
  // Index 0 of selected is unused; a vector of 298 entries covers components 1..297, still capped
  // at kMaxKindComponents.
  const int last = std::min(static_cast<int>(selected.size()) - 1, kMaxKindComponents);
  for (int c = 1; c <= last; ++c) {
    if (!selected[static_cast<std::size_t>(c)]) continue;
    for (int line = 1; line <= kIntensityLines; ++line)
      if (const int slot = intensity_slot(c, line)) parameter_table.values(slot, k) = saved(slot);
  }

  const PagingControl& pc = paging_control;
  // There is one value per fit point, point j at index j − 1.
  f.resize(static_cast<std::size_t>(fit_control.points()));
  for (int j = 1; j <= fit_control.points(); ++j)
    f[static_cast<std::size_t>(j - 1)] = model_components(0, j, k, transform_work, pc.matrix_rows, pc.matrix_columns);
}

void component_line_part(int k, int c, const ParameterValues& saved, std::vector<double>& f) {
  f.clear();
  if (c < 1 || c > kMaxComponentCurves) return;
  // One extra entry lets the global component number index the vector directly.
  std::vector<bool> selected(static_cast<std::size_t>(kMaxComponentCurves) + 1, false);
  selected[static_cast<std::size_t>(c)] = true;
  selected_line_part(k, selected, saved, f);
}

void compute_component_curve(int k, int c, const ParameterValues& saved) {
  std::vector<double> f;
  component_line_part(k, c, saved, f);
  for (std::size_t j = 0; j < f.size(); ++j)
    component_curves(static_cast<int>(j) + 1, k, c) = to_single(mean_background_level * (1.0 - f[j]));
}

int component_handle_values(int k, int c, std::array<float, 5>& p) {
  const int sextets = component_counts.sextets();
  const int doublets = component_counts.doublets();
  const ComponentSlots& s = component_slots;
  // Global numbers run sextets first, then doublets, then singlets; with 2 sextets and 3 doublets,
  // c = 4 is a doublet and c = 6 a singlet.
  if (c <= sextets) {
    find_sextet_params(c);
    // The positions are formed in double precision and kept within the float range, as the
    // coordinate conversions keep pixels within theirs: any parameter value gives a handle.
    const double shift = value_of(s.sextet_shift_slot, k);
    const double h = value_of(s.sextet_splitting_slot, k);
    // A sextet without a quadrupole parameter gets q = 0.
    const double q = s.sextet_quadrupole_slot != 0 ? value_of(s.sextet_quadrupole_slot, k) : 0.0f;
    const bool fe57 = state_flags.isotope_fe57;
    const double outer = fe57 ? kSextetOuterFactorFe57 : kSextetOuterFactorSn119;
    const double middle = fe57 ? kSextetMiddleFactorFe57 : kSextetMiddleFactorSn119;
    // The order is outer lines shifted by +q, middle lines by −q, then the centre; for Fe57 with
    // shift 0, h 10 and q 0 this gives −13.5667, 13.5667, −7.8556, 7.8556, 0.
    p = {to_single(shift - outer * h + q), to_single(shift + outer * h + q),
         to_single(shift - middle * h - q), to_single(shift + middle * h - q), to_single(shift)};
    return 5;
  }
  if (c <= sextets + doublets) {
    find_doublet_params(c);
    const double a = value_of(s.doublet_position_slot, k);
    const double b = value_of(s.doublet_second_position_slot, k);
    // With the flag, a and b are the two line positions and the third handle is their midpoint.
    // Otherwise a is the centre and b the distance to each line, so a 0.3 and b 0.5 give −0.2,
    // 0.8, 0.3.
    if (state_flags.doublet_positions_by_line_flag)
      p = {to_single(a), to_single(b), to_single((a + b) / 2.0), 0.0f, 0.0f};
    else
      p = {to_single(a - b), to_single(a + b), to_single(a), 0.0f, 0.0f};
    return 3;
  }
  // Any number past the sextets and doublets is treated as a singlet, with one handle at its
  // position.
  find_singlet_params(c);
  p = {value_of(s.singlet_position_slot, k), 0.0f, 0.0f, 0.0f, 0.0f};
  return 1;
}

}  // namespace pelmar
