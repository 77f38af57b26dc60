// The spectrum graph of the main view: measured points, the model curve or the partial model,
// the background and component curves, the residual bars under the spectrum with the band of
// three standard deviations, a comparison spectrum, the grid with its x labels and two title
// lines, drawn in this order so that later elements cover earlier ones.
#pragma once

#include <string>

#include "platform/canvas.h"

namespace pelmar {

// The window font's cell: text height plus external leading, and average character width.
struct TextCell {
  int line_height = 16;
  int char_width = 7;
};

// Colours of the graph elements (0x00BBGGRR).
inline constexpr platform::Colour kBandColour = 0x7FFFFF;         // light yellow
inline constexpr platform::Colour kFineGridColour = 0xFF7F7F;     // light blue
inline constexpr platform::Colour kMainGridColour = 0x7F7FFF;     // light red
inline constexpr platform::Colour kCalibrationColour = 0xFF00FF;  // magenta
inline constexpr platform::Colour kComparisonColour = 0xCCCCCC;   // light grey
inline constexpr platform::Colour kPointColour = 0x7F0000;        // dark blue
inline constexpr platform::Colour kModelColour = 0x0000FF;        // red
inline constexpr platform::Colour kCurrentColour = 0xFF7FFF;      // pink
inline constexpr platform::Colour kModifyBackgroundColour = 0x00FF00;   // green
inline constexpr platform::Colour kResidualColour = 0x7F7F00;     // teal
inline constexpr platform::Colour kComponentPenColours[8] = {
    0xFF00BF, 0x00FF00, 0x00BFFF, 0xFFFF00, 0x7F7FFF, 0x00BFBF, 0xFF7F7F, 0x0F5F7F};

// The label of a main grid line at t on a velocity or a channel axis, with its half width in
// pixels; no text for 0 mm/s and for channels up to 99.
struct GridLabel {
  std::string text;
  int half = 0;
};
GridLabel main_grid_label(float t, bool velocity, int char_width);

// Three standard deviations of a spectrum's points, 0 when it has none to show.  A point's weight
// is one over its variance: with weights above 1 on average at the two edges the band is sized
// from them, whatever the level (a relative spectrum, also one rescaled above 2); a spectrum of
// counts (lowest value above 2, weights of one over the count) from its mean background level,
// the variance of a count being the count.
float three_sigma(float y_min, float edge_weight_mean, float background_mean);

// Draws spectrum k (1..16) of the series with the plot frame and ranges in force.  Sets
// plot_left (and map_top, map_bottom outside Modify mode), residual_min, edge_weight_mean and the
// mean background level; in experiment-only mode the model values of the spectrum become its
// counts.  Posts at most one summary-table command when a component dialog asked for one.
void draw_spectrum_graph(platform::Canvas& canvas, int k, const TextCell& cell);

// The first title line: sum_of_squares_title and " /" the sum per degree of freedom (F10.6), each
// number followed by two blanks; asterisks in place of the second number when there are as many
// parameters as points.  A number too wide for its ten characters takes the characters it needs
// (the title grows).
std::string approximation_title(int approximation, double residual_sum, int points, int parameters);

// " Approximation: " (I4) ",  sum of squares: " (F10.3, as above) and two blanks: the title of the
// printed graphs and of the distribution views.
std::string sum_of_squares_title(int approximation, double residual_sum);

}  // namespace pelmar
