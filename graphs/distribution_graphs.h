// The distribution views of the main window: the hyperfine-induction distribution P(B) or the
// quadrupole-splitting distribution P(QS) of a spectrum as the sum of its Gaussians per pixel
// column, each member's own Gaussian when there are several, grids with labels, the ordinate
// extremes and the two title lines.
#pragma once

#include <string>

#include "graphs/spectrum_graph.h"
#include "platform/canvas.h"

namespace pelmar {

// The number, within its kind, of the distribution component the view treats as current.
extern int distribution_view_component;

void draw_field_distribution_graph(platform::Canvas& canvas, int k, const TextCell& cell);
void draw_splitting_distribution_graph(platform::Canvas& canvas, int k, const TextCell& cell);

// The label of a distribution grid line at t (fine or main grid) with its character count; no
// text where the grid has no label.
std::string distribution_grid_label(float t, bool velocity, bool fine);

}  // namespace pelmar
