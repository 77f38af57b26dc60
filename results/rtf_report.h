// The text of the report "RESULTANT PHYSICAL QUANTITIES" of one spectrum in Rich Text Format:
// the document prologue, the measurement title, job, date and time, the calibration block of a
// channel spectrum, and the tab-separated table of the quantities of every component and kind.
#pragma once

#include "fit/fit_protocol.h"
#include "fit/fit_statistics.h"

namespace pelmar {

// Writes the report text of spectrum k to the open unit (n the parameter count, c the covariance
// matrix of spectrum k).  The document group stays open; the last record, "\par\page}", closes
// the body group, so the caller appends the picture and "\par }" and closes the file.  When the
// calibration file of a channel spectrum cannot be read, the calibration message is shown and
// the text ends after the job record with "}", the end of the body group.
void write_rtf_report(int unit_number, int n, int k, const CovarianceMatrix& c);

// Replaces the local clock of the creation and revision time (nullptr: the system clock).
void set_report_time_source(LocalTimeSource source);

}  // namespace pelmar
