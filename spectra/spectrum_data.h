// Loading the measured spectrum of one series member from its data file (EXP, TXT, WIS or WS5)
// into the series records, with the properties the rest of the system takes from it.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

// Values of run_state.read_status after read_spectrum_data.
inline constexpr int kReadDone = 0;
inline constexpr int kReadBadPointCount = 1;     // point count below 1
inline constexpr int kReadTooManyPoints = 2;     // point count above 2048
inline constexpr int kReadBadPointNumber = 3;    // a point number below 0 or above N
inline constexpr int kReadWrongFormat = 4;       // the header cannot be converted

// The text a caller shows for a read status (caption "Error", followed by
// "\n\nComputation will be terminated!"); empty for kReadDone.
std::string_view read_status_text(int status);

// Reads member k (1..16) from its data unit (30 + k), open for reading at the start of the file;
// state_flags.data_kind_wis / data_kind_text tell a WIS or WS5 file / a TXT file, neither an EXP
// file.  Sets the points of member k, the point count and title of the fit, the member's title,
// read_status and the flags of the spectrum.  Returns true when the points were read to their
// end.  The caller closes the unit and reports a non-zero read_status.
bool read_spectrum_data(int k);

// The record that ended the last read of an EXP file with kReadWrongFormat (a point record
// that is not made of numbers) or kReadBadPointNumber: its number in the file (1 = the header)
// and its text; number 0 when the read ended otherwise.
struct RefusedRecord {
  int number = 0;
  std::string text;
};
const RefusedRecord& refused_record();

// read_status_text of the status, followed by the record that ended the read when there is one
// ("Wrong file format. Record 10 of the file is \" 8 -3.984000 1.0011567 nan\".").
std::string read_failure_text(int status);

// The distinct points 1..N that the last read of member k found in its file (N for a TXT, WIS or
// WS5 file, whose counts follow one another): fewer than N when the file is cut short.
int points_stored(int k);

}  // namespace pelmar
