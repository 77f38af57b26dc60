// The handle markers of Modify mode on the window: before a marker is drawn the square of the
// window under it is saved, so that the markers can disappear without a repaint by putting the
// saved squares back.
#pragma once

#include <array>

#include "platform/canvas.h"

namespace pelmar {

inline constexpr int kMaxMarkers = 5;
inline constexpr platform::Colour kMarkerColour = 0x7FFF7F;   // light green in a black frame
inline constexpr platform::Colour kHeldMarkerColour = 0x7F7FFF;   // light red while it is held

struct MarkerSquares {
  std::array<int, kMaxMarkers + 1> marker_x{};   // centres as drawn, 1-based
  std::array<int, kMaxMarkers + 1> marker_y{};
  std::array<platform::SavedPixels, kMaxMarkers + 1> marker_saves{};
  bool operator==(const MarkerSquares&) const = default;
};

extern MarkerSquares marker_squares;

// Saves the square of marker_size pixels centred on (x, y) as marker i (1..5), records the
// centre and draws the marker there: light green inside a one-pixel black frame.
void draw_marker(platform::Canvas& canvas, int i, int x, int y);

// The marker square centred on (x, y) in a colour, over what is there (nothing saved).
void paint_marker(platform::Canvas& canvas, int x, int y, platform::Colour colour);

// Puts the saved squares of markers 1..marker_count back on the window and clears
// markers_drawn; nothing when no markers are drawn.
void restore_marker_backgrounds();

}  // namespace pelmar
