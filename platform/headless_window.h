// The main window's surface without a display: invalidated regions are collected and painted
// into a recording surface when an update is asked for, as a window would paint them, so that
// the painters run and can be checked with no display.
#pragma once

#include "platform/geometry.h"
#include "platform/recording_canvas.h"

namespace pelmar::platform {

// The surface the headless window paints into; tests read and clear it.
RecordingCanvas& headless_surface();

// Adds a rectangle (nullptr: the whole client area) to the region to paint.
void headless_invalidate(const Rect* rect);
// Paints the collected region, if any: erases it to white, limits drawing to it and calls the
// window procedure's paint.
void headless_update();
// Forgets the collected region and the recorded operations.
void headless_reset();

}  // namespace pelmar::platform
