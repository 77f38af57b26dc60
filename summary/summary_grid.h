// The controls of an open summary table: the value cells, the component-number boxes, the bands
// behind groups of related rows, and the colours of cells, boxes and heads (which component
// determines a relation, which values are derived, which parameters are free).
#pragma once

#include <string>

#include "platform/dialog.h"
#include "summary/summary_records.h"

namespace pelmar {

// A new control of the table with a fresh id; returns the id.
int make_table_control(platform::Dialog& d, platform::ControlKind kind, const std::string& text,
                       const platform::Rect& r, unsigned style);

// The cell of row i, column c at the row's display position: cell(c, i) := its id, negated for
// a read-only cell.  An existing cell of (c, i) is destroyed first.
void make_cell(platform::Dialog& d, int c, int i, CellStyle style, const std::string& text);
// Every value cell made again with its style and text for the mode now in force (links mode: the
// cells take no focus, a press reports itself).
void remake_cells_for_mode(platform::Dialog& d);
// The number box of display position q, showing the number of the row displayed there.
void make_number_box(platform::Dialog& d, int q);
// Destroys every number box and value cell.
void destroy_grid(platform::Dialog& d);

// The shown position of column c in the open table (0: not laid out).
int table_shown_column(int c);

// The band controls behind the rows, from separator_y and the choice mark (choice_row_y).
void make_bands(platform::Dialog& d);

// Colours of every cell, number box and head from the relations, free flags and bands.
void colour_table(platform::Dialog& d);

// The row and column of a cell control, false when the id is no value cell of the table.
bool find_cell(int id, int& row, int& column);

// Cell texts: F12.6, and the kind's pattern for positions (F12.6 in mm/s, F12.4 in channels).
std::string f12_6(float v);
std::string position_text(float v);

}  // namespace pelmar
