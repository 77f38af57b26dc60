/*
 * Draws the Modify-mode markers as framed squares on the window, saving the pixels under each one
 * first so that restore_marker_backgrounds can take them away without a repaint. draw_marker and
 * restore_marker_backgrounds share marker_squares and placement_state.marker_size.
 * restore_marker_backgrounds acts only while state_flags.markers_drawn is set, and this file never
 * sets that flag.
 */
#include "graphs/marker_squares.h"

#include <algorithm>

#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "platform/hooks.h"

namespace pelmar {

MarkerSquares marker_squares;

void draw_marker(platform::Canvas& canvas, int i, int x, int y) {
  // Marker numbers outside 1..5 draw nothing and save nothing.
  if (i < 1 || i > kMaxMarkers) return;
  const int s = placement_state.marker_size;
  // The square spans s pixels starting at x - s/2: size 16 at x = 100 covers 92 to 108.
  const platform::Rect square{x - s / 2, y - s / 2, x - s / 2 + s, y - s / 2 + s};
  const auto index = static_cast<std::size_t>(i);
  // The pixels are saved before painting, so the saved square holds the window as it was without
  // the marker.
  canvas.save_pixels(square, marker_squares.marker_saves[index]);
  marker_squares.marker_x[index] = x;
  marker_squares.marker_y[index] = y;
  paint_marker(canvas, x, y, kMarkerColour);
}

void paint_marker(platform::Canvas& canvas, int x, int y, platform::Colour colour) {
  const int s = placement_state.marker_size;
  const platform::Rect square{x - s / 2, y - s / 2, x - s / 2 + s, y - s / 2 + s};
  canvas.fill_rect(square, 0x000000);
  // The inner fill is one pixel smaller on every side, which leaves a one-pixel black frame.
  canvas.fill_rect({square.left + 1, square.top + 1, square.right - 1, square.bottom - 1}, colour);
}

void restore_marker_backgrounds() {
  if (!state_flags.markers_drawn) return;
  // Only markers 1..marker_count, held to 0..5, are put back.
  const int count = std::clamp(placement_state.marker_count, 0, kMaxMarkers);
  platform::hooks().draw_on_window([count](platform::Canvas& canvas) {
    for (int i = 1; i <= count; ++i) canvas.restore_pixels(marker_squares.marker_saves[static_cast<std::size_t>(i)]);
  });
  // Clearing the flag makes a second call do nothing until markers are drawn again.
  state_flags.markers_drawn = false;
}

}  // namespace pelmar
