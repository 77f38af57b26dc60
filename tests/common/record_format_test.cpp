// Field patterns: records written by groups, reversion, texts and positions; records read by
// pattern; list-directed reads.  Expected records were written by a Fortran processor, except
// where nX ends a record: here it always writes its blanks (see format_records).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/record_format.h"

namespace {

using namespace pelmar;
using Records = std::vector<std::string>;

Records write(std::string_view pattern, std::vector<FieldArg> values) {
  return format_records(pattern, values);
}

std::vector<FieldArg> ints(int n) {
  std::vector<FieldArg> v;
  for (int i = 1; i <= n; ++i) v.emplace_back(i);
  return v;
}

TEST(PatternWriter, GroupsRepeatsAndReversion) {
  EXPECT_EQ(write("(3(I2),'|')", ints(7)), (Records{" 1 2 3|", " 4 5 6|", " 7"}));
  EXPECT_EQ(write("(I2,2(I3,'x'),(I4))", ints(7)),
            (Records{" 1  2x  3x   4", "   5", "   6", "   7"}));
  EXPECT_EQ(write("(1X,2(1X,I2,(I3)))", ints(7)), (Records{"   1  2  3  4", "  5  6  7"}));
  EXPECT_EQ(write("(I3)", ints(3)), (Records{"  1", "  2", "  3"}));
  // The scale factor stays in force through reversion.
  EXPECT_EQ(write("(1PE10.3,F8.3,E10.3,(E10.3))", {1.5, 1.5, 1.5, 2.5, 3.5}),
            (Records{" 1.500E+00  15.000 1.500E+00 2.500E+00", " 3.500E+00"}));
  EXPECT_EQ(write("(1PE10.3,(F8.3),E10.3)", {1.5, 1.5, 1.5, 2.5, 3.5}),
            (Records{" 1.500E+00  15.000 1.500E+00", "  25.000 3.500E+00"}));
  // Writing stops at the first data descriptor without a value, or at ":".
  EXPECT_EQ(write("(' VALUE   ',8(1P,G14.6))", {}), (Records{" VALUE   "}));
  EXPECT_EQ(write("(I3,' end')", ints(1)), (Records{"  1 end"}));
  EXPECT_EQ(write("(I3,:,' end')", ints(1)), (Records{"  1"}));
}

TEST(PatternWriter, TextsPositionsAndRecordBreaks) {
  EXPECT_EQ(write("(2A4,'''',2A4,'''')", {"*OPT", "ION=", "abcd", "efgh"}),
            (Records{"*OPTION='abcdefgh'"}));
  EXPECT_EQ(write("(\"say \"\"hi\"\"\")", {}), (Records{"say \"hi\""}));
  EXPECT_EQ(write("(T5,'abc',T2,'x',TR3,'y',TL2,'z')", {}), (Records{" x  zyc"}));
  EXPECT_EQ(write("(5X,'a',T3,'b')", {}), (Records{"  b  a"}));
  EXPECT_EQ(write("(' ab',3('-'))", {}), (Records{" ab---"}));
  EXPECT_EQ(write("(A5,'|',A2,'|',A,'|')", {"abc", "abc", "xy"}), (Records{"  abc|ab|xy|"}));
  EXPECT_EQ(write("(' *** STATISTICS OF RESULTS ***',/)", {}),
            (Records{" *** STATISTICS OF RESULTS ***", ""}));
  EXPECT_EQ(write("(/,/,' COMP.',/,1X,/,1X,5('-'),/)", {}),
            (Records{"", "", " COMP.", " ", " -----", ""}));
  EXPECT_EQ(write("(I1,2/,I1)", ints(2)), (Records{"1", "", "2"}));
  // nX writes its blanks also at the end of a record.
  EXPECT_EQ(write("(1A4,5HOUND ,14X,1PG14.6,14X)", {" L.B", 2.5}),
            (Records{" L.BOUND " + std::string(14, ' ') + "   2.50000    " +
                     std::string(14, ' ')}));
  EXPECT_EQ(write("(/,' PARAMETER:',6X,4(A8,7X))", {"ISO     ", "QS      "}),
            (Records{"", " PARAMETER:" + std::string(6, ' ') + "ISO     " + std::string(7, ' ') +
                             "QS      " + std::string(7, ' ')}));
}

TEST(PatternWriter, RecordsOfTheSystemFiles) {
  // A parameter record: name, value, sign, error, separator.
  EXPECT_EQ(fmt("(A,' =',G13.7,1X,A1,G13.7,1X,A4)", "ISO     ", 1.5, "+", 0.00012345, ",   "),
            "ISO      = 1.500000     +0.1234500E-03 ,   ");
  EXPECT_EQ(fmt("(' VALUE:',7X,4(1P,G15.6))", 1.5, -2.0e-5),
            " VALUE:" + std::string(7 + 4, ' ') + "1.50000" + std::string(4 + 2, ' ') +
                "-2.000000E-05");
  EXPECT_EQ(fmt("(1x,i5,2x,1pg14.6)", 12, 1234567.0), "    12    1.234567E+06");
  EXPECT_EQ(fmt("(4(2A4,I10,A1))", "CNTR", "L1= ", 3, ","), "CNTRL1= " + std::string(9, ' ') + "3,");
  EXPECT_EQ(fmt("(I2.2,':',I2.2)", 7, 5), "07:05");
  EXPECT_EQ(fmt("(A1,'  ;',A)", "D", "x\xB1y"), "D  ;x\xB1y");
}

TEST(PatternWriter, ValuesOfTheWrongKindAndBadPatterns) {
  EXPECT_EQ(fmt("(I3)", 1.5), "***");
  EXPECT_EQ(fmt("(F5.1)", "ab"), "*****");
  EXPECT_EQ(fmt("(A3)", 7), "***");
  EXPECT_EQ(fmt("(G5.1)", 42), "   42");     // G writes an integer as Iw
  EXPECT_EQ(fmt("(G5.1)", "ab"), "   ab");   // and a text as Aw
  EXPECT_EQ(fmt("(F6.2)", 3), "  3.00");     // F writes an integer as a real
  const char* malformed[] = {"I3", "(I3", "(I3))", "(F5)", "(I0)", "(Q5)", "(3('-')", "('abc)",
                             "(I300)", "(70000X)", "(0I3)", "(T0,I1)", "(3HAB)", "(E9.2E0)",
                             "(17(16(15(14(13(12(11(10(9(8(7(6(5(4(3(2(1(I1)))))))))))))))))"};
  for (const char* p : malformed) EXPECT_EQ(write(p, ints(1)), (Records{"*"})) << p;
  EXPECT_EQ(write("(A)", {std::string(kMaxRecordLength + 1, 'a')}), (Records{"*"}));
  // Nested repeat counts can neither hang nor fill the memory.
  EXPECT_EQ(write("(65536(65536(65536(X,TL1))))", {}), (Records{"*"}));
  EXPECT_EQ(write("(65536(65536(/)))", {}), (Records{"*"}));
  // A reversion part without data descriptors ends the output instead of looping.
  EXPECT_EQ(write("(I3,2('-'))", ints(3)), (Records{"  1--"}));
}

// One record written into a string that is used again and again gives exactly the first record
// of the list, whatever the string held before: reversion and "/" (later records left out, but
// still counted against the limits), positions (also over fields written before), ":", fields of
// '*', bad patterns and records that are too long.
TEST(PatternWriter, OneRecordIntoAReusedStringIsTheFirstOfTheRecords) {
  const std::string long_text(kMaxRecordLength + 1, 'a');
  const struct {
    const char* pattern;
    std::vector<FieldArg> values;
    const char* first;   // nullptr: not checked against a text here
  } cases[] = {
      {"(1X,I5,F12.5,2(F14.6),F15.8,F14.0,F13.6,3(F14.6))",
       {2048, -11.5, 999999.5f, -1.0e9, 0.0078125, -0.0, 1.0e13, std::nan(""), -1.0e-7, 1.0e7},
       "  2048   -11.50000 999999.500000**************     0.00781250           -0.*************           NaN"
       "     -0.000000**************"},
      {"(3(I2),'|')", ints(7), " 1 2 3|"},
      {"(I1,2/,I1)", ints(2), "1"},
      {"(T5,'abc',T2,'x',TR3,'y',TL2,'z')", {}, " x  zyc"},
      {"(I2,:,'x')", ints(1), " 1"},
      {"('a',I2,'b')", {}, "a"},
      {"(I3", ints(1), "*"},
      {"(A)", {long_text}, "*"},
      {"(A,/,A)", {"ab", long_text}, "*"},   // the second record is too long: no output
      {"(F6.2,TL6,F5.1,T10,F4.1)", {1.25, -2.5, 3.0}, " -2.55    3.0"},
      {"(A,F6.2)", {std::string_view(long_text).substr(7), 1.0}, nullptr},   // just fits
      {"(A,F6.2)", {std::string_view(long_text).substr(6), 1.0}, "*"},
      {"(65536(65536(/)))", {}, "*"},
      {"(1X,I5,2X,3(1P,G14.6))", {7, 0.5, 1.0e-3, -2.0e8}, nullptr},
  };
  std::string record(300, '#');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    format_record(record, c.pattern, c.values);
    EXPECT_EQ(record, format_records(c.pattern, c.values).front());
    EXPECT_EQ(record, format_record(c.pattern, c.values));
    if (c.first != nullptr) {
      EXPECT_EQ(record, c.first);
    }
  }
  const FieldArg longest[] = {std::string_view(long_text).substr(7), 1.0};
  format_record(record, "(A,F6.2)", longest);
  EXPECT_EQ(record.size(), kMaxRecordLength);
  EXPECT_EQ(record.substr(kMaxRecordLength - 7), "a  1.00");
}

