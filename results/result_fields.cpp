/*
 * Places numbers into fixed-width text rows. resolve maps a table row r and column c onto one of
 * four lines, folding columns 12..22 back as field 23 − c two lines lower. put_result_field and
 * put_result_field_132 write a value on row 1 and a " ±" error on rows 2..4 through
 * format_real_field, with different field widths and decimals. The spreadsheet helpers fill
 * ";"-separated 9-character fields and switch points to commas.
 */
#include "results/result_fields.h"

#include <algorithm>
#include <string_view>

#include "model/text_routines.h"

namespace pelmar {

namespace {

// The line and the column that (r, c) addresses: c >= 12 is column 23 − c two lines further down.
bool resolve(int r, int c, int columns, int& line, int& column) {
  if (r < 1 || c < 1 || c > 22) return false;
  line = c <= 11 ? r : r + 2;
  column = c <= 11 ? c : 23 - c;
  return line <= 4 && column >= 1 && column <= columns;
}

}  // namespace

void QuantityRows::clear() {
  for (QuantityLine& line : lines) line.fill(' ');
}

std::string_view QuantityRows::field(int r, int f) const {
  if (r < 1 || r > 4 || f < 1 || f > kQuantityLineLength / kQuantityFieldWidth) return {};
  return {lines[static_cast<std::size_t>(r - 1)].data() + (f - 1) * kQuantityFieldWidth,
          static_cast<std::size_t>(kQuantityFieldWidth)};
}

void put_result_field(QuantityRows& rows, int r, int c, float value) {
  int line = 0, column = 0;
  if (!resolve(r, c, kQuantityLineLength / kQuantityFieldWidth, line, column)) return;
  std::span<char> text(rows.lines[static_cast<std::size_t>(line - 1)]);
  // Characters count from 1 here, so column 2 starts at character 13.
  const int start = kQuantityFieldWidth * (column - 1) + 1;
  if (r == 1) {
    int width = -10;
    format_real_field(text, start, width, 5, value);
  } else {
    // Error rows get a blank and the plus-minus sign in their first two characters, and the number
    // from character 3.
    text[static_cast<std::size_t>(start - 1)] = ' ';
    text[static_cast<std::size_t>(start)] = kPlusMinus;
    int width = -8;
    format_real_field(text, start + 2, width, 5, value);
  }
}

void reset_spreadsheet_line(SpreadsheetLine& line) {
  line.fill(' ');
  for (int f = 1; f <= kSpreadsheetFields; ++f) line[static_cast<std::size_t>(9 * f - 1)] = ';';
}

void put_result_field_short(std::span<char> line, int length, int f, float value) {
  const int usable = std::min(length, static_cast<int>(line.size()));
  // Field f is accepted only if character 9f − 1 lies within the usable length; length 270 admits
  // f = 30 at 269.
  if (f < 1 || 9 * f - 1 > usable) return;
  int width = -8;
  format_real_field(line.first(static_cast<std::size_t>(usable)), 9 * f - 8, width, 5, value);
}

void to_decimal_comma(std::span<char> line, int length) {
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(length, 0)), line.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (line[i] != '.') continue;
    line[i] = ',';
    // ".5" becomes "0,5", but "-.5" keeps its minus sign, since only a blank is replaced.
    if (i > 0 && line[i - 1] == ' ') line[i - 1] = '0';
  }
}

void put_result_field_132(std::span<OverviewLine, 4> lines, int r, int c, float value) {
  int line = 0, column = 0;
  if (!resolve(r, c, 11, line, column)) return;
  std::span<char> text(lines[static_cast<std::size_t>(line - 1)]);
  // Column 1 starts at character 2 and column 11 at character 82.
  const int start = 8 * column - 6;
  if (r == 1) {
    int width = 8;
    format_real_field(text, start, width, 4, value);
  } else {
    text[static_cast<std::size_t>(start - 1)] = ' ';
    text[static_cast<std::size_t>(start)] = kPlusMinus;
    int width = 6;
    format_real_field(text, start + 2, width, 4, value);
  }
}

}  // namespace pelmar
