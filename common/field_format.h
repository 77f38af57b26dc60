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
inline constexpr int kReadBadPattern = 3;  // a malformed pattern, or a field kind the target cannot take
inline constexpr int kReadEnd = -1;        // the pattern or list needs more than the record holds

// The widest numeric field (w of Iw, Fw.d, Ew.d, Gw.d) and the largest d and |k|.  A width
// outside 1..kMaxFieldWidth gives the one-character field "*"; a bad d or k gives w '*'.
inline constexpr int kMaxFieldWidth = 256;
// The longest text a real field may hold once its blanks are removed; longer is a bad number.
inline constexpr int kMaxNumberLength = 512;

// Every writer rounds the exact binary value of the double to the nearest decimal, ties to the
// even digit.  A value that does not fit its field is a field of '*'.  NaN and infinities are
// written as "NaN", "Inf"/"Infinity" (with "-" when negative) right-aligned when they fit.
// A single-precision value is passed as the double it converts to exactly.

// Iw[.m]: right-aligned decimal integer with at least m digits (Iw.0 writes 0 as blanks).
std::string format_integer(std::int64_t value, int width, int min_digits = -1);

// [kP]Fw.d: right-aligned, a zero before the point when the integer part is 0 and there is room
// (always when d is 0); a negative value keeps its sign even when it rounds to 0, and so does
// negative zero.  The scale factor multiplies the value by 10^k.
std::string format_fixed(double value, int width, int decimals, int scale = 0);
// The same field appended to `out`, for writers of many fields.
void append_fixed(std::string& out, double value, int width, int decimals, int scale = 0);

// [kP]Ew.d[Ee]: exponent form; exponent_digits 0 means the processor's choice ("E+dd", or
// "+ddd" for exponents beyond 99).  k <= 0 gives 0.(k zeros)(d+k digits), 0 < k < d+2 gives k
// digits before the point and d-k+1 after; any other k gives a field of '*'.
std::string format_exponent(double value, int width, int decimals, int exponent_digits = 0,
                            int scale = 0);

// [kP]Gw.d[Ee]: fixed form with trailing blanks (4, or e+2) when 0.1 <= |x| < 10^d after
// rounding to d digits (and for 0), else the exponent form.  The scale factor changes only the
// exponent form.  As in Fortran, the bounds are compared in the precision of the value: a double
// that is exactly a single-precision value is taken as one, so a REAL(4) value just below a
// bound switches where a Fortran program switches it.
std::string format_general(double value, int width, int decimals, int exponent_digits = 0,
                           int scale = 0);

// Aw: the text cut to, or blank-padded on the left to, w characters (w < 0: the text as it is).
std::string format_text(std::string_view text, int width = -1);

// Reading one field of a record.  A field of only blanks reads as 0.  Blanks (and tabs) inside
// are ignored (internal-file default).  An integer is an optional sign and digits.  A real is an
// optional sign, digits with an optional point, and an optional exponent (E, D or Q with an
// optional sign, or a sign alone); at least one digit must precede the exponent.  A real field
// without a decimal point takes `implied_decimals`; a real field without an exponent is divided
// by 10^scale.  On failure the target keeps its value.  A value beyond the target's range is
// kReadOverflow; one too small for it reads as 0 with its sign.  NaN and infinities are not
// numbers here, so nothing read can fault later.
int read_integer_field(std::string_view field, std::int64_t& value);
int read_integer_field(std::string_view field, int& value);
int read_real_field(std::string_view field, int implied_decimals, double& value);
int read_real_field(std::string_view field, int implied_decimals, float& value);
int read_real_field(std::string_view field, int implied_decimals, int scale, double& value);
int read_real_field(std::string_view field, int implied_decimals, int scale, float& value);

}  // namespace pelmar
