// The columns of the three kinds of summary table as a table opens: the heads, and for each row
// the parameter behind each cell, the value shown (a tied row shows its absolute intensity and
// its determiner's ratios and widths), whether the cell is editable, read-only, a blank label or
// absent, and the per-row values the relation handlers keep.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace pelmar {

// The head of column j of the table's kind, with its variants.
std::string column_head(int kind, int j);

// Whether the sextet table shows the hyperfine induction in tesla: on a velocity scale, unless
// the user switched the column to mm/s.
bool splitting_shown_in_tesla();

// The cells of row i as the table opens (row values, cell styles, texts, free flags), and the
// snapshot of its relation columns.
void open_row_cells(platform::Dialog& d, int i);

// The value, error entry and bounds of a slot of the working copy (zeros for slot 0).
float view_value_of(int slot);
bool view_free(int slot);

// The slot among the component parameters of the working copy whose name has the code, a mode
// letter among `modes` and the number (the last match); 0 when none.
int scan_view_slot(const char* code, const char* modes, int number);

// The slot when it holds a parameter of component `number` of the kind with the code ("H?1S"
// stands for HI1S and HR1S), else 0: the lookups keep the entry of the component looked up
// before when this one lacks the parameter.
int own_slot(int slot, const char* code, int number);

// The relation columns of a kind (those the snapshot keeps), ended by 0.
const int* relation_columns(int kind);

}  // namespace pelmar
