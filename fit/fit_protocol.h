// The fit's own blocks of the protocol of a spectrum: the page header, the job/date/time line of
// a continued fit, the approximation log kept in a ring of the last 256 approximations, the
// parameter table with its bound markers, and the stopped-due-to lines.
#pragma once

#include <array>
#include <ctime>
#include <string>

#include "common/fit_control.h"
#include "common/text_field.h"

namespace pelmar {

inline constexpr int kHistorySize = 256;

// One approximation as the fit control held it when it was logged.
struct IterationEntry {
  float objective = 0.0f;
  float q = 0.0f;
  float r = 0.0f;
  BlankText<8> label;
  float shown = 0.0f;   // the step length or lambda shown with the label
};

// The last 256 approximations of the series, at (approximation - first approximation) mod 256.
struct IterationHistory {
  std::array<IterationEntry, kHistorySize> entries;
};

extern IterationHistory iteration_history;

// The stop-reason text of the current stop code, as the fit-run driver sets it for the protocol.
extern StopReasonText stop_reason_text;

// job: the task name of spectrum k up to its NUL, cut or padded to 32 characters (blanks when
// the name has no NUL); date "yy/mm/dd" and time "hh:mm:ss" of the local clock.
void get_job_date_time(int k, std::string& job, std::string& date, std::string& time);

// Replaces the local clock of get_job_date_time (nullptr: the system clock), for tests.
using LocalTimeSource = std::tm (*)();
void set_protocol_time_source(LocalTimeSource source);

// Writes the page header of spectrum k to the unit; nothing when the unit number is negative.
void write_protocol_header(int k, int unit_number);

// Stores the current approximation of spectrum k in the history and writes what the stop code
// asks for: the start block (page header, first log line, parameter table) at the start of a
// run, the log of the run's approximations when it has stopped.  Nothing when the protocol of
// spectrum k is not open.
void record_iteration(int k);

// Writes the parameter table of spectrum k, in blocks of 5 slots, with the bounds at the start
// of a run and after a stop, and the stopped-due-to line after a stop.
void write_parameter_table(int k);

// The job/date/time line of a continued fit sequence.
void write_job_date_time_line(int k);

// The stopped-due-to line at the end of a run, with the 36 characters of stop_reason_text.
void write_stop_line(int k);

}  // namespace pelmar
