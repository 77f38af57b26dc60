// Import of spectrometer text files (".dat" in header, laser-calibration and block form, TXT, WIS
// and WS5) into the caller's spectrum arrays, with their title and point count.
#pragma once

#include <string>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/record_file.h"
#include "common/series_files.h"

namespace pelmar {

// Reads the text file at path (its case is kept; only a lower-case copy decides the kind of file
// and makes titles from the name) into n, x(1..n) and y(1..n); the entries after n are 0.  Sets
// the title as the file gives it, emission_spectrum, and measuring_time with calibration_spectrum
// (cleared unless the file is a laser calibration measurement).  With reversed_check a spectrum
// whose scale seems reversed is offered to be marked as reversed (task and EXP name of member k).
// 1 when read; 0 without a message when the file cannot be opened or read.
int read_data_file_info(int k, const std::string& path, TitleText& title, int& n,
                        Array1<float, kMaxRawPoints>& x, Array1<float, kMaxRawPoints>& y,
                        bool reversed_check);
// The same from an open file; `path` only decides the kind of file and the title.
int read_data_records(RecordFile& file, int k, const std::string& path, TitleText& title, int& n,
                      Array1<float, kMaxRawPoints>& x, Array1<float, kMaxRawPoints>& y,
                      bool reversed_check);

}  // namespace pelmar
