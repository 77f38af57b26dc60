// The areas of the compiled lines of a spectrum and of its component kinds, with their
// derivatives by the parameters: the line records are evaluated from the byte code, the area of
// a line is its Lorentzian Fourier factor at frequency 0 (times the distribution factor for a
// line with a distribution), and the chain rule through the byte code gives the derivatives.
#pragma once

#include <vector>

#include "common/compiled_model.h"
#include "common/fixed_array.h"

namespace pelmar {

inline constexpr int kAreasOk = 0;
inline constexpr int kAreasBadModel = 1;   // the compiled model or its line layout is unusable

// The byte-code positions [first, end) of the terms of one compiled line.
struct LineCodeRange {
  int first = 0;
  int end = 0;
};
using LineCodeRanges = Array1<LineCodeRange, kMaxLines>;

// The parameter slots of the terms of a line, in byte-code order.
std::vector<int> line_term_slots(const LineCodeRange& range);

// The number of component kinds of the model and the rows of kind K (lines per component times
// components), 0 for a kind outside 1..26.
int kind_count();
int kind_rows(int kind);

// True when the background parameters, n, the line counts of the compiled model and the line
// layout of the kinds fit their tables: 1 <= b <= n <= 205, every kind 1..35 lines per
// component, all rows within the compiled lines.
bool areas_computable(int n);

// Rebuilds the line records and segment values of every compiled line (discrete lines first,
// then those with a distribution) from the fitted values of spectrum k, as the model evaluation
// does, and puts each line's area into line_param_table(L, b) and its derivatives by the record
// entries into line_derivative(L, 1..4) of the compiled model.  With derivatives, columns
// b+1..n of line_param_table get the derivatives of the area by the parameters, from each
// parameter's derivative lists.  ranges receives the byte-code range of each line.  Returns
// kAreasBadModel (nothing changed) when !areas_computable(n) or the byte code ends early.
int compute_line_areas(int n, int k, bool with_derivatives, LineCodeRanges& ranges);

// Adds the line areas of every kind's rows into pattern_param_sum(K, b..n).
void sum_kind_areas(int n);

}  // namespace pelmar
