// The counts of a task, checked once where the task is read: a count out of its range is refused
// with the message the user is shown, so the rest of the program reads the counts through the
// accessors of FitControl without checking them again.
#pragma once

#include <string>

#include "common/fit_control.h"

namespace pelmar {

// The message that refuses a measurement series of `count` spectra; empty for 1 to 16.
std::string checked_series_count(int count);

// The message that refuses the first count of `fc` out of its range: the spectra of the series
// (1 to 16), the parameters of each (1 to 205), the points of each (1 to 2048).  Empty when every
// count is within its range.  The parameter and point messages end like those of the readers.
std::string checked(const FitControl& fc);

}  // namespace pelmar
