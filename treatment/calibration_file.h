// The calibration file: record 1 holds the calibration constant (mm/s per channel) and its error,
// record 2 the zero velocity (the channel of the spectrum middle) and its error.
#pragma once

#include <string>

#include "common/record_file.h"

namespace pelmar {

struct CalibrationValues {
  double constant = 0.0;        // mm/s per channel
  double constant_error = 0.0;
  double zero_channel = 0.0;    // channel of zero velocity
  double zero_channel_error = 0.0;
};

// The two records as written: (3X,F9.6,F9.6) and (3X,F9.4,F9.4).
std::string calibration_record_1(const CalibrationValues& v);
std::string calibration_record_2(const CalibrationValues& v);

// Writes the file (new or replaced); an I/O status, 0 on success.
int write_calibration_file(const std::string& path, const CalibrationValues& v);

// Empty when the file written with v is one the calibration reader takes and holds every number
// of v; otherwise the text of the refusal: the first number that does not fit its field (it would
// be written as asterisks) or that its field rounds to 0, or what the reader would refuse in the
// numbers as written.  Every writer of the file asks this first and writes nothing after a refusal.
std::string calibration_write_refusal(const CalibrationValues& v);

// Results of read_calibration_values.
inline constexpr int kCalibrationRead = 0;
inline constexpr int kCalibrationCannotOpen = 1;   // missing, or not a readable file
inline constexpr int kCalibrationBadRecords = 2;   // a record is missing or not two numbers

// Reads the four numbers with (3X,2F9.0), showing nothing; v is changed only when read.  Every
// reader of the file goes through this and reports a failure in its own words.
int read_calibration_values(const std::string& path, CalibrationValues& v);

// The same from an open file (closed at the end): kCalibrationRead or kCalibrationBadRecords.
int read_calibration_records(RecordFile& file, CalibrationValues& v);

// Read, but the numbers give no velocity scale (read_velocity_calibration).
inline constexpr int kCalibrationUnusable = 3;

// The one reader of the calibration file for everything that converts channels to velocity (the
// transformation, the physical quantities of a fit on channels): read_calibration_values, then
// kCalibrationUnusable with the reason, naming the file, when the numbers give no velocity scale
// (a constant not above 0, a number not finite, or an error below 0).  v is changed only when
// the result is kCalibrationRead.
int read_velocity_calibration(const std::string& path, CalibrationValues& v, std::string& reason);

// Reads the file with read_velocity_calibration, for the readers of the physical quantities.
// Returns 1 when read; otherwise shows "Calibration will not be done: " and why (no file given,
// error in the calibration file, or the reason the numbers give no scale; caption "Error") and
// returns 0.
int read_calibration_file(const std::string& path, CalibrationValues& v);

}  // namespace pelmar
