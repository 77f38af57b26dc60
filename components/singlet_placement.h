// The click of a new singlet: its x becomes the position and the relative depth of the spectrum
// at the clicked point the intensity (as a ratio to the determining singlet's intensity when the
// singlet is tied to one).
#pragma once

#include "components/component_placement.h"

namespace pelmar {

// Handles a left click at the pixel (x, y) for the singlet being placed in spectrum k:
// kClickPlaced when the values are set (the placement is then to end).
int singlet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k);

}  // namespace pelmar
