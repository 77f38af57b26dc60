// The results table of a fitted spectrum (the task's ".gr" file): per point the abscissa, the
// fitted and measured values, their difference, the weight and the subspectrum of every
// component, with the P(B) and P(QS) distribution tables to the right of these columns.
#pragma once

#include <string>

#include "fit/line_request.h"

namespace pelmar {

// The label of component c (global number) as the tables show it: two blanks, the kind letter,
// ":", "_", the number within the kind in two columns (a leading blank shown as "_") and a
// blank; 8 characters.
std::string component_table_label(int c);

// Writes the two empty records, the header record and the rows of the table of spectrum k to its
// results-table unit (70 + k), after the page header the caller wrote; values(slot) are the
// parameter values the distributions are made from.  Also sets the first column title and makes
// the area shares of the components.  Nothing is written for a model without components.
void write_results_table_file(int k, const ParameterValues& values);

}  // namespace pelmar
