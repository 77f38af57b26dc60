// The switches of a summary table in links mode between common and individual widths (every
// kind) and line ratios (sextets): component 1 of the first row block determines the relation of
// every other component of the block, or every component has its own again.  Common values start
// from the mean of the rows (or component 1's own parameters when the model already had them
// common); individual values from each component's own parameters.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

void summary_width_switch(platform::Dialog& d);
void summary_ratio_switch(platform::Dialog& d);

}  // namespace pelmar
