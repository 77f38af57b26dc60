// Rebuilding the grid of an open summary table after its relations or its display order changed:
// every number box and value cell is destroyed and made again from the relations, the row values
// the table keeps and the working copy, with the bands and (when no determiner is being worked
// on) the natural order of the rows.  Heads and buttons stay.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

void rebuild_summary_grid(platform::Dialog& d);

}  // namespace pelmar
