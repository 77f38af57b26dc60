/*
 * Computes summary_table.separator_y, the y coordinates where the grey bands of related rows
 * start. open_band_boundaries walks rows in stored order, while rebuild_band_boundaries walks
 * display positions by inverting new_component_number. Both test each row's intensity, width and
 * (outside singlet tables) ratio relation entries and the distribution component, and store each
 * start as the row's top minus 2. close_bands then adds the bottom of the last row and a 0 that
 * ends the list. The inputs are read from determining_list, distribution_fields, component_flags
 * and component_counts, and only separator_y is written.
 */
#include "summary/summary_bands.h"

#include "common/model_records.h"
#include "components/component_records.h"
#include "model/model_columns.h"
#include "summary/summary_records.h"

namespace pelmar {

namespace {

SummaryTable& t() { return summary_table; }

// The kind has any relation or distribution at all.
bool any_relation_or_distribution() {
  // Only entry 1 of each determining list is looked at, and a positive value there counts as a
  // relation. Ratio lists and distributions belong only to sextet and doublet tables, so a singlet
  // table returns true only through the intensity or width list.
  const int kind = t().kind;
  const DeterminingList& l = determining_list;
  if (l.intensity_determining_list(1, kind) > 0 || l.width_determining_list(1, kind) > 0) return true;
  if (kind == kKindSextet) return l.sextet_ratio_determining_list(1) > 0 || distribution_fields.distribution_sextet > 0;
  if (kind == kKindDoublet) return l.doublet_ratio_determining_list(1) > 0 || distribution_fields.distribution_doublet > 0;
  return false;
}

// A sextet table gets the distribution sextet number as it is. A doublet table turns the global
// component number into a doublet row by taking off the sextet count, e.g. distribution_doublet 7
// with 4 sextets gives row 3. 0 means no distribution row.
int distribution_component() {
  if (t().kind == kKindSextet) return distribution_fields.distribution_sextet;
  if (t().kind == kKindDoublet && distribution_fields.distribution_doublet > 0)
    return distribution_fields.distribution_doublet - component_counts.sextets();
  return 0;
}

// A relation starts a band at row i: i determines, or i is free after a tied row p.
bool starts(int entry, int previous, bool common_mode) {
  // A negative entry marks a determining row, but it starts no band when the relation is in common
  // mode. A free row (0) right after a tied row (positive) starts a band after the tied group,
  // e.g. previous 2 and entry 0 gives true.
  return (entry < 0 && !common_mode) || (entry == 0 && previous > 0);
}

void close_bands(int m) {
  SummaryTable& s = t();
  if (m > 0) {
    // Entry m + 1 is the bottom of the last row, e.g. 5 rows, pitch 20 and top 30 give 128. The 0
    // at m + 2 ends the list that make_bands and colour_table walk. With no start, entry 1 is 0
    // and no band is drawn.
    s.separator_y(m + 1) = s.rows * s.layout.row_pitch + s.layout.table_top - 2;
    s.separator_y(m + 2) = 0;
  } else {
    s.separator_y(1) = 0;
  }
}

}  // namespace

void open_band_boundaries() {
  SummaryTable& s = t();
  const int kind = s.kind;
  const bool ratio_common = component_flags.ratio_link_mode;
  const bool width_common = component_flags.width_link_mode;
  const int dist = distribution_component();
  s.separator_y.fill(0);
  int m = 0;
  for (int i = 1; i <= s.rows; ++i) {
    // Until the first band starts, any relation or distribution in the table makes the current row
    // start one, so row 1 opens the first band.
    bool add = m == 0 && any_relation_or_distribution();
    // The entries of row 0 are never used and stay 0.
    if (kind != kKindSinglet) {
      const int r = ratio_ref(i), rp = ratio_ref(i - 1);
      add = add || r < 0 || (r == 0 && !ratio_common && rp != 0);
    }
    const int w = width_ref(i), wp = width_ref(i - 1);
    add = add || w < 0 || (w == 0 && !width_common && wp != 0);
    const int in = intensity_ref(i), ip = intensity_ref(i - 1);
    add = add || in < 0 || (in == 0 && ip != 0);
    // Only dist > 1 needs this test: any distribution already makes any_relation_or_distribution
    // true, so row 1 starts a band anyway.
    add = add || (kind != kKindSinglet && dist > 1 && i == dist);
    // The pre-increment keeps separator_y 1-based, e.g. the first start at row 3 with pitch 20 and
    // top 30 stores 68 in entry 1.
    if (add) s.separator_y(++m) = (i - 1) * s.layout.row_pitch + s.layout.table_top - 2;
  }
  close_bands(m);
}

void rebuild_band_boundaries() {
  SummaryTable& s = t();
  const int kind = s.kind;
  const bool ratio_common = component_flags.ratio_link_mode;
  const bool width_common = component_flags.width_link_mode;
  const int dist = distribution_component();
  // The row shown at each display position.
  Array1<int, kSummaryRows + 1> shown_row;
  for (int i = 1; i <= s.rows; ++i) {
    const int q = s.new_component_number(i);
    if (q >= 1 && q <= s.rows) shown_row(q) = i;
  }
  s.separator_y.fill(0);
  int m = 0;
  for (int q = 1; q <= s.rows; ++q) {
    const int i = shown_row(q);
    if (i == 0) continue;
    bool add = false;
    if (q == 1) {
      // Nothing is shown above position 1, so only the determining (negative) tests apply here,
      // plus the table-wide relation test and the distribution row.
      add = any_relation_or_distribution() || intensity_ref(i) < 0 || (kind != kKindSinglet && ratio_ref(i) < 0 && !ratio_common) ||
            (width_ref(i) < 0 && !width_common) || (kind != kKindSinglet && i == dist);
    } else {
      const int p = shown_row(q - 1);
      add = starts(intensity_ref(i), intensity_ref(p), false) || starts(width_ref(i), width_ref(p), width_common) ||
            (kind != kKindSinglet && starts(ratio_ref(i), ratio_ref(p), ratio_common)) || (kind != kKindSinglet && i == dist);
    }
    // The y comes from the display position q, not the stored row i, so the bands follow the order
    // on screen.
    if (add) s.separator_y(++m) = (q - 1) * s.layout.row_pitch + s.layout.table_top - 2;
  }
  close_bands(m);
}

}  // namespace pelmar
