// The printed distribution groups: the hyperfine-induction distribution P(B) and the
// quadrupole-splitting distribution P(QS) of a spectrum, each member's Gaussian as a row of
// dots and the envelope, with title, grids, labels and caption, in black.
#pragma once

#include "platform/canvas.h"

namespace pelmar {

// Draw spectrum k's distribution in the current group of print_layout.
void print_field_distribution_page(platform::Canvas& canvas, int k);
void print_splitting_distribution_page(platform::Canvas& canvas, int k);

}  // namespace pelmar
