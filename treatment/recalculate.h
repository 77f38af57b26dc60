// Recalculation of a spectrum on the velocity scale to a baseline level of 1: the counts and the
// background parameters are divided by the level L, the weights multiplied by L squared, and the
// data and parameter files rewritten in place.
#pragma once

namespace pelmar {

// The baseline level of a background: B1, or for the shapes with a line for each half (3 and 6)
// the mean of the two levels.
float baseline_level(int shape, float b1, float b2, float b3);

// Recalculates series member k: 1 when done; -1 when there is nothing to do (L equal to 1 or
// above 100), the spectrum is on the channel scale (after a message), the user gave up the wait
// for a held file, or another program changed a file since it was read (told as
// unchanged_since_known tells it); 0 after a message when
// reading or writing failed or L is not positive.  Both files are written to temporary files
// first and replace the old ones only when both were written.  The points in memory keep the
// values read; when done, state_flags.data_rescaled_after_model is set.
int normalise_to_baseline(int k);

}  // namespace pelmar
