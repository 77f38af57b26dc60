// The physical quantities of a fitted spectrum written twice: as the results block of the task's
// protocol (calibration block, two fixed-column tables) and as the ";"-separated spreadsheet
// (".csv"), with a decimal comma on request.
#pragma once

#include "fit/fit_statistics.h"

namespace pelmar {

// The spreadsheet of member k is written on this unit.
inline int spreadsheet_unit(int k) { return 79 + k; }

// Appends the results block of spectrum k to its protocol (the task's ".pr") and rewrites its
// spreadsheet (".csv"), both opened here and closed at the end; n is the parameter count, c the
// covariance matrix of spectrum k.  When the calibration file cannot be read the calibration
// message is shown and the spreadsheet keeps only its page header and title; when the compiled
// model has no lines (or cannot be used) the protocol gets only the calibration block.
void write_fit_results(int n, int k, const CovarianceMatrix& c);

}  // namespace pelmar
