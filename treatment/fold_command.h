// The Fold command: the folding dialog, the overwrite question, the fold of the current spectrum
// and, when the spectrum came from a multiple selection of spectrometer files, the folding series
// over the remaining files at the folding point just stored.
#pragma once

namespace pelmar {

// Runs the command for the series member shown (current).  Returns the result of the fold of
// the current spectrum: 1 when it was folded and written, 0 when it was not (cancelled, refused,
// or the file could not be written).
int run_fold_command(int current);

// The folding series over the entries 2, 3, ... of the last multiple selection; ends with the
// caption and the treated-spectrum view.
void run_folding_series(int current);

}  // namespace pelmar
