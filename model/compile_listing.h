// Writing the compilation listing: plain records, diagnostics issued without a record echo, and
// the count line that follows a counted diagnostic.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

// One record to the listing on |listing_unit| (nothing for unit 0 or a unit that is not open).
void listing_record(int listing_unit, std::string_view text);

// Prints and counts a catalogue entry (scanner.diag_count) with an optional detail text.
void listing_diagnostic(int listing_unit, int number, std::string_view detail = {});

// 15 blanks, "(", the count in 3 columns, " TIMES)".
void listing_count_line(int listing_unit, int count);

// The errors of the listing file at path, for a message: each ERROR line with the count line that
// follows it, blanks trimmed, each line after a newline (empty when there is none or the file
// cannot be read).  An error of descending velocities is followed by a line that says so and that
// Reverse turns the spectrum round.
std::string listing_error_lines(const std::string& path);

}  // namespace pelmar
