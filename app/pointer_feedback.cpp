/*
 * Builds and draws the coordinate readout under the pointer and switches the pointer shape between
 * the parameter column and the graph. saved_cursor is shared: follow_pointer_side fills it when
 * the pointer crosses into the column and restores it on the way back, while set_saved_cursor lets
 * pick mode set or clear it. show_pointer_coordinates turns the pixel into data values by the plot
 * ranges, makes counts a relative depth against the background when a model is shown, chooses a
 * layout and writes coordinates_text at the status line.
 */
#include "app/pointer_feedback.h"

#include <algorithm>
#include <cmath>

#include "app/shell_state.h"
#include "common/field_format.h"
#include "common/state_records.h"
#include "fit/background.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "platform/frame.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

constexpr platform::Colour kCoordinatesColour = 0xFF0000;   // blue

int saved_cursor = 0;

// The integer part toward zero, held within the int range (a wider value only makes asterisks).
std::int64_t whole(double v) {
  if (!std::isfinite(v)) return 0;
  // Non-finite values give 0, and the clamp to ±1e15 keeps the cast to int64 from overflowing.
  return static_cast<std::int64_t>(std::clamp(v, -1e15, 1e15));
}

// The fraction written by an F pattern without the zero before the point: ".345".
std::string fraction(double f, int width, int decimals) {
  // Formatted one character wider, then a leading blank and the leading zero are dropped: 0.345
  // with width 4 gives "0.345" and then ".345". A value that rounds up to "1.000" keeps its '1',
  // stays too wide and becomes "****", which is why callers cap the fraction at 0.999 or 0.9999.
  std::string text = format_fixed(f, width + 1, decimals);
  if (text.size() > static_cast<std::size_t>(width) && text[0] == ' ') text.erase(0, 1);
  if (text.size() > static_cast<std::size_t>(width) && text[0] == '0') text.erase(0, 1);
  if (text.size() != static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
  return text;
}

// The y sign text: ", -" or ",  " blank-padded to four characters.
std::string y_sign(float y) { return y < 0.0f ? ", - " : ",   "; }

}  // namespace

std::string coordinates_text(CoordinateLayout layout, float x, float y) {
  const double ax = std::fabs(static_cast<double>(x));
  const double ay = std::fabs(static_cast<double>(y));
  switch (layout) {
    case CoordinateLayout::Velocity: {
      const std::int64_t xi = whole(ax);
      const std::int64_t yi = whole(ay);
      std::string text(1, x < 0.0f ? '-' : ' ');
      // Trace for x = -12.345, y = 0.05: "-" + "12" + ".345" + ",   " + "0" + ".0500" + "  ".
      text += format_integer(xi, xi >= 10 ? 2 : 1);
      text += fraction(std::min(ax - static_cast<double>(xi), 0.999), 4, 3);
      text += y_sign(y);
      text += format_integer(yi, 1);
      text += fraction(std::min(ay - static_cast<double>(yi), 0.9999), 5, 4);
      return text + "  ";
    }
    case CoordinateLayout::ChannelCounts:
      // Adding 0.5 before truncating rounds x to the nearest channel; counts get nine places.
      return format_integer(whole(static_cast<double>(x) + 0.5), 5) + "," + format_integer(whole(y), 9) + " ";
    case CoordinateLayout::ChannelCalibration:
    case CoordinateLayout::Channel: {
      const std::int64_t yi = whole(y);
      // yi keeps its sign and only its magnitude is printed; a y of -0.3 has yi 0 and shows its
      // minus through y_sign.
      const int width = layout == CoordinateLayout::Channel ? 1 : 2;
      return format_integer(whole(static_cast<double>(x) + 0.5), 4) + y_sign(y) +
             format_integer(yi < 0 ? -yi : yi, width) +
             fraction(std::fabs(static_cast<double>(y) - static_cast<double>(yi)), 5, 4) + "  ";
    }
  }
  return {};
}

