// The command line: one quoted path of an experimental-data file, taken as the data file of the
// only member of the series.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

// The command line as the program keeps it: the arguments joined by blanks and put in quotes
// (the form in which the path arrives on the desktop's command line), or an empty text without
// arguments.  A line that does not fit its 256-character field is refused with a message and
// taken as empty.
std::string command_line_from_arguments(const std::vector<std::string>& arguments);

// Applies the command line when it is not empty and the series has exactly one member: the data
// file is the line without its first and last character, the task the characters between the
// last folder separator and the last ".", the parameter file the characters from the second up
// to the last "." followed by ".par".  Returns true when it was applied.
bool apply_command_line(std::string_view command_line);

}  // namespace pelmar
