/*
 * Puts a short text into the scanner record ahead of an "@" end marker, so that scanning stops at
 * the end of the text, and reports diagnostics against a column of that record.
 */
#include "model/memory_scan.h"

#include <algorithm>

#include "model/scanner.h"

namespace pelmar {

void load_scanner_text(std::string_view text, int start_column) {
  BlankText<kRecordLength> record;
  // One place is kept free so that the end marker always fits right after the text.
  const std::size_t length = std::min<std::size_t>(text.size(), kRecordLength - 1);
  record.assign(text.substr(0, length));
  record[length] = '@';
  scanner.record = record;
  scanner.input_unit = 0;   // past the end marker nothing more is read
  scanner.in_quote = false;
  scanner.first_column = 1;
  scanner.current_column = std::clamp(start_column, 1, kRecordLength);
  scanner.current_char = ' ';
  scanner.current_code = ' ';
  next_char();
}

void scanner_error_at(int column, int number, std::string_view detail) {
  scanner.current_column = std::clamp(column, 1, kRecordLength) + 2;
  scanner_error(number, detail);
}

}  // namespace pelmar
