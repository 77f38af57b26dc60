/*
 * From the fitted values of one spectrum, computes each component's share of the area within its
 * kind and within the whole spectrum. It clears result_work, fills it through compute_line_areas
 * and sum_kind_areas, and then reads per-line areas and kind sums from column b, the background
 * parameter count. The shares go into component_area_shares and the kind totals into
 * kind_area_total.
 */
#include "results/area_fractions.h"

#include "common/fit_control.h"
#include "common/model_lines.h"
#include "fit/single_precision.h"
#include "results/line_areas.h"
#include "results/result_work.h"

namespace pelmar {

ComponentAreaShares component_area_shares;
Array1<float, kMaxComponentKinds> kind_area_total;

namespace {

// A zero whole gives 0 instead of dividing; the quotient is rounded to single precision.
float share(double part, double whole) { return whole == 0.0 ? 0.0f : to_single(part / whole); }

// The global number of component c of a kind, 0 for a kind that gets no share.
int global_number(int lines, int c) {
  // With 4 sextets and 3 doublets, doublet 2 gets 4 + 2 = 6 and singlet 1 gets 4 + 3 + 1 = 8.
  const ComponentCounts& counts = component_counts;
  switch (lines) {
    case 6: return c;
    case 2: return counts.component_counts(1) + c;
    case 1: return counts.component_counts(1) + counts.component_counts(2) + c;
    default: return 0;
  }
}

}  // namespace

void compute_area_fractions(int k) {
  kind_area_total.fill(0.0f);
  clear_result_work();
  const int n = fit_control.param_count;
  LineCodeRanges ranges;
  if (compute_line_areas(n, k, false, ranges) != kAreasOk) return;
  sum_kind_areas(background_model.background_param_count);
  const int b = background_model.background_param_count;

  double total = 0.0;
  for (int kind = 1; kind <= kind_count(); ++kind) {
    if (kind_rows(kind) < 1) continue;
    kind_area_total(kind) = result_work.pattern_param_sum(kind, b);
    total += kind_area_total(kind);
  }

  // row walks the model rows of all kinds in order, lines rows per component. It is advanced
  // before the range check on g, so a skipped component still moves past its rows.
  int row = 0;
  for (int kind = 1; kind <= kind_count(); ++kind) {
    const int lines = model_lines.lines_per_kind(kind);
    const int count = component_counts.component_counts(kind);
    for (int c = 1; c <= count; ++c) {
      double area = 0.0;
      for (int q = 1; q <= lines; ++q) {
        const int l = model_lines.row_to_line(row + q);
        // Row entries that map outside the compiled model's lines add nothing to the area.
        if (l >= 1 && l <= compiled_model.line_count) area += result_work.line_param_table(l, b);
      }
      row += lines;
      const int g = global_number(lines, c);
      if (g < 1 || g > kMaxGlobalComponents) continue;
      component_area_shares.share_in_kind(g) = share(area, kind_area_total(kind));
      component_area_shares.share_in_spectrum(g) = share(area, total);
    }
  }
}

}  // namespace pelmar
