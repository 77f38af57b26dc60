// Reader of 'WEB' B spectrometer files: six text lines, ten integers and ten reals of header, then
// one 4-byte real per channel that a scale and an offset turn back into counts.
#pragma once

#include <string>

#include "spectra/byte_stream.h"

namespace pelmar {

// Reads the file into imported_channels and its text lines into series_files.web_header_lines,
// then runs the reversed-scale test.  1 when the spectrum was read and accepted; 0 after
// "Error in file " and the path.
int read_web_file(const std::string& path);
// The same from an open stream; `path` names the file in the message.
int read_web_stream(ByteStream& in, const std::string& path);

}  // namespace pelmar
