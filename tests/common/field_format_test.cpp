// Field writers beyond the reference table (special values, Iw.m, wide exponents, scale factors,
// narrow fields) and the field readers.  Expected texts were written by a Fortran processor or
// worked out by hand from the edit rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/field_format.h"

namespace {

using namespace pelmar;

// Checks the fixed, exponent, general, integer and text field writers against exact expected
// characters, and the integer and real field readers against a status and a value. The writers
// take a value, a width w, a digit count d and, where given, an exponent width and a scale factor
// k. Each result is checked to have exactly w characters, with too-wide values overflowing to
// asterisks. Each reader writes its output only on kReadOk, so every reader case starts the output
// at -7 and expects -7 back after a refusal. The round-trip test ties the two sides: a written
// field must read back within the precision of the digits it shows.
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FieldWriters, NanAndInfinityAreWrittenAsFortranDoes) {
  // Special values ignore d, the exponent width and k, so one table serves all three writers. A
  // width too narrow for the short form fills with asterisks, while the long form is used only
  // when it fits: "-Infinity" needs 9 columns, so at w=8 the short "-Inf" is right-aligned, and at
  // w=3 even "-Inf" overflows.
  const struct { double v; int w; const char* fixed; } cases[] = {
      {kInf, 9, " Infinity"},  {kInf, 8, "Infinity"},  {kInf, 4, " Inf"},  {kInf, 3, "Inf"},
      {kInf, 2, "**"},         {-kInf, 9, "-Infinity"}, {-kInf, 8, "    -Inf"},
      {-kInf, 4, "-Inf"},      {-kInf, 3, "***"},       {kNaN, 9, "      NaN"},
      {kNaN, 3, "NaN"},        {kNaN, 2, "**"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(format_fixed(c.v, c.w, 0), c.fixed);
    EXPECT_EQ(format_exponent(c.v, c.w, 0, 0, 1), c.fixed);
    EXPECT_EQ(format_general(c.v, c.w, 1), c.fixed);
  }
}

TEST(FieldWriters, IntegerFieldsWithMinimumDigits) {
  // m is the minimum digit count, padded with zeros, and -1 sets none. A zero with m=0 writes no
  // digit at all, hence three blanks. INT64_MIN needs 20 columns with its sign, so at w=19 it
  // overflows.
  const struct { std::int64_t v; int w, m; const char* text; } cases[] = {
      {7, 5, 3, "  007"},  {5, 2, 2, "05"},   {0, 3, 0, "   "},   {4, 3, 0, "  4"},
      {-7, 4, 3, "-007"},  {-7, 3, 3, "***"}, {0, 1, -1, "0"},    {-1, 1, -1, "*"},
      {INT64_MIN, 20, -1, "-9223372036854775808"}, {INT64_MIN, 19, -1, "*******************"},
      {INT64_MAX, 19, -1, "9223372036854775807"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_integer(c.v, c.w, c.m), c.text) << c.v;
}

TEST(FieldWriters, ExponentsBeyondTwoDigitsAndExponentWidths) {
  // The fourth argument is the exponent width: with 3 digits 1e300 keeps its E. Without it, a
  // three-digit exponent drops the letter to keep its sign and digits, as the next two lines show.
  EXPECT_EQ(format_exponent(1e300, 12, 4, 3), " 0.1000E+301");
  EXPECT_EQ(format_exponent(1e300, 13, 6), " 0.100000+301");
  EXPECT_EQ(format_exponent(1e-300, 13, 6), " 0.100000-299");
  EXPECT_EQ(format_exponent(4.9e-322, 13, 6, 0, 1), " 4.891250-322");   // subnormal
  EXPECT_EQ(format_exponent(1e10, 10, 3, 1), "**********");            // exponent 11 in 1 digit
  EXPECT_EQ(format_general(12.5, 12, 4, 3), "  12.50     ");          // e+2 trailing blanks
}

TEST(FieldWriters, ScaleFactorMovesTheFixedPointAndTheExponentDigits) {
  // In fixed form k multiplies the value by 10^k before rounding. For example, 1555.5 with k=-3
  // becomes 1.5555 and rounds to 1.556.
  EXPECT_EQ(format_fixed(1.5, 10, 3, 1), "    15.000");
  EXPECT_EQ(format_fixed(1.5, 10, 3, -1), "     0.150");
  EXPECT_EQ(format_fixed(1555.5, 10, 3, -3), "     1.556");
  EXPECT_EQ(format_fixed(987654.5, 10, 3, -5), "     9.877");   // rounded at the hundreds
  EXPECT_EQ(format_fixed(1.5, 12, 3, 3), "    1500.000");
  // In exponent form a positive k puts k digits before the point and leaves d-k+1 after it:
  // 123.456 with d=4, k=2 is 12.3456E+01, shown as 12.346. A negative k writes |k| leading zeros
  // and keeps d+k significant digits, hence 0.0012E+05.
  EXPECT_EQ(format_exponent(123.456, 12, 4, 0, 2), "  12.346E+01");
  EXPECT_EQ(format_exponent(123.456, 12, 4, 0, -2), "  0.0012E+05");
  EXPECT_EQ(format_exponent(1.0, 12, 4, 0, 6), "************");   // k must be below d+2
  EXPECT_EQ(format_exponent(1.0, 12, 4, 0, -4), "************");  // and above -d
}

TEST(FieldWriters, NarrowFieldsDropTheOptionalZeroThenOverflow) {
  // Each case drops the optional leading zero before it overflows. For example, -0.04 at F4.1 is
  // "-0.0", but at w=3 it becomes "-.0". For general form, a value from 1 up to 10^d is written in
  // fixed form followed by four blanks, and at 10^d or above it switches to exponent form, as 1e5
  // with d=3 does.
  const struct { std::string got; const char* want; } cases[] = {
      {format_fixed(0.0, 1, 0), "*"},           // "0." needs two columns
      {format_fixed(0.3, 2, 0), "0."},
      {format_fixed(0.6, 1, 0), "*"},
      {format_fixed(0.0, 3, 1), "0.0"},
      {format_fixed(-0.04, 4, 1), "-0.0"},      // the sign stays when the value rounds to 0
      {format_fixed(-0.04, 3, 1), "-.0"},
      {format_fixed(1e300, 10, 3), "**********"},
      {format_exponent(-0.5, 8, 3), "********"},
      {format_exponent(-0.5, 9, 3), "-.500E+00"},
      {format_exponent(-0.5, 10, 3), "-0.500E+00"},
      {format_exponent(-0.5, 9, 3, 0, 1), "*********"},
      {format_general(1.0, 5, 3), "*****"},      // the fixed part F1.2 cannot hold 1.00
      {format_general(1.0, 8, 3), "1.00    "},
      {format_general(-1.0, 7, 3), "*******"},
      {format_general(0.0, 6, 3), "******"},
      {format_general(1e5, 9, 3), "0.100E+06"},
      {format_general(5.0, 6, 1), "5.    "},
      {format_general(0.5, 10, 1), "   0.5    "},
      {format_general(12.5, 8, 2), " 12.    "},   // 12.5 rounds to even: 12
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Fw.d rounds the exact binary value to d places, half to even: ties, values next to 2^64 units
// of the last place (below and above it), the largest d and the smallest values, -0 and values
// too wide for their field.  Appending a field to a text gives the same characters.
TEST(FieldWriters, FixedFieldsRoundTheExactBinaryValueHalfToEven) {
  // The cases show the exact binary expansion. 0.125 is a true tie and rounds to even 0.12, while
  // 0.375 rounds up to 0.38. Likewise, 0.1 written with 19 decimals shows the digits of the stored
  // double rather than zeros.
  const struct {
    double v;
    int w, d;
    const char* text;
  } cases[] = {
      {0.125, 5, 2, " 0.12"},
      {0.375, 5, 2, " 0.38"},
      {-0.125, 5, 2, "-0.12"},
      {0.0078125, 9, 6, " 0.007812"},
      {2.5, 3, 0, " 2."},
      {3.5, 3, 0, " 4."},
      {-0.5, 3, 0, "-0."},
      {-0.0, 10, 6, " -0.000000"},
      {-0.0, 2, 0, "**"},
      {4.9406564584124654e-324, 22, 19, " 0.0000000000000000000"},
      {-4.9406564584124654e-324, 4, 2, "-.00"},
      {999999.9999995, 14, 6, " 999999.999999"},
      {1e6, 14, 6, "1000000.000000"},
      {-1e6, 14, 6, "**************"},
      {-999999.5, 14, 6, "-999999.500000"},
      {18446744073709.551, 22, 6, " 18446744073709.550781"},
      {18446744073709.555, 22, 6, " 18446744073709.554688"},
      {18446744073709551616.0, 22, 0, " 18446744073709551616."},
      {9007199254740993.0, 20, 2, " 9007199254740992.00"},
      {0.1, 22, 19, " 0.1000000000000000056"},
      {0.1, 23, 20, " 0.10000000000000000555"},
      {static_cast<double>(123.456f), 18, 12, "  123.456001281738"},
  };
  std::string line;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " F" << c.w << "." << c.d);
    EXPECT_EQ(format_fixed(c.v, c.w, c.d), c.text);
    // The line is reset to "ab" for each case, so the check proves append_fixed adds exactly the
    // field and keeps what was already there.
    line = "ab";
    append_fixed(line, c.v, c.w, c.d);
    EXPECT_EQ(line, std::string("ab") + c.text);
  }
  // Appended fields of the other kinds: scale factors, bad widths and decimals, special values,
  // more than 19 decimals, values far too wide.
  const struct {
    // These cases compare append_fixed with format_fixed itself instead of with a fixed text, so
    // both paths must agree on asterisks, special values and long decimals alike.
    double v;
    int w, d, k;
  } others[] = {
      {1.5, 10, 3, 1},
      {987654.5, 10, 3, -5},
      {1.0, 0, 0, 0},
      {1.0, kMaxFieldWidth + 1, 2, 0},
      {1.0, 4, 4, 0},
      {1.0, 4, -1, 0},
      {kNaN, 9, 2, 0},
      {-kInf, 9, 2, 0},
      {1e300, 10, 3, 0},
      {1e300, kMaxFieldWidth, 20, 0},
      {0.1, 30, 25, 0},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(testing::Message() << o.v << " " << o.k << "PF" << o.w << "." << o.d);
    line = "ab";
    append_fixed(line, o.v, o.w, o.d, o.k);
    EXPECT_EQ(line, "ab" + format_fixed(o.v, o.w, o.d, o.k));
  }
}

TEST(FieldWriters, EveryFieldHasItsWidthWhateverTheValue) {
  const double values[] = {0.0, -0.0, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324,
                           -4.9e-324, FLT_MAX, 1e-300, kInf, -kInf, kNaN, 0.5, -99999.5};
  // 16 values, 7 widths and 3 digit counts are tried. General form gets d+1 so its digit count is
  // never 0.
  for (double v : values) {
    for (int w : {1, 2, 3, 5, 9, 14, 40}) {
      for (int d : {0, 1, 6}) {
        EXPECT_EQ(format_fixed(v, w, d).size(), static_cast<std::size_t>(w)) << v << " F" << w;
        EXPECT_EQ(format_exponent(v, w, d, 0, 1).size(), static_cast<std::size_t>(w));
        EXPECT_EQ(format_general(v, w, d + 1).size(), static_cast<std::size_t>(w));
      }
    }
  }
  // A width of 0 or above kMaxFieldWidth yields a single asterisk, not w of them.
  EXPECT_EQ(format_fixed(1.0, 0, 0), "*");
  EXPECT_EQ(format_fixed(1.0, kMaxFieldWidth + 1, 0), "*");
  EXPECT_EQ(format_fixed(1.0, 4, 4), "****");   // no room for the point
  EXPECT_EQ(format_fixed(1.0, 4, -1), "****");
}

TEST(FieldWriters, TextFieldsAreRightAlignedOrCut) {
  // Text longer than the width keeps its first w characters, and without a width it is returned
  // unchanged. The last case shows a one-byte non-ASCII character counts as one column.
  EXPECT_EQ(format_text("abc", 5), "  abc");
  EXPECT_EQ(format_text("abc", 2), "ab");
  EXPECT_EQ(format_text("xy"), "xy");
  EXPECT_EQ(format_text("\xB1", 2), " \xB1");
}

TEST(FieldReaders, IntegerFields) {
  // Blanks and tabs are ignored anywhere in an integer field, even between digits, and an empty or
  // blank field reads as 0. A point, an exponent or a trailing letter makes a bad number, and a
  // value beyond the 64-bit range is an overflow instead.
  const struct { const char* field; int status; std::int64_t value; } cases[] = {
      {"     ", kReadOk, 0},        {"", kReadOk, 0},         {" 1 2 3", kReadOk, 123},
      {"  -17", kReadOk, -17},      {"+5", kReadOk, 5},       {"\t4\t", kReadOk, 4},
      {"  -  ", kReadBadNumber, 0}, {"1.5", kReadBadNumber, 0}, {"**", kReadBadNumber, 0},
      {"12a", kReadBadNumber, 0},   {"1e3", kReadBadNumber, 0},
      {"9223372036854775807", kReadOk, INT64_MAX},
      {"-9223372036854775808", kReadOk, INT64_MIN},
      {"9223372036854775808", kReadOverflow, 0},
      {"99999999999999999999999", kReadOverflow, 0},
  };
  for (const auto& c : cases) {
    std::int64_t v = -7;
    EXPECT_EQ(read_integer_field(c.field, v), c.status) << c.field;
    EXPECT_EQ(v, c.status == kReadOk ? c.value : -7) << c.field;
  }
  // Overflow is judged against the target type: 2147483648 exceeds an int by one and leaves -7
  // untouched, while -2147483648 fits exactly.
  int narrow = -7;
  EXPECT_EQ(read_integer_field("2147483648", narrow), kReadOverflow);
  EXPECT_EQ(narrow, -7);
  EXPECT_EQ(read_integer_field("-2147483648", narrow), kReadOk);
  EXPECT_EQ(narrow, INT32_MIN);
}

TEST(FieldReaders, RealFieldsWithImpliedDecimalsExponentsAndBlanks) {
  // decimals applies only to a field without a point: "12345" with 2 reads 123.45, and "12345E2"
  // reads 123.45 times 100, which is 12345. The exponent may start with E, D or only a sign.
  // Underflow such as 1e-400 reads as 0 with kReadOk, while overflow has its own status.
  const struct { const char* field; int decimals; int status; double value; } cases[] = {
      {"      ", 2, kReadOk, 0.0},       {"12345", 2, kReadOk, 123.45},
      {"1.5", 2, kReadOk, 1.5},          {"1.5e2", 2, kReadOk, 150.0},
      {"1.5E+2", 2, kReadOk, 150.0},     {"1.5+2", 2, kReadOk, 150.0},
      {"1.5d2", 2, kReadOk, 150.0},      {"1.5D-2", 2, kReadOk, 0.015},
      {" 1.5 e 2", 2, kReadOk, 150.0},   {"12345E2", 2, kReadOk, 12345.0},
      {"-.5", 0, kReadOk, -0.5},         {"5.", 3, kReadOk, 5.0},
      {"  0.1234567", 0, kReadOk, 0.1234567},
      {"1e-400", 0, kReadOk, 0.0},
      {"15e", 2, kReadBadNumber, 0},     {"1.5-", 2, kReadBadNumber, 0},
      {"**", 2, kReadBadNumber, 0},      {"e5", 0, kReadBadNumber, 0},
      {".", 0, kReadBadNumber, 0},       {"-", 0, kReadBadNumber, 0},
      {"1.2.3", 0, kReadBadNumber, 0},   {"NaN", 0, kReadBadNumber, 0},
      {"Inf", 0, kReadBadNumber, 0},     {"Infinity", 0, kReadBadNumber, 0},
      {"0x10", 0, kReadBadNumber, 0},    {"1e400", 0, kReadOverflow, 0},
      {"1.8e308", 0, kReadOverflow, 0},  {"1e99999999999999", 0, kReadOverflow, 0},
  };
  for (const auto& c : cases) {
    double v = -7;
    EXPECT_EQ(read_real_field(c.field, c.decimals, v), c.status) << c.field;
    EXPECT_EQ(v, c.status == kReadOk ? c.value : -7.0) << c.field;
  }
  // The sign of zero is checked with signbit because == cannot tell -0 from 0.
  double negative_zero = 1;
  EXPECT_EQ(read_real_field("-0.0", 0, negative_zero), kReadOk);
  EXPECT_TRUE(negative_zero == 0 && std::signbit(negative_zero));
}

TEST(FieldReaders, SingleRangeAndScaleFactor) {
  // For a float target the range is that of float: 3.5e38 overflows, and 1e-50 underflows to 0
  // with kReadOk.
  float f = -7;
  EXPECT_EQ(read_real_field("3.5e38", 0, f), kReadOverflow);
  EXPECT_EQ(f, -7.0f);
  EXPECT_EQ(read_real_field("3.4028234e38", 0, f), kReadOk);
  EXPECT_EQ(f, FLT_MAX);
  EXPECT_EQ(read_real_field("1e-50", 0, f), kReadOk);
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(read_real_field("0.1", 0, f), kReadOk);
  EXPECT_EQ(f, 0.1f);   // rounded once, straight to single precision

  double d = 0;
  EXPECT_EQ(read_real_field("1.5", 0, 1, d), kReadOk);   // 1P: divided by 10
  EXPECT_EQ(d, 0.15);
  EXPECT_EQ(read_real_field("1.5E2", 0, 1, d), kReadOk);   // an exponent overrides the scale
  EXPECT_EQ(d, 150.0);
}

TEST(FieldReaders, HostileFieldsAreRefusedWithoutFault) {
  double d = -7;
  // A digit string longer than kMaxNumberLength is refused as a bad number rather than read as an
  // overflow, yet a far longer field of leading zeros still reads its value.
  EXPECT_EQ(read_real_field(std::string(kMaxNumberLength + 1, '1'), 0, d), kReadBadNumber);
  EXPECT_EQ(read_real_field(std::string(100000, '0') + "1.5", 0, d), kReadOk);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(read_real_field(std::string(1 << 20, ' '), 0, d), kReadOk);
  EXPECT_EQ(d, 0.0);
  std::int64_t i = -7;
  EXPECT_EQ(read_integer_field(std::string(100000, '9'), i), kReadOverflow);
  // The field is three bytes with a NUL in the middle. The reader takes all three rather than
  // stopping at the NUL, so the field is refused.
  EXPECT_EQ(read_integer_field(std::string("1\0" "2", 3), i), kReadBadNumber);
}

TEST(FieldRoundTrip, WrittenValuesReadBackToTheDigitsShown) {
  const double values[] = {0.1, -1.2345678, 123456.789, 9.999995e-5, 3.14159e12, -2.5e-7};
  // Three precisions are checked in turn. G14.6 with 1P must come back within 5e-6 relative.
  // E24.16 must come back within 1e-15. 1PE26.17 shows 18 significant digits and must come back
  // exactly.
  for (double v : values) {
    double back = 0;
    ASSERT_EQ(read_real_field(format_general(v, 14, 6, 0, 1), 0, back), kReadOk);
    EXPECT_NEAR(back, v, std::fabs(v) * 5e-6) << v;
    ASSERT_EQ(read_real_field(format_exponent(v, 24, 16), 0, back), kReadOk);
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-15) << v;
    ASSERT_EQ(read_real_field(format_exponent(v, 26, 17, 0, 1), 0, back), kReadOk);
    EXPECT_EQ(back, v);   // 18 significant digits identify a double
  }
  double back = 0;
  // The written field has only zero digits, so only the sign survives. The test checks that
  // reading it back keeps the negative zero.
  ASSERT_EQ(read_real_field(format_fixed(-0.0, 9, 7), 0, back), kReadOk);
  EXPECT_TRUE(std::signbit(back));
}

}  // namespace
