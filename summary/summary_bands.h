// The boundaries of the grey bands that group related rows of a summary table (separator_y): a
// band starts above a determining component, after the last component tied to one, and at the
// distribution component; none at all in a table without relations or distribution.
#pragma once

namespace pelmar {

// As the table opens (rows in their natural order).
void open_band_boundaries();

// After a change of relations: by display positions, from the order in force.
void rebuild_band_boundaries();

}  // namespace pelmar
