// The program's help document (one HTML page), built into the program; start-up writes it to the
// settings folder when that copy is missing.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

inline constexpr const char* kHelpFileName = "ZezivizE.dev";

std::string_view help_document_text();

// Writes the help document to path when no file is there: 0 when the file exists or was
// written, 1 otherwise.
int ensure_help_file(const std::string& path);

}  // namespace pelmar