TEST(PatternReader, FieldsByColumn) {
  int n = 0;
  double x = 0, y = 0;
  std::string s;
  EXPECT_EQ(scan("  12  3.5 abc", "(I4,F5.0,1X,A3)", n, x, s), kReadOk);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(x, 3.5);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(scan("   0.123456  0.000123", "(3X,2F9.0)", x, y), kReadOk);
  EXPECT_EQ(x, 0.123456);
  EXPECT_EQ(y, 0.000123);
  EXPECT_EQ(scan("   12345", "(F8.2)", x), kReadOk);   // no point: two implied decimals
  EXPECT_EQ(x, 123.45);
  EXPECT_EQ(scan("  5", "(I3,F9.0,A4)", n, x, s), kReadOk);   // past the end: blanks
  EXPECT_EQ(n, 5);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(s, "    ");
  std::string a, b;
  EXPECT_EQ(scan("abcdefgh", "(T5,A2,TL4,A1)", a, b), kReadOk);
  EXPECT_EQ(a, "ef");
  EXPECT_EQ(b, "c");
  EXPECT_EQ(scan("1.5", "(1P,F5.0)", x), kReadOk);
  EXPECT_EQ(x, 0.15);
  std::int64_t big = 0;
  float f = 0;
  EXPECT_EQ(scan(" 42  7 2.5", "(G3.0,G3.0,G4.0)", n, big, f), kReadOk);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(big, 7);
  EXPECT_EQ(f, 2.5f);
}

