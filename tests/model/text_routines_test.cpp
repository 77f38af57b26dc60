// The small text routines: substrings of blank-padded fields, numbers to and from fields, output
// lines built by appending, and the units the scanner reads.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/scanner.h"
#include "common/field_format.h"
#include "model/text_routines.h"
#include "model_test_support.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::TempDir;

class TextRoutinesTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }
  TempDir dir;
};

TEST_F(TextRoutinesTest, SubstringsOfBlankPaddedFields) {
  std::string target = "..........";
  copy_substring(3, target, 2, "ABCDEF", 4);
  EXPECT_EQ(target, ".DEF......");
  copy_substring(5, target, 8, "XYZUV", 1);   // columns past the target are dropped
  EXPECT_EQ(target, ".DEF...XYZ");
  copy_substring(0, target, 1, "Q", 1);
  EXPECT_EQ(target, ".DEF...XYZ");

  EXPECT_EQ(trimmed_length(8, "AB C    XY", 1), 4);
  EXPECT_EQ(trimmed_length(3, "AB C", 3), 2);     // columns past the text are blanks
  EXPECT_EQ(trimmed_length(4, "    ", 1), 0);

  int n = 10;
  equal_prefix_length(n, "ABCDE", 1, "XABCX", 2);
  EXPECT_EQ(n, 3);
  n = 2;
  equal_prefix_length(n, "ABCDE", 1, "ABCDE", 1);
  EXPECT_EQ(n, 2);

  EXPECT_EQ(substring_index(10, "XX,TO  ,FR", 1, 3, ",FR", 1), 8);
  EXPECT_EQ(substring_index(6, "XX,TO  ,FR", 3, 3, ",TO", 1), 1);   // counted from position 1
  EXPECT_EQ(substring_index(5, "XX,TO  ,FR", 1, 3, ",FR", 1), 0);   // outside the searched part
}

TEST_F(TextRoutinesTest, DecodingFieldsGivesValueOrStatus) {
  int i = -1;
  EXPECT_EQ(decode_integer("AB  42CD", 3, 4, i), 0);
  EXPECT_EQ(i, 42);
  EXPECT_NE(decode_integer("4x2", 1, 3, i), 0);
  EXPECT_EQ(decode_integer("99999999999", 1, 11, i), kReadOverflow);
  float r = 0.0f;
  EXPECT_EQ(decode_real(" 12.5", 1, 5, r), 0);
  EXPECT_EQ(r, 12.5f);
  EXPECT_EQ(decode_real("125", 1, 3, r), 0);   // no implied decimals
  EXPECT_EQ(r, 125.0f);
  EXPECT_EQ(decode_real("1E39", 1, 4, r), kReadOverflow);
  EXPECT_EQ(r, 125.0f);
}

TEST_F(TextRoutinesTest, InsertIntegerWidensATooNarrowField) {
  std::string text = "##########";
  int width = 5;
  insert_integer(text, 1, width, 123);
  EXPECT_EQ(text, "  123#####");
  EXPECT_EQ(scanner.diag_count(kLastMessage), 0);

  width = 2;
  insert_integer(text, 6, width, 123);
  EXPECT_EQ(text, "  123123##");
  EXPECT_EQ(width, 3);
  EXPECT_EQ(scanner.diag_count(kLastMessage), 1);

  scanner.diag_count(kLastMessage) = 0;
  width = 0;
  insert_integer(text, 1, width, -7);
  EXPECT_EQ(text.substr(0, 2), "-7");
  EXPECT_EQ(width, 2);
  EXPECT_EQ(scanner.diag_count(kLastMessage), 0);
}

