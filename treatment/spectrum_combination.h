// Adding and subtracting spectra point by point: a basic spectrum of any importable kind plus up
// to 256 further spectra (Add), or minus one spectrum (Subtract).  Velocity-scale spectra are
// averaged, channel spectra summed; the result replaces the imported spectrum and may be saved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

// Which file dialog of the two commands is open, for the help of its Help button: 1 Add's basic
// file, 2 its files to add, 3 its save dialog; 4, 5, 6 the same of Subtract; 0 none.
extern int file_dialog_context;

// The help text of a dialog context (empty for 0).
std::string_view combination_dialog_help(int context);

// The kind of a file by its extension: "exp", "txt", "ms" (also ms1, ms2, ...), "b", "mcs", or
// the lower-cased extension of any other.
std::string combination_file_kind(std::string_view path);

// A spectrum read for combining: x and counts of points 1..n (index 0 is point 1).
struct CombinedInput {
  int n = 0;
  std::vector<float> x, y;
  bool velocity = false;   // an EXP file on the velocity scale
};

// Two x values disagree when |a - b| > 0.002 |a + b|.
bool scales_differ(double a, double b);

// What a combination leaves on the screen.  Once the basic spectrum is read it is shown in
// experiment-only mode, and from then on the spectrum shown is not the task that was open.
enum class CombinationEnd {
  Unshown,   // stopped before: the window as it was
  Unsaved,   // the basic spectrum or the result shown, with no file of its own
  Saved,     // the result written: the current member's data file, a task named after it
};

// Add (current: the series member shown): returns 1 when completed (saved or not), 0 when it
// stopped (after its message, or a No, or a cancelled dialog); end, when given, says what it left.
int add_spectra(int current, CombinationEnd* end = nullptr);

// Subtract: the same flow with one file subtracted from the basic one.
int subtract_spectra(int current, CombinationEnd* end = nullptr);

}  // namespace pelmar
