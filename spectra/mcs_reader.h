// Reader of Ortec MCS spectrometer files: a 256-byte little-endian header, then one 4-byte count
// per channel.
#pragma once

#include <string>

#include "spectra/byte_stream.h"

namespace pelmar {

// Reads the file into imported_channels and the identification strings of its header into
// series_files, then runs the missing-point and reversed-scale checks.  1 when the spectrum was
// read and accepted; 0 after "Error in file " and the path.
int read_mcs_file(const std::string& path);
// The same from an open stream; `path` names the file in the message.
int read_mcs_stream(ByteStream& in, const std::string& path);

}  // namespace pelmar
