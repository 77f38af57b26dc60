/*
 * Each press handler first checks the column's link flag and the state of the pressed row's cells,
 * and otherwise returns untouched. It then remakes the cells of row r, and of the rows that follow
 * it in the relation, with make_cell. It sets cell_free from whether the working copy's parameter
 * has a nonzero error. Finally it recolours the table and calls lock_after with the column it
 * worked on. Sextet columns: 4 is the quadrupole shift and 8 and 9 the widths. Doublet columns: 1
 * and 2 are the line intensities, 3 the line ratio, and 7 and 8 the widths.
 */
#include "summary/summary_structure_clicks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/component_state.h"
#include "common/model_records.h"
#include "spectra/file_utils.h"
#include "summary/summary_columns.h"
#include "summary/summary_grid.h"
#include "summary/summary_links.h"
#include "summary/summary_records.h"
#include "summary/summary_tables.h"
#include "summary/summary_values.h"

namespace pelmar {

namespace {

using platform::Dialog;

SummaryTable& t() { return summary_table; }

// The number a cell shows (0 when it shows none).
float shown_number(const Dialog& d, int c, int i) {
  // A negative id marks a read-only cell, so the window is found by its absolute value.
  const int h = t().cell(c, i);
  if (h == 0) return 0.0f;
  std::string text = d.item_text(std::abs(h), 13);
  int used = static_cast<int>(text.size());
  float v = 0.0f;
  // Text that fails to parse or gives an infinite or NaN value reads as 0.
  const int status = parse_real_field(text, used, v);
  return status == 0 && std::isfinite(v) ? v : 0.0f;
}

}  // namespace

void quadrupole_click(Dialog& d, int r) {
  SummaryTable& s = t();
  if (!s.link_column_quadrupole) return;
  // A positive id is an editable cell, so the press turns the shift off (a read-only zero);
  // otherwise it turns it on from the component's own parameter.
  if (s.cell(4, r) > 0) {
    make_cell(d, 4, r, CellStyle::kReadOnly, f12_6(0.0f));
  } else {
    const int q = scan_view_slot("P01S", "Q", r);
    // The cell shows twice the stored value: a stored 0.15 shows as 0.3.
    make_cell(d, 4, r, CellStyle::kEditable, f12_6(q > 0 ? 2.0f * summary_view.view_value(q) : 0.0f));
    s.cell_free(4, r) = q > 0 && summary_view.view_error(q) != 0.0f ? 1 : 0;
  }
  colour_table(d);
  lock_after(d, 4);
}

void width_switch_click(Dialog& d, int r) {
  SummaryTable& s = t();
  const int kind = s.kind;
  const int c1 = kind == kKindSextet ? 8 : 7, c2 = kind == kKindSextet ? 9 : 8;
  if (!s.link_column_width2) return;
  // Sextets ignore a row whose width is tied to another row; doublets and singlets ignore a row
  // whose first width cell is read-only or absent.
  if (kind == kKindSextet ? relation_entry(Relation::kWidth, r) > 0 : s.cell(c1, r) <= 0) return;
  if (s.cell(c2, r) == 0) return;
  // An editable second width cell means the row has two widths now, so the press joins them.
  const bool two = s.cell(c2, r) > 0;
  const char k = kind == kKindSextet ? 'S' : 'D';
  const int w = scan_view_slot(std::string("S01").append(1, k).c_str(), "IJSTNO", r);
  const int w2 = scan_view_slot(std::string("S02").append(1, k).c_str(), "IJNO", r);
  if (two) {
    // One width: the mean of the two, as shown and as applied.
    s.row_width(r) = merged(s.row_width(r), s.row_width2(r));
    s.row_width2(r) = RowValue{};
  } else {
    // Two widths: the component's own parameters again where it has them.
    if (w > 0) s.row_width(r) = quad_of(w);
    // Without a second width parameter, the second width starts equal to the first.
    s.row_width2(r) = w2 > 0 ? quad_of(w2) : s.row_width(r);
  }
  // Rows whose width is determined by r copy its values and get read-only cells; r itself keeps
  // editable cells.
  for (int x = s.block_first; x <= s.block_last; ++x) {
    if (x != r && relation_entry(Relation::kWidth, x) != r) continue;
    if (x != r) {
      s.row_width(x) = s.row_width(r);
      s.row_width2(x) = s.row_width2(r);
    }
    const std::string a = f12_6(s.row_width(r).value);
    make_cell(d, c1, x, x == r ? CellStyle::kEditable : CellStyle::kReadOnly, a);
    if (two) {
      make_cell(d, c2, x, CellStyle::kReadOnly, a);
    } else {
      make_cell(d, c2, x, x == r ? CellStyle::kEditable : CellStyle::kReadOnly, f12_6(s.row_width2(r).value));
      if (x == r) s.cell_free(c2, r) = s.row_width2(r).error != 0.0f ? 1 : 0;
    }
  }
  colour_table(d);
  lock_after(d, c2);
}

void line2_click(Dialog& d, int r) {
  SummaryTable& s = t();
  const int ns = component_counts.sextets();
  const int first_width = determining_list.width_determining_list(1, 2);
  // Only for a row whose intensity cell is editable, and only when the kind's first width
  // determiner is unset or is doublet 1 (global number minus sextets below 2).
  if (!s.link_column_line2 || (first_width != 0 && first_width - ns >= 2) || s.cell(1, r) <= 0) return;
  const int i1 = scan_view_slot("HI1D", "NOST", r);
  const int i2 = scan_view_slot("HI2D", "NO", r);
  const int rp = scan_view_slot("HP2D", "NO", r);
  // Without its own parameter, the value comes from what the cell shows.
  const float v1 = i1 > 0 ? summary_view.view_value(i1) : shown_number(d, 1, r);
  std::string text = d.item_text(std::abs(s.cell(2, r)), 14);
  CellStyle style = CellStyle::kReadOnly;
  // Followers are the later rows whose intensity is determined by r.
  auto follow = [&](int x) { return x > r && relation_entry(Relation::kIntensity, x) == r; };
  if (s.cell(2, r) > 0) {
    // One intensity for both lines: the mean of what the two lines show.
    const float v2 = i2 > 0 ? summary_view.view_value(i2) : shown_number(d, 2, r);
    // E.g. lines showing 10 and 6 give 8 for both.
    const float m = (v1 + v2) * 0.5f;
    s.cell_free(2, r) = i2 > 0 && summary_view.view_error(i2) != 0.0f ? 1 : 0;
    make_cell(d, 1, r, CellStyle::kEditable, f12_6(m));
    text = f12_6(m);
    for (int x = 1; x <= s.rows; ++x) {
      if (!follow(x)) continue;
      const float mx = (shown_number(d, 1, x) + shown_number(d, 2, x)) * 0.5f;
      make_cell(d, 1, x, CellStyle::kReadOnly, f12_6(mx));
      make_cell(d, 2, x, CellStyle::kReadOnly, f12_6(mx));
    }
  } else if (s.cell(3, r) <= 0 || relation_entry(Relation::kRatio, r) != 0) {
    // Two absolute line intensities.
    if (i2 > 0) {
      make_cell(d, 1, r, CellStyle::kEditable, f12_6(v1));
      for (int x = 1; x <= s.rows; ++x) {
        if (!follow(x)) continue;
        make_cell(d, 1, x, CellStyle::kReadOnly, f12_6(s.row_intensity(x)));
        make_cell(d, 2, x, CellStyle::kReadOnly,
                  f12_6(s.row_intensity2(x) > 0.0f ? s.row_intensity2(x) : s.row_intensity(x)));
      }
    }
    const int own = i2 > 0 ? i2 : i1;
    text = f12_6(i2 > 0 ? summary_view.view_value(i2) : v1);
    s.cell_free(2, r) = own > 0 && summary_view.view_error(own) != 0.0f ? 1 : 0;
    style = CellStyle::kEditable;
  } else {
    // The line ratio becomes the absolute intensity of line 2.
    const float ratio = rp > 0 ? summary_view.view_value(rp) : shown_number(d, 3, r);
    text = f12_6(ratio * v1);
    s.cell_free(2, r) = (rp > 0 && summary_view.view_error(rp) != 0.0f) || (i1 > 0 && summary_view.view_error(i1) != 0.0f);
    style = CellStyle::kEditable;
    d.remove_control(std::abs(s.cell(3, r)));
    s.cell(3, r) = 0;
    int left = 0;
    for (int x = 1; x <= s.rows; ++x)
      if (s.cell(3, x) > 0) ++left;
    // When no row keeps an editable ratio cell, the ratio column is dropped: the table is laid out
    // again and the cells are remade for the mode.
    if (left == 0) {
      s.doublet_ratio_present = false;
      s.first_editable_ratio_row = 0;
      relayout_summary_table(d);
      remake_cells_for_mode(d);
    }
  }
  // The row's second cell is made last, after any relayout, so it lands in the new geometry.
  make_cell(d, 2, r, style, text);
  colour_table(d);
  lock_after(d, 2);
}

}  // namespace pelmar
