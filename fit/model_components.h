// The line part F of the spectrum model and its derivatives by every parameter, computed for a
// whole spectrum at its point 1 (a value pass or a derivative pass over the evaluation grid) and
// kept in the work matrix, from which every point then fetches its element.
#pragma once

#include "fit/paged_storage.h"

namespace pelmar {

// Columns of the work matrix besides the value column (1) and the derivative columns (2..NPAR+1),
// counted from matrix_columns = NPAR + 1.
inline int kernel_column(int matrix_columns) { return matrix_columns + 1; }
inline int slope_column(int matrix_columns) { return matrix_columns + 2; }
inline int absorber_column(int matrix_columns) { return matrix_columns + 3; }

// Returns F (mode 0) or ∂F/∂p_mode (mode >= 1) at point j of spectrum k.  Mode 0 at j = 1 first
// makes the value pass for spectrum k, mode 1 at j = 1 the derivative pass (preceded by a value
// pass when the latest one was for another spectrum or for other parameter values); any other
// call only fetches the element (row_offset + j, mode + 1).  `rows` and `columns` are matrix_rows
// and matrix_columns of the paging control; the storage must be open for them, else the result
// is 0.
double model_components(int mode, int j, int k, TransformWork& buffer, int rows, int columns);

// Places the phase kernel, as setup_model_grid tabulated it at the start of the buffer, into the
// kernel column of the work matrix (opened for the grid's dimensions, before the first pass).
void place_kernel_column(TransformWork& buffer);

// Forgets the latest value pass, so that the next derivative pass begins with one.
void forget_model_passes();

}  // namespace pelmar