TEST(PatternReader, TextTargetsOfFixedSize) {
  BlankText<8> name;
  EXPECT_EQ(scan("  NAME1234XYZ", "(2X,A8)", name), kReadOk);
  EXPECT_EQ(name.view(), "NAME1234");
  EXPECT_EQ(scan("  NAME1234XYZ", "(2X,A4)", name), kReadOk);   // narrower: blanks after
  EXPECT_EQ(name.view(), "NAME    ");
  EXPECT_EQ(scan("  NAME1234XYZ", "(2X,A10)", name), kReadOk);  // wider: the rightmost 8
  EXPECT_EQ(name.view(), "ME1234XY");
  EXPECT_EQ(scan("NAME", "(A)", name), kReadOk);   // A alone: the target's size
  EXPECT_EQ(name.view(), "NAME    ");
  std::string fixed;
  FieldTarget target(fixed, 5);
  EXPECT_EQ(read_record_fields("abcdef", "(A3)", std::span<FieldTarget>(&target, 1)), kReadOk);
  EXPECT_EQ(fixed, "abc  ");
}

TEST(PatternReader, StatusesOfFailedReads) {
  int n = 0;
  double x = -7;
  EXPECT_EQ(scan("  12 ****", "(I4,F5.0)", n, x), kReadBadNumber);
  EXPECT_EQ(n, 12);   // fields before the bad one are read
  EXPECT_EQ(x, -7.0);
  EXPECT_EQ(scan(" 1e999", "(F6.0)", x), kReadOverflow);
  int a = 0, b = 0;
  EXPECT_EQ(scan(" 1 2", "(I2,/,I2)", a, b), kReadEnd);   // needs a second record
  EXPECT_EQ(scan(" 1 2", "(I2)", a, b), kReadEnd);
  EXPECT_EQ(scan(" 1 2", "(I2,/)", a), kReadOk);
  EXPECT_EQ(scan("12", "(F5.0)", a), kReadBadPattern);
  EXPECT_EQ(scan("12", "(I5)", x), kReadBadPattern);
  EXPECT_EQ(scan("12", "(A5)", x), kReadBadPattern);
  EXPECT_EQ(scan("12", "(I5", a), kReadBadPattern);
  EXPECT_EQ(scan("12", "(65536(65536(65536(X))),I2)", a), kReadBadPattern);
}

