// What the window and the graphs show after a fit, prepared for one spectrum of the series: the
// graph ranges, the subspectrum of every component with the mean background level it stands on,
// and the task's results table with the distribution tables.
#pragma once

namespace pelmar {

// At the end of a fit run (or of a run that only evaluated the model), for spectrum k, after
// compute_physical_quantities and the results table's page header: closes the parameter-file,
// model-file and protocol units of k, recompiles the model (listing to the task's ".pr1"), sets
// the graph ranges and, for a model with components, the mean background level and every
// component evaluated on its own, then writes the results table.  A model
// with intensity ratios is evaluated in a restructured form with absolute intensities, written
// to a copy of the parameter file and compiled from it: the user's parameter file is never
// changed, the copy is removed, and the fitted model is compiled again (then the model file and
// the protocol are reopened).  Nothing happens when the results-table unit is not open or the
// spectrum has no points; then it returns false, else true (the graph may place the handles of
// the spectrum).  accuracy_q and accuracy_alpha are the accuracy settings Q and Alpha of the
// tools, with which the fit set up its grid.
bool write_results_table(int k, int accuracy_q, int accuracy_alpha);

}  // namespace pelmar