void set_saved_cursor(int cursor) { saved_cursor = cursor; }

void follow_pointer_side(platform::Point at) {
  platform::Hooks& h = platform::hooks();
  const int shown = platform::frame_state().class_cursor();
  // On or left of plot_left the shape is switched to the arrow; when the arrow is already shown,
  // the kept shape is left as it is.
  if (at.x <= plot_frame.plot_left) {
    if (shown == platform::kCursorArrow) return;
    saved_cursor = shown;
    h.set_cursor(platform::kCursorArrow, true, true);
  } else if (saved_cursor != 0) {
    // Back over the graph: the shape used there before the table column.
    if (saved_cursor != shown) h.set_cursor(saved_cursor, true, true);
    saved_cursor = 0;
  }
}

void show_pointer_coordinates(platform::Point at) {
  if (run_state.display_state <= 1) return;
  const PlotFrame& f = plot_frame;
  const PlotRanges& r = plot_ranges;
  const StateFlags& s = state_flags;
  float x = 0.0f;
  float y = 0.0f;
  const bool field_view = s.field_distribution_view;
  const bool distribution_view = field_view || s.qs_distribution_view;
  if (distribution_view) {
    const float low = field_view ? r.field_range_low : r.splitting_range_low;
    const float high = field_view ? r.field_range_high : r.splitting_range_high;
    const float top = r.distribution_max;
    x = pixel_to_value(low, high, f.plot_left, f.plot_right, at.x);
    // Distribution views map 0 to frame_bottom - 5 and the maximum to frame_top, and clamp y into
    // that range.
    y = std::clamp(pixel_to_value(0.0f, top, f.frame_bottom - 5, f.frame_top, at.y), 0.0f, std::max(top, 0.0f));
  } else {
    x = std::max(pixel_to_value(r.x_min, r.x_max, f.plot_left, f.plot_right, at.x), r.x_min);
    y = pixel_to_value(r.y_min, r.y_max, f.map_bottom - 5, f.map_top, at.y);
    // Not below the value at the frame's lower edge, not above y_max.
    const int mapped = f.map_bottom - f.map_top - 5;
    if (mapped != 0) {
      const float lowest = r.y_max - static_cast<float>(f.frame_bottom - f.frame_top - 5) /
                                         static_cast<float>(mapped) * (r.y_max - r.y_min);
      y = std::max(y, lowest);
    }
    y = std::min(y, r.y_max);
  }
  double b = 0.0;
  if (!distribution_view && !s.experiment_only_mode && run_state.display_state <= 5 && !s.calibration_spectrum) {
    const int k = current_spectrum();
    b = background_value(1, 0, k, x);
    // Relative depth against the background: b = 10000 and y = 9500 give 0.05.
    if (b > 0.0) y = static_cast<float>((b - static_cast<double>(y)) / b);
  }
  // With a model but no positive background, no coordinates are drawn.
  if (!(s.experiment_only_mode || b > 0.0 || distribution_view || s.calibration_spectrum)) return;
  CoordinateLayout layout = CoordinateLayout::Channel;
  // A negative x_min marks the velocity axis and takes precedence over both modes.
  if (r.x_min < 0.0f) layout = CoordinateLayout::Velocity;
  else if (s.experiment_only_mode) layout = CoordinateLayout::ChannelCounts;
  else if (s.calibration_spectrum) layout = CoordinateLayout::ChannelCalibration;
  const std::string text = coordinates_text(layout, x, y);
  platform::hooks().draw_on_window([&text](platform::Canvas& c) {
    // The text colour and background mode are restored after drawing, so later drawing is
    // unaffected.
    const platform::Colour colour = c.set_text_colour(kCoordinatesColour);
    const int mode = c.set_background_mode(platform::kOpaque);
    platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
    c.text_out(ui_handles.char_width, ui_handles.status_line_top - ui_handles.line_height / 2, text);
    c.set_background_mode(mode);
    c.set_text_colour(colour);
  });
}

}  // namespace pelmar
