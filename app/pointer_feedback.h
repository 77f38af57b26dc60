// What the pointer shows while it moves over the main window: its shape (the arrow over the
// parameter-table column, the shape in use over the graph) and the data coordinates under it,
// written in blue at the bottom left of the window.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace pelmar {

// How the coordinates text is laid out, by the x axis of the graph and the mode.
enum class CoordinateLayout {
  Velocity,          // x in mm/s, y a relative depth or a count
  ChannelCounts,     // channels and counts, experiment-only mode
  ChannelCalibration,   // channels of a calibration spectrum (two integer digits of y)
  Channel,           // channels with a model
};

// The coordinates text for the values x and y: for instance "-12.345,   0.0500  " (velocity),
// "  512,    12345 " (channels and counts).  Fractions never reach .999 + 0.0005 (x) or
// .9999 + 0.00005 (y) on the velocity axis; integers too wide for their field are asterisks.
std::string coordinates_text(CoordinateLayout layout, float x, float y);

// The pointer shape by the pointer's side of plot_left: the arrow over the parameter-table
// column (the shape it replaces kept to come back), the kept shape over the graph.
void follow_pointer_side(platform::Point at);

// The values under the pointer and their text, drawn over whatever stands at the status line,
// when the window shows a graph (display state above 1).
void show_pointer_coordinates(platform::Point at);

// The pointer shape kept while the pointer is over the parameter table, 0 when none is kept.
void set_saved_cursor(int cursor);

}  // namespace pelmar
