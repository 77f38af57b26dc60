// The geometry of a summary table from the main window's font metrics: pitches, cell size,
// margins and the window size the template keeps (divided by 2.25), worked out by hand.
#include "summary/summary_layout.h"

#include <gtest/gtest.h>

namespace pelmar {
namespace {

struct LayoutCase {
  int char_width, line_height, shown_columns, rows;
  int column_pitch, row_pitch, cell_width, cell_height, left, top;
  int template_cx, template_cy, window_width, window_height;
};

// cx = INT((6.5 cw + pitch shown) / 2.25), cy = INT((4 lh + (n + 2) row_pitch) / 2.25); the window
// is INT(cx 2.25) by INT(cy 2.25).
const LayoutCase kCases[] = {
    // 7, 16: pitch INT(79.8) + 8 = 87, row 24, cell INT(75.6) + 8 = 83 by 20, left INT(30.8),
    // top INT(46.4); cx INT((45.5 + 870) / 2.25) = 406, cy INT((64 + 120) / 2.25) = 81.
    {7, 16, 10, 3, 87, 24, 83, 20, 30, 46, 406, 81, 913, 182},
    // Nine columns and two sextets: cx INT((45.5 + 783) / 2.25) = 368, cy INT(160 / 2.25) = 71.
    {7, 16, 9, 2, 87, 24, 83, 20, 30, 46, 368, 71, 828, 159},
    // 6, 13: pitch INT(68.4) + 8 = 76, row 78/4 = 19, cell INT(64.8) + 8 = 72 by 65/4 = 16,
    // left INT(26.4) = 26, top INT(37.7) = 37; cx INT((39 + 304) / 2.25) = 152,
    // cy INT((52 + 3 * 19) / 2.25) = 48.
    {6, 13, 4, 1, 76, 19, 72, 16, 26, 37, 152, 48, 342, 108},
};

TEST(SummaryLayout, PitchesCellsMarginsAndWindowSizeFromTheFontMetrics) {
  for (const LayoutCase& c : kCases) {
    const SummaryGeometry g = summary_geometry(c.char_width, c.line_height, c.shown_columns, c.rows);
    SCOPED_TRACE(testing::Message() << c.char_width << "x" << c.line_height << " " << c.shown_columns
                                    << " columns " << c.rows << " rows");
    EXPECT_EQ(g.cells.column_pitch, c.column_pitch);
    EXPECT_EQ(g.cells.row_pitch, c.row_pitch);
    EXPECT_EQ(g.cells.cell_width, c.cell_width);
    EXPECT_EQ(g.cells.cell_height, c.cell_height);
    EXPECT_EQ(g.cells.table_left, c.left);
    EXPECT_EQ(g.cells.table_top, c.top);
    EXPECT_EQ(g.template_cx, c.template_cx);
    EXPECT_EQ(g.template_cy, c.template_cy);
    EXPECT_EQ(g.window_width, c.window_width);
    EXPECT_EQ(g.window_height, c.window_height);
  }
}

// Hidden columns close up: the shown position of every column of each kind.
TEST(SummaryLayout, ShownPositionsCloseUpOverHiddenColumns) {
  struct Case {
    int kind;
    bool determiner, ratio;
    int positions[11];   // columns 1..10 (index 0 unused)
  };
  const Case cases[] = {
      {1, true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, false, false, {0, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
      {2, true, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
      {2, false, true, {0, 1, 2, 3, 0, 4, 5, 6, 7, 8, 0}},
      {2, true, false, {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 0}},
      {2, false, false, {0, 1, 2, 0, 0, 3, 4, 5, 6, 7, 0}},
      {3, false, false, {0, 1, 0, 2, 3, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const int columns = c.kind == 1 ? 10 : c.kind == 2 ? 9 : 4;
    for (int j = 1; j <= columns; ++j)
      EXPECT_EQ(shown_column(c.kind, j, c.determiner, c.ratio), c.positions[j])
          << "kind " << c.kind << " column " << j << " determiner " << c.determiner << " ratio " << c.ratio;
  }
}

TEST(SummaryLayout, CellsBoxesAndHeadsStandAtTheirPositions) {
  const TableLayout l = summary_geometry(7, 16, 10, 3).cells;
  EXPECT_EQ(cell_rect(l, 2, 3), (platform::Rect{30 + 2 * 87, 46 + 24, 30 + 2 * 87 + 83, 46 + 24 + 20}));
  EXPECT_EQ(number_box_rect(l, 7, 3), (platform::Rect{7, 46 + 48, 7 + 21, 46 + 48 + 20}));
  // Head width 70 centred on the cell: x = 87 + 30 + (83 - 70) / 2, from line_height / 2, two lines high.
  EXPECT_EQ(head_rect(l, 7, 16, 2), (platform::Rect{123, 8, 193, 40}));
}

}  // namespace
}  // namespace pelmar
