// The steps of the model passes that evaluate the continuous lines: their Fourier transform,
// summed over the aliases of each frequency, weighted by the phase kernel and transformed back to
// the grid, for the value and for every derivative column of the work matrix.
#pragma once

#include "fit/evaluation_grid.h"
#include "fit/line_request.h"
#include "fit/paged_storage.h"

namespace pelmar {

// Value column (1) ← the continuous lines on the grid: rows 1..Lc, and row Lc + 1 = row 1 (the
// periodic continuation the later velocity-space steps read).  Lc is the fine length L in model
// class 1 (no aliases: the fine grid covers the band) and the coarse length M in classes 3 and 4.
// `request` is the integrand's request of the pass; its refresh flag is honoured.  `rows` is
// matrix_rows (Lc + 2) and `npar` the parameter count of the open work matrix.  The grid lies on
// `axis`, the velocity axis of the spectrum evaluated.
void continuous_value_step(TransformWork& buffer, int rows, int npar, LineRequest& request, const GridAxis& axis);

// Derivative columns 2..npar + 1 ← the derivatives of the continuous lines by slots 1..npar on the
// grid, rows 1..Lc + 1 as in the value step.  Uses the line records of the latest value step.
void continuous_derivative_step(TransformWork& buffer, int rows, int npar, LineRequest& request,
                                const GridAxis& axis);

}  // namespace pelmar
