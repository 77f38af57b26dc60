/*
 * Derives the summary table's geometry from the character width and line height. The cell layout
 * comes from table_layout, and the window size is kept divided by 2.25 and then multiplied back.
 * Each kind decides which of its columns are shown. Cells, number boxes and heads are placed by
 * 1-based position times pitch from the table origin.
 */
#include "summary/summary_layout.h"
#include "common/component_state.h"

namespace pelmar {

SummaryGeometry summary_geometry(int cw, int lh, int shown_columns, int rows) {
  SummaryGeometry g;
  g.cells = table_layout(cw, lh);
  // Width is 6.5 character widths of margin plus one pitch per shown column. Truncating after the
  // division means the width rebuilt below can fall a pixel or two short of that sum.
  g.template_cx = static_cast<int>((6.5 * cw + g.cells.column_pitch * shown_columns) / 2.25);
  g.template_cy = static_cast<int>((4.0 * lh + (rows + 2) * g.cells.row_pitch) / 2.25);
  g.window_width = static_cast<int>(g.template_cx * 2.25);
  g.window_height = static_cast<int>(g.template_cy * 2.25);
  return g;
}

// Example: a doublet with a ratio parameter but no intensity determiner. Column 3 stays 3, column
// 4 gives 0, and column 5 shifts to 4.
int shown_column(int kind, int j, bool intensity_determiner, bool doublet_ratio_present) {
  if (kind == kKindDoublet) {
    if ((j == 3 && !doublet_ratio_present) || (j == 4 && !intensity_determiner)) return 0;
    int s = j;
    if (j > 3 && !doublet_ratio_present) --s;
    if (j > 4 && !intensity_determiner) --s;
    return s;
  }
  if (j == 2 && !intensity_determiner) return 0;
  return j > 2 && !intensity_determiner ? j - 1 : j;
}

platform::Rect cell_rect(const TableLayout& l, int position, int shown) {
  const int x = (shown - 1) * l.column_pitch + l.table_left;
  const int y = (position - 1) * l.row_pitch + l.table_top;
  return {x, y, x + l.cell_width, y + l.cell_height};
}

platform::Rect number_box_rect(const TableLayout& l, int cw, int position) {
  const int x = static_cast<int>(1.1 * cw);
  const int y = (position - 1) * l.row_pitch + l.table_top;
  return {x, y, x + 3 * cw, y + l.cell_height};
}

platform::Rect head_rect(const TableLayout& l, int cw, int lh, int shown) {
  const int hw = 10 * cw;
  const int x = (shown - 1) * l.column_pitch + l.table_left + (l.cell_width - hw) / 2;
  return {x, lh / 2, x + hw, lh / 2 + 2 * lh};
}

}  // namespace pelmar
