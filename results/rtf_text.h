// Text of the program (UTF-8, or bytes of the Windows code page where a file supplied them) as
// RTF text of a document in code page 1250: the RTF special characters escaped, every character
// outside printable ASCII written as \'hh of code page 1250.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

// "\", "{" and "}" become "\\", "\{" and "\}"; printable ASCII stays; a character of code page
// 1250 becomes \'hh (its byte, two lowercase hexadecimal digits), any other character \uN? (N its
// UTF-16 unit as a signed 16-bit number, "?" the fallback of \uc1).  A byte that does not begin a
// valid UTF-8 sequence is taken as a byte of the code page and written as \'hh.
std::string rtf_escaped(std::string_view text);

}  // namespace pelmar
