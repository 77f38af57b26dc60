// Scanning a short text held in memory (a model specification, a parameter name): the scanner
// record holds the text with the end marker right after it, so that the scanner never reads a
// file and an error echoes that text with a marker under the failing column.
#pragma once

#include <string_view>

namespace pelmar {

// Puts `text` (at most 79 characters) into the scanner record with "@" after it, clears the quote
// state and makes the first significant character at or after start_column current.
void load_scanner_text(std::string_view text, int start_column);

// Issues a diagnostic in scanner form (record echo on a negative listing unit, marker line under
// `column`, entry) for the text in the scanner record.
void scanner_error_at(int column, int number, std::string_view detail = {});

}  // namespace pelmar
