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

}  // namespace pelmar
