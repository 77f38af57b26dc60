/*
 * Defines the one shared comparison spectrum record, which starts with no points.
 */
#include "graphs/comparison_spectrum.h"

namespace pelmar {

ComparisonSpectrum comparison_spectrum;

}  // namespace pelmar
