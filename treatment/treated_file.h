// Writing a treated spectrum back as an EXP file: through a replacement file (the old file stays
// until the new one is written whole), with the end record a folded file has.
#pragma once

#include <string>

#include "common/series_files.h"

namespace pelmar {

// Writes n points: x and counts as whole numbers (a spectrum on the channel scale), or, with
// weights, x and y by the velocity rules and the weights.  Then " 0" and the second end record:
// with keep_measuring_time " 0 " and the measuring time for a laser calibration measurement,
// otherwise " 0".  kIoOk when the file is in place.
int write_treated_spectrum(const std::string& path, const TitleText& title, int n, const float* x,
                           const float* y, const float* weights, bool keep_measuring_time = true);

// The title with a mark appended; a title that fills its field gives up its last character.
TitleText marked_title(const TitleText& title, char mark);

// "File <path> exists!\n\nOverwrite it?": the question before a treatment writes over a file.
std::string overwrite_question(const std::string& path);

// True when the file is not there, or when the user answers Yes to the overwrite question (caption
// "Mössbauer spectra processing", Yes and No).
bool may_overwrite(const std::string& path);

// "Error in file " and the path (caption "Error", warning icon).
void file_error_box(const std::string& path);

// The same box after a treated spectrum could not be written, with what was in the way ("It is
// write-protected.", "Disk full?", ...) below the path.
void write_error_box(const std::string& path);

// Model mode: false, after a message asking for Zero, when a data file was rescaled to the
// background level 1 after the points and the model values in memory were read and computed: a
// data file written from them would no longer match its parameter file.
bool model_matches_data_files();

// The whole main window shows the raw or treated spectrum.
void show_treated_spectrum_view();

}  // namespace pelmar
