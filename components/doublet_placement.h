// The two clicks of a new doublet, one on each line peak.  The first click is remembered and sets
// the widths; the second sets what the dialog left empty: the positions (line 1 at the first
// click and line 2 at the second, or the centre at their mean and half the splitting at half
// their distance) and the intensities from the depth of the spectrum at the clicks (divided by
// the determining doublet's intensity when the new doublet's intensity is a ratio to it).
#pragma once

#include "components/component_placement.h"

namespace pelmar {

// Handles a left click at the pixel (x, y) for the doublet being placed in spectrum k:
// kClickPlaced after each of the two clicks (after the second the placement is to end).
int doublet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k);

}  // namespace pelmar
