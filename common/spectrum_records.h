// The measured spectra: the series of spectra being fitted, the imported or treated raw spectrum,
// and the channels of the last binary spectrometer file read.
#pragma once

#include <cstdint>

#include "common/capacities.h"
#include "common/fixed_array.h"

namespace pelmar {

// Per spectrum (1..16) and point (1..2048): x, fitted model value, measured count, weight.
// Indexed (spectrum, point).
struct SpectrumPoints {
  Array2<float, kMaxSpectra, kMaxPoints> x;
  Array2<float, kMaxSpectra, kMaxPoints> model;
  Array2<float, kMaxSpectra, kMaxPoints> measured;
  Array2<float, kMaxSpectra, kMaxPoints> weight;
};

// The spectrum as imported or treated, before it is written as an EXP file.
struct RawSpectrum {
  int point_count = 0;
  Array1<float, kMaxRawPoints> x;
  Array1<float, kMaxRawPoints> y;
};

// The channels of the last binary spectrometer file read (room for 4096, at most 2048 valid).
struct ImportedChannels {
  std::int16_t channel_count = 0;
  Array1<std::int32_t, kMaxRawPoints> counts;
};

extern SpectrumPoints spectrum_points;
extern RawSpectrum raw_spectrum;
extern ImportedChannels imported_channels;

}  // namespace pelmar
