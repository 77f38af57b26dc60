// The main window's commands that bring a spectrum in and show one beside it: Files (80), the
// reload of the data file after an edit (81), the comparison spectrum from a results table (91)
// and its hiding (92), and the title of the measurement (120).
#pragma once

#include <string>

namespace pelmar {

// Installs the handlers in the command table.
void install_data_commands();

// Reads the reference spectrum of a results table into the comparison spectrum for a spectrum on
// the velocity scale or on the channel scale.  1 when read; 0 after "Error in file " + path; -1
// after "Different independent variables!".
int read_comparison_spectrum(const std::string& path, bool velocity_scale);

// The measurement's title (fit_title) put into the data file of member k, and the window
// redrawn: with a model, an EXP data file has its title record replaced and keeps every other
// byte; else the file is written again from the spectrum in memory, as an EXP file beside the
// data file when that is of another kind.  A file that cannot be written is named in "Error in
// file ...".
void write_title_to_data_file(int k);

// The title (fit_title) put into the title record of member k's EXP data file (the file beside it
// when the data file is of another kind), every other byte kept; a file that is not there, or
// cannot be read as one, is left as it is.  Nothing else of the file is written, whatever the
// points in memory hold.
void write_title_record_to_data_file(int k);
// The title that the title record of that file holds, trimmed ("" when it cannot be read).
std::string title_record_of_data_file(int k);

// The EXP file that keeps member k's title: its data file, or the EXP file beside a data file of
// another kind.
std::string title_data_path(int k);

}  // namespace pelmar
