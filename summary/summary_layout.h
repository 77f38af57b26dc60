// The geometry of a summary table from the main window's font metrics: the cell size and
// pitches, the size of the window (the template keeps it divided by 2.25, the opening multiplies
// it back), the shown position of each column and the places of the buttons, heads, number boxes
// and cells.  All in pixels; real factors are truncated toward zero.
#pragma once

#include "components/determining_table.h"
#include "platform/geometry.h"

namespace pelmar {

struct SummaryGeometry {
  TableLayout cells;        // cell_width, cell_height, column_pitch, row_pitch, left, top
  int template_cx = 0;      // the window size / 2.25, as the template holds it
  int template_cy = 0;
  int window_width = 0;     // the size the opening gives the window
  int window_height = 0;
};

// rows: the components of the kind; shown_columns: the columns laid out.
SummaryGeometry summary_geometry(int char_width, int line_height, int shown_columns, int rows);

// The shown position of column j (1-based) of a kind, or 0 when the column is not laid out:
// column 2 of sextets and singlets without an intensity determiner; column 3 of doublets without a
// ratio parameter, column 4 without an intensity determiner.
int shown_column(int kind, int j, bool intensity_determiner, bool doublet_ratio_present);

// The rectangle of a value cell at display position `position` and shown column `shown`; of the
// number box at a display position; of the head of shown column `shown` (head width hw).
platform::Rect cell_rect(const TableLayout& l, int position, int shown);
platform::Rect number_box_rect(const TableLayout& l, int char_width, int position);
platform::Rect head_rect(const TableLayout& l, int char_width, int line_height, int shown);

}  // namespace pelmar
