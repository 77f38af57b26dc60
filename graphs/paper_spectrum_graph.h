// The spectrum graph of one spectrum for paper and for pictures: two title lines, the measured
// points, the fitted curve and the selected components, the residuals with the lines of three
// standard deviations, a dotted grid with velocity or channel labels, the zero-velocity or
// middle-channel marker, the unit labels and the vertical axis title.
#pragma once

#include <string>

#include "platform/canvas.h"

namespace pelmar {

inline constexpr platform::Colour kPicturePenColours[8] = {0xFF0000, 0x00FF00, 0x000000, 0x0000FF,
                                                            0xFF0000, 0x00FF00, 0x000000, 0x0000FF};

// Draws spectrum k (1..16) in the current group of print_layout on a printer page that the print
// job has started.
void print_spectrum_graph(platform::Canvas& canvas, int k);

// Draws spectrum k over the whole picture of width × height pixels, on white.
void draw_spectrum_picture(platform::Canvas& canvas, int k, int width, int height);

// The tick label at t of the printed graph with its half width in pixels (cw the character
// width): velocity ticks with one to three characters, channel ticks with one to four.
struct TickLabel {
  std::string text;
  int half = 0;
};
TickLabel paper_tick_label(float t, bool velocity, int char_width);

// The y label of the printed graph: a velocity-axis value as (F6.4), a channel-axis count as an
// integer of `digits` characters (0..9).
std::string paper_y_label(float value, bool velocity, int digits);
// The digits of the channel-axis label of the largest count: INT(log10(y_max + 0.49) + 1), held
// to 0..9.
int channel_label_digits(float y_max);

}  // namespace pelmar
