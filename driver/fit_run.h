// The fit-run driver: a fit of one spectrum or of a series of up to 16, performed in steps that the
// message loop calls one per idle pass (the start, one approximation over all spectra per call,
// the end of a run stopped by the user), with the report that the minimiser calls after every
// approximation.  It owns the files of the run from its start to its end.
#pragma once

#include <string>

namespace pelmar {

// Checks every member of a series (more than one spectrum) before anything of a run is written:
// no two members naming the same parameter or data file, its data and parameter files verified as
// a compilation verifies them (in a series the same point count, velocity scale and model as
// member 1), its parameter file read with the same model as member 1, and its data file read
// complete, finite and with a velocity step.  Writes no file of the task.  False after a message
// that names the member's file and the reason; true for a single spectrum.
bool check_series_start();

// Reads every member's data file and checks its points as the start of a run does (every point in
// its file, finite values, a velocity step; in a series the point count of member 1), for the
// commands that check a task or a data file without a run.  Writes no file.  False after the
// message of a refused start, which names the file.
bool check_data_files();

// Whether a run may start on the series: no other process holds a member's parameter or data
// file (the lock of another run on it).  False after the message naming the first one held; then
// the command that would start the run writes nothing.
bool members_free_to_run();

// Prepares a run: protocols, parameter and data files of every member, the history copy and the
// backups of the parameter files, the evaluation grid and the work storage, the results tables;
// then starts the minimiser.  On return the stop code is 0 while the run goes on, 10 after a
// zero-approximation run (finished here), 11 when the start failed, or the code of a stop test
// that the start values already met.
void begin_fit_run();

// One approximation over all spectra; when it ends the run, its report has formed the statistics
// and written the parameter files and results tables; the stopped-due-to line, the model
// description and the results with the statistics follow and the run's files are closed.
void advance_fit_run();

// The report of the minimiser: at the start of a run, after every approximation and when the
// factorization gives up; also called by finish_fit_run.  The report that ends a completed run
// forms the statistics, then writes every parameter file once with the errors they give, then
// the results tables.
void fit_step_report();

// Ends a run that the user stopped (stop code 6): the parameter files with the counters of the
// fit sequence, the line areas and results tables and the approximation log; no statistics.
void finish_fit_run();

// Whether the end of the last run lost the work storage of its grid (after the message "Can't open
// virtual memory."): it then formed no statistics and wrote no results tables or spreadsheets,
// and its parameter files hold the fitted values with the minimiser's error estimates.
bool fit_run_lost_its_grid();

// Whether a zero-approximation run forms the statistics of the model it evaluated, for the report
// and the printout that show their errors (true, the window); the command line, which prints no
// errors after it, turns this off and the run evaluates no more than the model.
extern bool fit_run_zero_statistics;

// The spectrum shown in the window (1..16), whose graph ranges a zero-approximation run sets.
extern int fit_run_shown_spectrum;

}  // namespace pelmar
