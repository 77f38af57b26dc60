// The comparison spectrum: a reference curve read from a results table, drawn in grey under the
// spectrum while it is shown.
#pragma once

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/series_files.h"

namespace pelmar {

struct ComparisonSpectrum {
  int comparison_count = 0;
  Array1<float, kMaxPoints> comparison_x;
  Array1<float, kMaxPoints> comparison_y;
  TitleText comparison_title;
};

extern ComparisonSpectrum comparison_spectrum;

}  // namespace pelmar
