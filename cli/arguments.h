// The numbers of the command line.  A number outside what the program holds for it is a bad
// argument: it is named on standard error with what the option takes, and the command ends with
// its usage (exit code 2) before it reads or writes any file.
#pragma once

namespace pelmar::cli {

// A whole number from low to high.
bool whole_argument(const char* option, const char* text, long low, long high, int& value);

// A real number as the program holds it (single precision) that `kept` accepts; `takes` says
// which numbers those are ("a number above 0 up to 9999.999").
bool real_argument(const char* option, const char* text, bool (*kept)(double), const char* takes,
                   float& value);

}  // namespace pelmar::cli
