// The standard matrix file stdmx.qx that ships with the program: its bytes are built into the
// program, and start-up writes them to the settings folder when that copy is missing.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

std::string_view standard_matrix_text();

// Writes the shipped standard matrix file to path when no file is there.  Returns 0 when the
// file exists or was written, a positive I/O status otherwise.
int ensure_standard_matrix_file(const std::string& path);

// Writes a file shipped with the program (its text) to path when no file is there.
int ensure_shipped_file(const std::string& path, std::string_view text);

}  // namespace pelmar
