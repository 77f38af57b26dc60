// The printed results overview: the task header, the calibration of a channel spectrum and the
// table "RESULTANT PHYSICAL QUANTITIES" with each value's error without and with the correlations
// of the fitted parameters, continued on further pages as it needs.
#pragma once

#include <functional>
#include <string>

#include "fit/fit_statistics.h"
#include "platform/canvas.h"

namespace pelmar {

// Prints the overview of spectrum k (n parameters, covariance c) from the group top of
// print_layout; next_page ends the page and starts another (false: the device failed, and the
// overview stops).  Returns false when a page could not be started.
bool print_results_overview(platform::Canvas& canvas, int k, int n, const CovarianceMatrix& c,
                            const std::function<bool()>& next_page);

// A line of the overview as drawn: the printed bytes of code page 1252 (the "±" is B1) in UTF-8.
std::string overview_text(std::string_view bytes);

}  // namespace pelmar
