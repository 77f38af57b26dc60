// Numbers to fixed-width text fields and back, by the Fortran edit descriptors the system's
// files use: Iw, Fw.d, Ew.d, Gw.d (with the kP scale factor), Aw, nX.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmar {

// Status of a field read: 0 success; positive values are conversion errors.
inline constexpr int kReadOk = 0;
inline constexpr int kReadBadNumber = 1;   // not a number of the field's kind
inline constexpr int kReadOverflow = 2;    // a number outside the target's range

// Iw[.m]: right-aligned decimal integer; all '*' when it does not fit.
std::string format_integer(std::int64_t value, int width, int min_digits = -1);

// Fw.d (scale factor 0): right-aligned, a zero before the point when the integer part is 0 and
// there is room; negative zero keeps its sign; all '*' when it does not fit.
// A single-precision value is passed as the double it converts to exactly.
std::string format_fixed(double value, int width, int decimals);

// [kP]Ew.d[Ee]: exponent form; exponent_digits 0 means the processor's choice.
std::string format_exponent(double value, int width, int decimals, int exponent_digits = 0,
                            int scale = 0);

// [kP]Gw.d[Ee]: fixed form with trailing blanks when 0.1 <= |x| < 10^d after rounding (and for 0),
// else the exponent form.  The scale factor changes only the exponent form.
std::string format_general(double value, int width, int decimals, int exponent_digits = 0,
                           int scale = 0);

// Aw: the text cut to, or blank-padded on the left to, w characters (w < 0: the text as it is).
std::string format_text(std::string_view text, int width = -1);

// Reading one field of a record.  A field of only blanks reads as 0.  Blanks inside are ignored
// (internal-file default).  A real field without a decimal point takes `implied_decimals`.
int read_integer_field(std::string_view field, std::int64_t& value);
int read_integer_field(std::string_view field, int& value);
int read_real_field(std::string_view field, int implied_decimals, double& value);
int read_real_field(std::string_view field, int implied_decimals, float& value);

}  // namespace pelmar