TEST(ListRead, SeparatorsNullValuesRepeatsAndEnds) {
  const struct { const char* record; int status; std::size_t count; double v[4]; } cases[] = {
      {"1,,3,4", kReadOk, 4, {1, -7, 3, 4}},
      {"1 , , 3 4", kReadOk, 4, {1, -7, 3, 4}},
      {",2 3 4", kReadOk, 4, {-7, 2, 3, 4}},
      {"2*5 1", kReadEnd, 3, {5, 5, 1, -7}},
      {"1 2/", kReadOk, 2, {1, 2, -7, -7}},
      {"1 2 /  3", kReadOk, 2, {1, 2, -7, -7}},
      {"2* 7 8", kReadOk, 4, {-7, -7, 7, 8}},
      {"1\t2 3\t4", kReadOk, 4, {1, 2, 3, 4}},
      {"1 2", kReadEnd, 2, {1, 2, -7, -7}},
      {"", kReadEnd, 0, {-7, -7, -7, -7}},
      {"1 x 3 4", kReadBadNumber, 1, {1, -7, -7, -7}},
      {"1 NaN", kReadBadNumber, 1, {1, -7, -7, -7}},
      {"1 '2'", kReadBadNumber, 1, {1, -7, -7, -7}},
      {"1 2e999 3", kReadOverflow, 1, {1, -7, -7, -7}},
      {" 1,2,3,4,", kReadOk, 4, {1, 2, 3, 4}},
      {"1.5e1 -2d0 +.5 7 9", kReadOk, 4, {15, -2, 0.5, 7}},
  };
  for (const auto& c : cases) {
    double v[4] = {-7, -7, -7, -7};
    std::size_t count = 99;
    EXPECT_EQ(list_read(c.record, v, &count), c.status) << c.record;
    EXPECT_EQ(count, c.count) << c.record;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.v[i]) << c.record << " item " << i;
  }
}

TEST(ListRead, TargetKindsAndTheirRanges) {
  float f[2] = {0, 0};
  EXPECT_EQ(list_read("1e38 1e39", f), kReadOverflow);
  EXPECT_EQ(f[0], 1e38f);
  EXPECT_EQ(f[1], 0.0f);
  int i[2] = {0, 0};
  std::size_t count = 0;
  EXPECT_EQ(list_read("12 3.5", i, &count), kReadBadNumber);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(list_read("12 2147483648", i), kReadOverflow);
  int n = 0;
  std::string quoted, plain;
  BlankText<4> word;
  EXPECT_EQ(list_scan("5, 'it''s a' name,toolong", n, quoted, plain, word), kReadOk);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(quoted, "it's a");
  EXPECT_EQ(plain, "name");
  EXPECT_EQ(word.view(), "tool");
  EXPECT_EQ(list_scan("'open", quoted), kReadBadNumber);
}

}  // namespace
