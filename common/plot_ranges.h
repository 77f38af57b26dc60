// The data windows of the graphs: the x and y ranges of the spectrum graph with its mean point
// spacing, and the ranges and areas of the hyperfine-field and quadrupole-splitting distributions.
#pragma once

namespace pelmar {

struct PlotRanges {
  float x_min = 0.0f;
  float x_max = 0.0f;
  float x_step = 0.0f;   // |x_max − x_min| / (N − 1)
  float y_min = 0.0f;
  float y_max = 0.0f;
  float residual_min = 0.0f;       // min(0, smallest residual) of the spectrum drawn last
  float edge_weight_mean = 0.0f;   // mean weight of points 3..7 and N−6..N−2 of that spectrum
  float field_range_low = 0.0f;              // P(B)
  float field_range_high = 0.0f;
  float field_distribution_area = 0.0f;
  float splitting_range_low = 0.0f;          // P(QS)
  float splitting_range_high = 0.0f;
  float splitting_distribution_area = 0.0f;
  float distribution_max = 0.0f;   // top of the y range (from 0) of the distribution graph shown
};

extern PlotRanges plot_ranges;

}  // namespace pelmar
