// Quality statistics of a spectrum: the baseline count, the depth of the absorption (effect) and
// a signal-to-noise figure, read from the data file and shown in the box "Characteristics".
#pragma once

#include <cstdint>
#include <string>

namespace pelmar {

struct QualityFigures {
  std::int64_t statistics = 0;   // R: the baseline count rounded to thousands
  double effect_percent = 0.0;   // P
  double quality = 0.0;          // Q
};

// The figures from the sums over the points: b_sum the counts of points 3..12, y_min and y_max
// the extremes over points 3..n-2, w_sum the weights of all n points.
QualityFigures quality_figures(double b_sum, double y_min, double y_max, double w_sum, int n);

// The text of the box.
std::string quality_text(const QualityFigures& q);

// Reads member k's data file into the raw spectrum and shows the box.  Returns 1 when shown, 0
// when the file cannot be opened or its first record cannot be read (no message).
int spectrum_quality(int k);

}  // namespace pelmar
