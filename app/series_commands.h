// The commands of a measurement series: loading and saving its list of data and parameter files
// (155, 156) and moving to the previous or next spectrum (150, 151).
#pragma once

namespace pelmar {

// Load measurement series: the members of a chosen list become the series, member 1 current, and
// Settings is posted for the user to check them.  A list that cannot be read or names no member
// changes nothing and is reported.
void load_series_command();
// Save measurement series: the list of the members 1..spectrum_count.
void save_series_command();
// Previous (-1) or next (+1) spectrum of a series, wrapping at either end; nothing for one
// spectrum.
void step_spectrum(int step);

// Installs the handlers of 150, 151, 155 and 156.
void install_series_commands();

}  // namespace pelmar
