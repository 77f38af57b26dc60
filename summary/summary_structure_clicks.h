// Links-mode presses that change a component's own structure rather than a relation between
// components: the sextet's quadrupole shift on or off, one width or two (with the components whose
// widths it determines), and the doublet's line-2 intensity (one intensity for both lines, two
// absolute intensities, or the line ratio turned into an absolute intensity).  Only the cells and
// the per-row values of the table change; applying the table rewrites the parameters.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

void quadrupole_click(platform::Dialog& d, int r);
void width_switch_click(platform::Dialog& d, int r);
void line2_click(platform::Dialog& d, int r);

}  // namespace pelmar
