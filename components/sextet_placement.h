// The three clicks of a new sextet: one outer line, the other outer line, then line 2 or 5.  The
// first click is remembered and sets the widths; the second sets what the dialog left empty of
// the isomer shift (the mean of the outer lines), the magnetic splitting (from their distance)
// and the intensity (from the depth of the spectrum at both, divided by the determining sextet's
// intensity when the new sextet's intensity is a ratio to it); the third sets the quadrupole shift
// from the place of line 2 or 5 and moves the isomer shift so that the outer lines stay where
// they were clicked.
#pragma once

#include "components/component_placement.h"

namespace pelmar {

// The distance of the outer lines (1 and 6) and of lines 2 and 5 from the centre per unit of the
// magnetic splitting, by isotope.
struct SextetLineFactors {
  double outer = 0.0;
  double middle = 0.0;
};
SextetLineFactors sextet_line_factors(bool fe57);

// Handles a left click at the pixel (x, y) for the sextet being placed in spectrum k:
// kClickPlaced after each of the three clicks (after the third the placement is to end).
int sextet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k);

}  // namespace pelmar
