// Zooming into the spectrum graph outside component mode: the user presses inside the graph,
// drags a rubber rectangle and lets go; the rectangle becomes the graph's new x and y ranges.
// The rectangle is drawn over a saved copy of the window area under it, so that moving it needs
// no repaint of the graph.
#pragma once

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace pelmar {

struct ZoomRectangle {
  int zoom_anchor_x = 0;   // the press pixel
  int zoom_anchor_y = 0;
  int zoom_corner_x = 0;   // the opposite corner
  int zoom_corner_y = 0;
  bool zoom_saved = false;   // the rubber rectangle is live over a saved area
  platform::SavedPixels saved;
  bool operator==(const ZoomRectangle&) const = default;
};

extern ZoomRectangle zoom_rectangle;

// A press strictly between map_top and map_bottom − 5 starts the rubber rectangle.
void start_zoom(platform::Point at);

// A pointer move while the rectangle is live: the corner follows, kept inside the graph.
void stretch_zoom(platform::Point at);

// The release: the rectangle disappears; when it has width and height the ranges become its
// data values, Basic Graph (145) is enabled and the graph repainted.
void end_zoom();

// The rubber rectangle dropped without zooming (a press in component mode).
void drop_zoom();

// Basic Graph (145): the whole spectrum again, data and fit, outside component mode.
void basic_graph();

}  // namespace pelmar
