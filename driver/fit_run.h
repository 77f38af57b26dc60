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

// Whether the work files of the task (every member of a series) are its own, not those of an earlier
// member or of another task beside them.  False after the message naming the files.
bool work_files_own();

// Whether every file that the run writes beside the members of a series can be written now (see
// first_unwritable_run_file), checked before the first file of any member is written, so that a
// start refused at one member has changed no other.  False after the message naming the file;
// true for a single spectrum.
bool members_writable();

// Reads every member's data file and checks its points as the start of a run does (every point in
// its file, finite values, a velocity step; in a series the point count of member 1), for the
// commands that check a task or a data file without a run.  Writes no file.  False after the
// message of a refused start, which names the file.
bool check_data_files();

// Whether a run may start on the series: no other process holds a member's parameter or data
// file (the lock of another run on it).  False after the message naming the first one held; then
// the command that would start the run writes nothing.
bool members_free_to_run();

// What a zero-approximation run forms of the statistics of the model it evaluated: the window
// shows their errors in the report and the printout (Formed); the command line prints none
// after it (Skipped), and the run evaluates no more than the model.
enum class ZeroRunStatistics {
  Formed,
  Skipped,
};

// Prepares a run: protocols, parameter and data files of every member, the history copy and the
// backups of the parameter files, the evaluation grid and the work storage, the results tables;
// then starts the minimiser.  On return the stop code is 0 while the run goes on, 10 after a
// zero-approximation run (finished here), 11 when the start failed, or the code of a stop test
// that the start values already met.  A zero-approximation run under the transmission integral
// forms its statistics without judging them against the finer models: it takes over the last
// judgement while the model, its parameters, the data and the accuracy are those judged, and
// otherwise leaves the judgement to judge_zero_run_statistics.
void begin_fit_run(ZeroRunStatistics zero_statistics = ZeroRunStatistics::Formed);

// Judges the statistics that the last zero-approximation run or the last stopped run formed
// without judgement, against the model on the finer grids, as the end of a fit judges its own: for
// the report, the printout and the summary graph, which show their marks.  Nothing when they are
// judged already, when a run has begun since, or when the model, its parameters, the data or the
// accuracy have changed since that run (its statistics then stay as they were formed).  Like a
// run, the judgement holds the task's files: while another program's run holds them, nothing is
// judged yet, and judgement_put_off tells the report to say that its errors are not judged.
void judge_zero_run_statistics();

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

// The spectrum shown in the window (1..16), whose graph ranges a zero-approximation run sets.
extern int fit_run_shown_spectrum;

}  // namespace pelmar
