#include "common/plot_ranges.h"

namespace pelmar {

PlotRanges plot_ranges;

}  // namespace pelmar
