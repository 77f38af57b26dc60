// Reversing a spectrum recorded with the velocity scale running the other way: the points in
// reverse order, a velocity scale mirrored about zero, and with a model the model mirrored with
// it.  Without a model the task, title and data file carry the mark "r" (a second reversal
// removes it).
#pragma once

#include <string>

#include "common/series_files.h"

namespace pelmar {

// Reverses series member k.  1 when done, also when its data file cannot be read (then only the
// caption and the display change); 0 after "Error in file " when the file does not hold every
// point it declares, when without a model the data file is write-protected, or when the reversed
// file could not be written (then names, files and the spectrum in memory are as they were).
int reverse_spectrum(int k);

// The marks of a reversal: the task name loses a trailing "r"/"R" or gets "r"; the title follows
// the task name; the data file name loses or gets the "r" before the extension of its file-name
// part, and ends in ".exp".
TaskText toggled_task_name(const TaskText& task);
TitleText toggled_title(const TitleText& title, const TaskText& new_task);
std::string toggled_data_file(const std::string& path);

// Mirrors the model values of spectrum k for a reversed scale (background shape, positions,
// isomer shifts, quadrupole shifts of sextets).
void mirror_model(int k, bool velocity_calibrated);

}  // namespace pelmar
