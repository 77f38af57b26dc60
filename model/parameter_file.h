// The parameter file (PAR) of one series member: record 1 the model code, record 2 the
// measurement title, then the parameter list and the control items in the model language,
// ended by "@".  Reading into the parameter table and the fit control, and writing back.
#pragma once

#include <span>

#include "common/capacities.h"
#include "common/parameter_table.h"
#include "common/series_files.h"

namespace pelmar {

// Reads records 2 to the end from the scanner's input unit (record 1 already read by the caller)
// into column k of the table and its names, and the control values of fit_control.  A title
// record that is not blank is copied into `title` (64 characters, blank-padded); a blank one leaves
// it unchanged.  NC items outside 0..nc_limit are refused; at most `capacity` (<= 205) parameters
// are stored, `count` counts all.  Diagnostics are counted in scanner.diag_count and printed to
// the scanner's listing unit.
void read_parameter_input(std::span<char, kTitleLength> title, int nc_limit, int capacity,
                          int& count, ParameterTable& table, int k, bool& isotope_fe57);

// Reads the parameter file of member k from its parameter unit (positioned after record 1) into
// parameter_table and fit_control, with the diagnostics going to member k's protocol only
// together with the record in error.  Sets run_state.read_status: 1 no parameter, 2 more than 205,
// 4 errors; otherwise it stays.
void read_parameter_file(int k);

// The magnitude an integer control value (ALIM, A0, ...) may have in a parameter file: the counts
// of a run are sums of a few of them, and the file written back holds each in ten characters.
inline constexpr int kIntegerControlLimit = 99999999;

// Texts the callers show for the read statuses of read_parameter_file (caption "Error").
inline constexpr const char* kParNoParametersMessage =
    "Zero number of parameters or their constrains.\n\nComputation will be terminated!";
inline constexpr const char* kParTooManyParametersMessage =
    "Maximum number of parameters or their constrains exceeded.\n\nComputation will be terminated!";
inline constexpr const char* kParReadErrorsMessage =
    "Errors reading parameter file.\n\nComputation will be terminated!";

// Writes records 2 to the end of member k's parameter file (the title, one record per parameter of
// column k, the control items, "@") on unit_no, which is open for writing with record 1 written.
// Nothing is written for a negative unit or a parameter count above the table's capacity.
void write_par_parameters(int k, const TitleText& title, int unit_no);
inline void write_par_parameters(int k, const TitleText& title) {
  write_par_parameters(k, title, par_unit(k));
}

}  // namespace pelmar
