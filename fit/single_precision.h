// The single-precision conversion of the numerics, whose limit is the big value of the fit control.
#pragma once

#include "common/fit_control.h"
#include "numerics/single_precision.h"

namespace pelmar {

static_assert(kSingleLimit == kBigValue, "to_single limits values to the fit's big value");

}  // namespace pelmar