TEST_F(TextRoutinesTest, FormatRealFieldByWidthSign) {
  struct Case {
    int width;
    int decimals;
    float value;
    const char* written;   // the first columns of the text afterwards
    int width_after;
    int cell;
  };
  const Case cases[] = {
      {8, 1, 1234.5f, "  1234.5", 8, 0},
      {4, 1, 1234.5f, "1234.5", 6, 2},       // widened to the number
      {-4, 1, 1234.5f, "****", -4, 0},       // no room: stars
      {-8, 1, 1234.5f, "  1234.5", -8, 0},
      {0, 2, -0.5f, "-0.50", 5, 0},          // exactly as wide as the number
      {15, -7, 0.25f, "  0.2500000    ", 15, 0},
      {-9, -7, 0.25f, "0.2500000", -9, 0},   // left-justified without its trailing blanks
      {-8, -7, 0.25f, "********", -8, 0},
      {0, -7, 0.25f, "0.2500000    ", 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    scanner.diag_count(kLastMessage) = 0;
    std::string text(20, '#');
    int width = c.width;
    format_real_field(text, 3, width, c.decimals, c.value);
    const std::string written = c.written;
    EXPECT_EQ(text.substr(0, 2), "##");
    EXPECT_EQ(text.substr(2, written.size()), written);
    EXPECT_EQ(text[2 + written.size()], '#');
    EXPECT_EQ(width, c.width_after);
    EXPECT_EQ(scanner.diag_count(kLastMessage), c.cell);
  }
}

TEST_F(TextRoutinesTest, AppendToLineKeepsOrWritesTheLine) {
  const std::string path = dir.file("lines.txt");
  ASSERT_EQ(open_unit(path, 40, 'W'), 0);
  std::string line(10, '.');
  int column = 1;
  // Unit given as negative: the line is kept until an append does not fit.
  append_to_line(-40, column, 10, line, 4, "ABCD", 1);
  append_to_line(-40, column, 10, line, 4, "EFGH", 1);
  EXPECT_EQ(column, 9);
  EXPECT_EQ(line, "ABCDEFGH..");
  append_to_line(-40, column, 10, line, 25, "0123456789abcdefghijKLMNO", 1);
  EXPECT_EQ(line, "KLMNO     ");
  EXPECT_EQ(column, 6);
  // A positive unit writes the line after every append.
  append_to_line(40, column, 10, line, 2, "PQ", 1);
  EXPECT_EQ(column, 1);
  unit(40).close();
  const std::vector<std::string> expected = {"ABCDEFGH", "0123456789", "abcdefghij", "KLMNOPQ"};
  EXPECT_EQ(testing_support::split_records(testing_support::read_bytes(path)), expected);
}

TEST_F(TextRoutinesTest, OpenUnitModesAndReadRecordWithEcho) {
  const std::string path = dir.file("in.txt");
  testing_support::write_bytes(path, "first\r\n" + std::string(90, 'L') + "\r\n");
  EXPECT_EQ(open_unit(path, 41, 'X'), -1);
  EXPECT_EQ(open_unit(dir.file("missing.txt"), 41, 'r'), -1);
  EXPECT_EQ(open_unit(path, -41, 'R'), 0);   // a negative unit opens nothing
  EXPECT_FALSE(unit(41).is_open());
  EXPECT_EQ(open_unit(path, 41, 'R'), 0);
  ASSERT_EQ(open_unit(dir.file("echo.txt"), 42, 'w'), 0);
  scanner.echo_unit = 42;

  std::array<char, kRecordLength> record;
  ASSERT_EQ(read_record(-41, record), 0);   // the unit of that magnitude
  EXPECT_EQ(std::string(record.data(), 80), testing_support::echo("first"));
  ASSERT_EQ(read_record(41, record), 0);
  EXPECT_EQ(std::string(record.data(), 80), std::string(80, 'L'));   // cut to 80 columns
  EXPECT_EQ(read_record(41, record), -1);
  EXPECT_EQ(read_record(0, record), -1);
  unit(42).close();
  const std::vector<std::string> expected = {" " + testing_support::echo("first"),
                                             " " + std::string(80, 'L')};
  EXPECT_EQ(testing_support::split_records(testing_support::read_bytes(dir.file("echo.txt"))), expected);
}

}  // namespace
}  // namespace pelmar
