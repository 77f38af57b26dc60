// Reader of 'MS' spectrometer files: big-endian 4-byte values binned into channels, with the
// title and the channel count in a companion ini file.
#pragma once

#include <string>

#include "common/record_file.h"
#include "spectra/byte_stream.h"

namespace pelmar {

// The companion ini file of an MS data file: its stem with ".ini" (alternative: the stem without
// a final "r" or "R", the name before the task was marked as reversed; empty when there is none).
std::string ms_companion_name(const std::string& data_path, bool without_reversed_mark);

// Reads the companion file (title into series_files.titles(1), channel count) and the data file
// into imported_channels, then runs the missing-point and reversed-scale checks.  1 when the
// spectrum was read and accepted; 0 after "Error in file " and the path of the file at fault.
int read_ms_file(const std::string& path);
// The same from the open companion file and the open data stream; the paths name the files in
// the messages.
int read_ms_streams(RecordFile& ini, const std::string& ini_path, ByteStream& in,
                    const std::string& path);

}  // namespace pelmar
