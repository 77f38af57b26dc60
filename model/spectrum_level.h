// Reading the spectrum of a series member, and bringing a relative spectrum to background level 1,
// which rewrites its parameter file as well as its data file.
#pragma once

namespace pelmar {

// Reads member k with read_spectrum_data.  When the points were read from an EXP file, the model
// has one background line for the whole spectrum (shapes other than 3 and 6), the level B1 lies
// strictly between 1 and 2, approximations are allowed and the program is not in the
// experiment-only mode, the spectrum is a relative one: the parameter file gets B1 = 1 (no
// backup), the data file and the points in memory the counts divided by
// B1.  A parameter file or data file that cannot be written leaves the data and B1 as they were.
void read_series_spectrum(int k);

// The part of that test the parameter file and the settings decide, before any data is read:
// false means read_series_spectrum(k) only reads.
bool may_rescale_to_level_one(int k);

}  // namespace pelmar
