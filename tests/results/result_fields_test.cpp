/*
 * Tests how result numbers are written into fixed-width text lines. put_result_field places a
 * value or error into four quantity lines by row and column, and put_result_field_short fills
 * semicolon-separated spreadsheet fields. to_decimal_comma rewrites points as commas, and
 * put_result_field_132 fills overview lines. Each test starts from new lines and compares
 * character ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "results/result_fields.h"

namespace pelmar {
namespace {

// Takes characters first to last, 1-based and inclusive; first 13 and last 24 give indices 12 to
// 23.
std::string line_text(const QuantityLine& line, int first, int last) {
  return std::string(line.begin() + first - 1, line.begin() + last);
}

struct FieldCase {
  int r, c;
  float value;
  int line, first;          // where the 12 characters land
  std::string expected;     // characters first .. first + 11
};

TEST(ResultFields, ValuesErrorsAndSecondValuesLandInTheirLinesAndFields) {
  const FieldCase cases[] = {
      {1, 1, 0.5f, 1, 1, "   0.50000  "},
      {1, 2, -1.25f, 1, 13, "  -1.25000  "},
      {2, 3, 0.01234f, 2, 25, " \xB1 0.01234  "},
      {3, 1, 0.002f, 3, 1, " \xB1 0.00200  "},                 // a second error: the sign too
      {1, 12, 1.5f, 3, 121, "   1.50000  "},                   // column 12: field 11 of line 3
      {2, 12, 0.25f, 4, 121, " \xB1 0.25000  "},
      {1, 15, 7.0f, 3, 85, "   7.00000  "},                    // column 15: field 8 of line 3
      {1, 6, 123456.7f, 1, 61, "**********  "},                 // too wide for F10.5
      {2, 6, 1000.0f, 2, 61, " \xB1********  "},                // too wide for F8.5
  };
  for (const FieldCase& c : cases) {
    QuantityRows rows;
    put_result_field(rows, c.r, c.c, c.value);
    EXPECT_EQ(line_text(rows.lines[static_cast<std::size_t>(c.line - 1)], c.first, c.first + 11), c.expected)
        << "row " << c.r << " column " << c.c;
  }
}

TEST(ResultFields, APositionBeyondTheFourLinesIsLeftAlone) {
  QuantityRows rows;
  // Row 3 at column 12 would need a fifth line. Column 23 and row 0 are also outside, so every
  // line must stay blank.
  put_result_field(rows, 3, 12, 1.0f);   // line 5
  put_result_field(rows, 1, 23, 1.0f);
  put_result_field(rows, 0, 1, 1.0f);
  for (const QuantityLine& line : rows.lines)
    EXPECT_EQ(std::string(line.begin(), line.end()), std::string(kQuantityLineLength, ' '));
}

TEST(ResultFields, ClearBlanksTheFirst144CharactersOfEveryLine) {
  QuantityRows rows;
  for (QuantityLine& line : rows.lines) line.fill('x');
  rows.clear();
  EXPECT_EQ(rows.field(4, 12), std::string(12, ' '));
}

TEST(ResultFields, SpreadsheetFieldsWithAndWithoutTheDecimalComma) {
  SpreadsheetLine line;
  reset_spreadsheet_line(line);
  put_result_field_short(line, kSpreadsheetLineLength, 1, 0.5f);
  put_result_field_short(line, kSpreadsheetLineLength, 2, -1.25f);
  put_result_field_short(line, kSpreadsheetLineLength, 30, 123.0f);
  put_result_field_short(line, kSpreadsheetLineLength, 31, 1.0f);   // beyond the line
  const std::string text(line.begin(), line.end());
  EXPECT_EQ(text.substr(0, 27), " 0.50000;-1.25000;        ;");
  // Each field takes 9 characters, so field 30 starts after 29 × 9 = 261.
  EXPECT_EQ(text.substr(261), "********;");   // F8.5 of 123 needs 9 characters
  // Fields 1 to 30 give 30 separators, because the put to field 31 writes nothing.
  EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 30);

  to_decimal_comma(line, kSpreadsheetLineLength);
  EXPECT_EQ(std::string(line.begin(), line.begin() + 18), " 0,50000;-1,25000;");
}

TEST(ResultFields, DecimalCommaPutsAZeroInPlaceOfABlankBeforeThePoint) {
  std::string text = "  .5;.25; 1.0 ";
  to_decimal_comma(text, static_cast<int>(text.size()));
  // The blank just before ".5" becomes "0". ".25" has no blank before its point, so it only gets
  // the comma.
  EXPECT_EQ(text, " 0,5;,25; 1,0 ");
  std::string part = "1.5 .5";
  to_decimal_comma(part, 3);   // only the first three characters
  EXPECT_EQ(part, "1,5 .5");
}

TEST(ResultFields, OverviewFieldsWidenALongNumberToTheRight) {
  std::array<OverviewLine, 4> lines;
  for (OverviewLine& l : lines) l.fill(' ');
  put_result_field_132(lines, 1, 1, 1.5f);
  put_result_field_132(lines, 2, 2, 0.25f);
  // 123456.5000 needs 11 characters, so it starts at index 17 and ends at index 27.
  put_result_field_132(lines, 1, 3, 123456.5f);   // 11 characters from character 18
  put_result_field_132(lines, 1, 12, 2.0f);   // line 3, column 11
  EXPECT_EQ(std::string(lines[0].begin(), lines[0].begin() + 9), "   1.5000");
  EXPECT_EQ(std::string(lines[1].begin() + 9, lines[1].begin() + 17), " \xB1" "0.2500");
  EXPECT_EQ(std::string(lines[0].begin() + 17, lines[0].begin() + 29), "123456.5000 ");
  EXPECT_EQ(std::string(lines[2].begin() + 81, lines[2].begin() + 89), "  2.0000");
}

}  // namespace
}  // namespace pelmar
