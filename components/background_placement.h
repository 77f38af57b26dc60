// Placing the background with the mouse: the Background command before a model exists has named
// the background parameters of the chosen shape and left one click (two for the shapes with a
// level of their own on each half of the spectrum) on the background level of the plotted
// spectrum.  The clicked levels become the background parameters of the new model, every one of
// them free; the placement then ends as a component's does (the parameter file is written and
// Zero recompiles).
#pragma once

#include "components/component_placement.h"

namespace pelmar {

// Handles a left click at the pixel (x, y) for the background of spectrum k: kClickPlaced when
// the click was taken (after the last one the background parameters are set and free).
int background_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k);

}  // namespace pelmar
