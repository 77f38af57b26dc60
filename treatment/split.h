// Splitting a spectrum on the channel scale into its first and second half, each written as an
// EXP file of its own ("a" and "b" added to the data file name); the task goes on with the first
// half, whose name the caption then shows.
#pragma once

namespace pelmar {

// Splits raw_spectrum of series member 1.  1 when done (also when both halves were declined);
// 0 after "Error in file " when a half could not be written, or, without writing anything, for a
// spectrum on the velocity scale (its x values would be written as whole numbers).
int split_spectrum();

}  // namespace pelmar
