// Text rows of the tables of physical quantities: the four lines of a row of the protocol tables,
// the ";"-separated spreadsheet line, the four lines of the printed results overview, the routines
// that place a number into a field of them, and the decimal comma of the spreadsheet.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace pelmar {

// The plus-minus sign before an error: byte B1 of the Windows code page in the fixed-width
// fields (one character, one byte); the protocol file gets its UTF-8 form.
inline constexpr char kPlusMinus = '\xB1';

// Four lines of 13 fields of 12 characters: values; first errors; second values or second
// errors; errors of the second values.  Field 13 is never printed.
inline constexpr int kQuantityLineLength = 156;
inline constexpr int kQuantityFieldWidth = 12;
inline constexpr int kQuantityClearedLength = 144;
using QuantityLine = std::array<char, kQuantityLineLength>;

struct QuantityRows {
  std::array<QuantityLine, 4> lines;
  QuantityRows() { clear(); }
  // Characters 1..144 of every line become blanks (characters 145..156 are set blank once).
  void clear();
  // Field f (1..13) of line r (1..4), 12 characters.
  std::string_view field(int r, int f) const;
};

// Column c 1..11 is field c of line r; c 12..22 is field 23 − c of line r + 2.  Row 1 holds the
// number with 5 decimals right-aligned in characters 1..10 of the field, rows 2..4 " ±" and the
// number in characters 3..10; a number too wide is a field of "*".  A position outside the lines
// is left alone.
void put_result_field(QuantityRows& rows, int r, int c, float value);

// 30 fields of 9 characters, a number in characters 1..8 and ";" in character 9.
inline constexpr int kSpreadsheetFields = 30;
inline constexpr int kSpreadsheetLineLength = 9 * kSpreadsheetFields;
using SpreadsheetLine = std::array<char, kSpreadsheetLineLength>;

// Blanks with the 30 ";".
void reset_spreadsheet_line(SpreadsheetLine& line);

// The number with 5 decimals right-aligned in characters 9f − 8 .. 9f − 1 of line(1..length),
// eight "*" when too wide; a field outside the line is left alone.
void put_result_field_short(std::span<char> line, int length, int f, float value);

// Every "." of line(1..length) becomes ","; a blank directly before it becomes "0".
void to_decimal_comma(std::span<char> line, int length);

// The lines of 132 characters of the printed results overview.
inline constexpr int kOverviewLineLength = 132;
using OverviewLine = std::array<char, kOverviewLineLength>;

// As put_result_field with fields of 8 characters at characters 8c − 6 .. 8c + 1 (c the column,
// 23 − c on line r + 2 for c >= 12): 4 decimals in 8 characters on row 1, " ±" and 6 characters
// on rows 2..4; a longer number is written in full and runs on to the right (up to the end of the
// line).
void put_result_field_132(std::span<OverviewLine, 4> lines, int r, int c, float value);

}  // namespace pelmar
