// Reading the spectrum of a series member, and bringing a relative spectrum to background level 1,
// which rewrites its parameter file as well as its data file.
#pragma once

namespace pelmar {

// What a read that brings the spectrum to level 1 leaves in memory.
enum class RescaledPoints {
  Divided,  // the counts as the data file now holds them: a fit goes on with them
  AsRead,   // the counts as read, which the model curve in memory was computed for
};

// Reads member k with read_spectrum_data.  When the points were read from an EXP file, the model
// has one background line for the whole spectrum (shapes other than 3 and 6), the level B1 lies
// strictly between 1 and 2, approximations are allowed and the program is not in the
// experiment-only mode, the spectrum is a relative one: the parameter file gets B1 = 1 (no
// backup), the data file (and with RescaledPoints::Divided the points in memory) the counts
// divided by B1, and state_flags.data_rescaled_after_model is set until a run computes the model
// for the data again.  A parameter file or data file that cannot be written leaves the data and B1
// as they were.
void read_series_spectrum(int k, RescaledPoints points = RescaledPoints::Divided);

// The part of that test the parameter file and the settings decide, before any data is read:
// false means read_series_spectrum(k) only reads.
bool may_rescale_to_level_one(int k);

}  // namespace pelmar
