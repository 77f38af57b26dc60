#include "cli/fit_command.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/arguments.h"
#include "cli/check_command.h"
#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/fit_control.h"
#include "common/member_folders.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/fit_run.h"
#include "driver/run_files.h"
#include "fit/evaluation_grid.h"
#include "fit/fit_statistics.h"
#include "model/compile_model.h"
#include "model/parameter_file.h"
#include "results/physical_quantities.h"
#include "treatment/calibration_file.h"
#include "resources/command_ids.h"

namespace pelmar::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultApproximations = 50;   // the approximation limit of the settings

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void on_interrupt(int) { stop_requested = 1; }

struct FitOptions {
  std::vector<std::string> par_files;
  int approximations = kDefaultApproximations;
  bool zero = false;
  int time_limit = 0;   // seconds; 0 leaves the parameter file's
  std::vector<std::string> links;
  std::string calibration;
  int accuracy_q = 1;       // the accuracy Q and Alpha of the settings, each 1..8
  int accuracy_alpha = 1;
};

int usage() {
  std::fputs(
      "usage: pelmar-cli fit TASK.par [TASK2.par ...] [--approximations N] [--time S] [--zero]\n"
      "                      [--link NAME ...] [--calibration FILE] [--accuracy Q ALPHA]\n",
      stderr);
  return kFitUsage;
}

// The largest approximation count and time limit the command takes.
constexpr long kLargestCount = 1000000;

bool parse_options(int argc, char** argv, FitOptions& o) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--approximations" && has_value) {
      if (!whole_argument("--approximations", argv[++i], 0, kLargestCount, o.approximations)) return false;
    } else if (a == "--time" && has_value) {
      if (!whole_argument("--time", argv[++i], 1, kLargestCount, o.time_limit)) return false;
    } else if (a == "--zero") {
      o.zero = true;
    } else if (a == "--link" && has_value) {
      o.links.emplace_back(argv[++i]);
    } else if (a == "--accuracy" && i + 2 < argc) {
      if (!whole_argument("--accuracy", argv[i + 1], 1, 8, o.accuracy_q) ||
          !whole_argument("--accuracy", argv[i + 2], 1, 8, o.accuracy_alpha))
        return false;
      i += 2;
    } else if (a == "--calibration" && has_value) {
      o.calibration = argv[++i];
    } else if (a.starts_with("--")) {
      return false;
    } else {
      o.par_files.emplace_back(a);
    }
  }
  if (o.par_files.empty()) return false;
  if (o.par_files.size() > static_cast<std::size_t>(kMaxSpectra)) {
    std::fprintf(stderr, "pelmar-cli: a series has at most %d spectra\n", kMaxSpectra);
    return false;
  }
  return true;
}

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string folder_of(const fs::path& p) {
  std::string folder = p.parent_path().string();
  if (!folder.empty()) folder += '/';
  return folder;
}

// The series as the Files dialog leaves it: member k's parameter file, its task name and its data
// file (the same name with ".exp" beside it), the folders of member 1.
void set_up_series(const FitOptions& o) {
  const int n = static_cast<int>(o.par_files.size());
  SeriesFiles& s = series_files;
  s.member_count = n;
  fit_control.spectrum_count = n;
  for (int k = 1; k <= kMaxSpectra; ++k) {
    s.titles(k) = "";
    s.task_names(k) = "";
    s.par_files(k) = "";
    s.data_files(k) = "";
  }
  for (int k = 1; k <= n; ++k) {
    const fs::path par(o.par_files[static_cast<std::size_t>(k - 1)]);
    s.par_files(k) = par.string();
    s.task_names(k) = par.stem().string();
    s.data_files(k) = (par.parent_path() / (par.stem().string() + ".exp")).string();
  }
  const fs::path first(s.par_files(1).str());
  s.data_folder = folder_of(s.data_files(1).str());
  s.par_folder = folder_of(first);
  take_member_folders(n);
  s.model_spec_path_settings = standard_matrix_file();
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  state_flags.experiment_only_mode = false;
  state_flags.component_mode = false;
  state_flags.results_recompile = false;
  state_flags.calibration_file_present = !o.calibration.empty();
  s.calibration_file = o.calibration;
  // As the Settings dialog asks "Use it anyway?" about a read-only parameter file and the answer
  // is yes: the fit runs and the file keeps its contents.
  state_flags.par_read_only_accepted = false;
  for (int k = 1; k <= n; ++k) {
    if (::access(s.par_files(k).str().c_str(), W_OK) != 0 && is_file(s.par_files(k).str())) {
      std::fprintf(stderr, "pelmar-cli: %s is read-only; the fit does not rewrite it\n",
                   s.par_files(k).str().c_str());
      state_flags.par_read_only_accepted = true;
    }
  }
}

// The run counter that numbers the history copies: 1 for a new fit sequence, the runs of the
// sequence + 1 while one is in progress.  False when the counters are not acceptable.
bool set_run_counter() {
  if (!read_sequence_runs(series_files.par_files(1).str(), run_state.run_counter)) return false;
  if (model_description.approximations_limit != 0) ++run_state.run_counter;
  return true;
}

// A run of a stopped fit sequence starts at the approximation the sequence has reached (A0 of the
// parameter file), and the limit of the command counts the approximations of the whole sequence
// (record 1): a limit that leaves the run no approximation would end it at its start, fitting
// nothing and counting one more run.  False after the message that says so and how to go on.
bool limit_leaves_an_approximation() {
  const int limit = model_description.approximations_limit;
  const std::string path = series_files.par_files(1).str();
  int runs = 0, counted = 0;
  if (limit <= 0 || !read_sequence_runs(path, runs, &counted) || runs < 1) return true;
  const int par = par_unit(1);
  if (unit(par).open(path, FileStatus::Old, FileAction::Read) != kIoOk) return true;
  std::string record;
  unit(par).read_record(record);
  run_state.read_status = 0;
  read_parameter_file(1);
  unit(par).close();
  const int reached = fit_control.a0;
  // The run's limit as the start forms it (0 leaves the default limit, a negative one none).
  const long long run_limit = static_cast<long long>(limit) + reached - counted;
  if (run_state.read_status > 0 || run_limit < 1 || run_limit > reached) return true;
  // Record 1 counts no more than its three columns hold: a sequence counted there at the most may
  // have run more approximations.
  const bool at_most = counted >= kLargestSequenceCount;
  std::fprintf(stderr,
               "pelmar-cli: the approximation limit %d is not above the %s%d approximations the stopped fit sequence "
               "of %s has run%s: nothing was fitted and no file was written; give a higher limit "
               "(--approximations %d or more) to go on with the sequence\n",
               limit, at_most ? "at least " : "", counted, path.c_str(),
               at_most ? " (its parameter file counts no more)" : "", counted + 1);
  return false;
}

// Links each named parameter of members 2.. to member 1, as the series link dialog does when
// every spectrum follows the first.  False when a name is not a parameter of member 1.
bool set_links(const FitOptions& o) {
  ParameterTable& t = parameter_table;
  // Written only where a link is set: the table of a task without links stays unwritten.
  for (int k = 1; k <= kMaxSpectra; ++k)
    for (int i = 1; i <= kMaxSlots; ++i)
      if (t.series_link(i, k) != 0) t.series_link(i, k) = 0;
  if (o.links.empty()) return true;
  const int par = par_unit(1);
  if (unit(par).open(series_files.par_files(1).str(), FileStatus::Old, FileAction::Read) != kIoOk) return false;
  std::string record;
  unit(par).read_record(record);
  read_parameter_file(1);
  unit(par).close();
  const int npar = fit_control.params();
  for (const std::string& name : o.links) {
    int slot = 0;
    for (int i = 1; i <= npar; ++i)
      if (t.names(i) == name) slot = i;
    if (slot == 0) {
      std::fprintf(stderr, "pelmar-cli: %s is not a parameter of %s\n", name.c_str(),
                   series_files.par_files(1).str().c_str());
      return false;
    }
    t.series_link(slot, 1) = -1;
    for (int k = 2; k <= fit_control.spectrum_count; ++k) t.series_link(slot, k) = 1;
  }
  return true;
}

bool compile_first_member(bool zero) {
  int errors = 0, warnings = 0, comments = 0;
  const std::string listing = compile_listing_path(1, zero ? kCommandZero : kCommandFitting);
  const ino_t earlier_listing = file_identity(listing);
  const int result = compile_model(1, errors, warnings, comments, zero ? kCommandZero : kCommandFitting,
                                   tool_settings.accuracy_q, tool_settings.accuracy_alpha);
  switch (result) {
    case kCompilePointCountDiffers:
      std::fprintf(stderr, "%s\n", std::string(kPointCountsDifferMessage).c_str());
      return false;
    case kCompileModelDiffers:
      std::fprintf(stderr, "%s\n", std::string(kModelsDifferMessage).c_str());
      return false;
    case kCompileNotCalibrated:
      std::fprintf(stderr, "%s\n", std::string(kNotCalibratedMessage).c_str());
      return false;
    default:
      break;
  }
  std::printf("Input data verification and matrix file generation finished as follows:\n"
              "  errors: %d  warnings: %d  comments: %d  (listing %s)\n",
              errors, warnings, comments, listing.c_str());
  if (errors > 0) report_listing_errors(1, errors, listing, file_identity(listing) != earlier_listing);
  return errors == 0;
}

void print_approximation() {
  const FitControl& fc = fit_control;
  std::printf("%5d  OBJ.FUNCTION=%13.6G  Q=%13.6G  R=%13.6G  %s\n", fc.approximation_no,
              static_cast<double>(fc.objective), static_cast<double>(fc.q_value),
              static_cast<double>(fc.r_value), std::string(fc.method_label.trimmed()).c_str());
  std::fflush(stdout);
}

void print_quantity(const char* what, const Quantity& q, const char* unit_text) {
  if (!q.present) return;
  std::printf("  %-22s %12.5f +- %.5f %s%s\n", what, static_cast<double>(q.value), static_cast<double>(q.error),
              unit_text, q.undetermined ? "  (undetermined)" : "");
}

const char* kind_name(int kind) {
  switch (kind) {
    case kKindSextet: return "sextet";
    case kKindDoublet: return "doublet";
    case kKindSinglet: return "singlet";
    default: return "component";
  }
}

// The fitted parameters of spectrum k with their standard errors, as the statistics block of the
// protocol gives them (0 for a fixed parameter, and for one its bounds hold).
// An error that a direction left out of the statistics makes undetermined is marked, and the
// directions are counted below the list.
void print_parameters(int npar, int k) {
  const ParameterTable& t = parameter_table;
  const CovarianceMatrix& c = covariance_matrix(k);
  std::printf(" parameters\n");
  for (int i = 1; i <= npar; ++i) {
    const bool moved = moved_by_fit(t.errors(i, k), t.lower(i, k), t.upper(i, k));
    const bool undetermined = c.slot_undetermined(i);
    std::printf("  %-8s %15.7G +- %.7G%s\n", std::string(t.names(i).trimmed()).c_str(),
                static_cast<double>(t.values(i, k)), moved ? static_cast<double>(t.errors(i, k)) : 0.0,
                undetermined ? "  (undetermined)" : "");
  }
  if (c.dropped_directions <= 0) return;
  std::printf(
      " %d direction(s) of the parameters below the precision of the derivatives: the errors marked "
      "undetermined are larger than shown\n",
      c.dropped_directions);
  if (c.resolving_q > 0)
    std::printf(" they need an accuracy of at least Q %d, Alpha %d (--accuracy %d %d)\n", c.resolving_q,
                c.resolving_alpha, c.resolving_q, c.resolving_alpha);
  else
    std::printf(" no accuracy resolves them, not even the highest (--accuracy %d %d)\n", kMaxAccuracySetting,
                kMaxAccuracySetting);
}

// The parameters and the physical quantities of every spectrum as the statistics and results
// blocks of the protocol give them, from the statistics of the run.
void print_results() {
  const int npar = fit_control.params();
  static PhysicalQuantities q;
  // A fit on channels without a calibration file has no velocity scale: it has parameters, no
  // quantities, and that is no error.
  const bool scale = state_flags.velocity_calibrated || state_flags.calibration_file_present;
  for (int k = 1; k <= fit_control.series(); ++k) {
    std::printf("Spectrum %d (%s):\n", k, series_files.task_names(k).str().c_str());
    print_parameters(npar, k);
    if (!scale) continue;
    if (derive_physical_quantities(npar, k, covariance_matrix(k), q) != kQuantitiesDerived) continue;
    for (int c = 0; c < q.component_total; ++c) {
      const ComponentQuantities& cq = q.components[static_cast<std::size_t>(c)];
      std::printf(" %s %d\n", kind_name(cq.kind), cq.component);
      print_quantity("isomer shift", cq.isomer_shift, "mm/s");
      print_quantity(cq.kind == kKindSextet ? "quadrupole shift" : "quadrupole splitting", cq.quadrupole, "mm/s");
      print_quantity("magnetic splitting", cq.magnetic_splitting, "mm/s");
      print_quantity("hyperfine field", cq.hyperfine_induction, "T");
      print_quantity("distribution width", cq.distribution_width, "mm/s");
      print_quantity("line width", cq.width[0], "mm/s");
      print_quantity("line width 2", cq.width[1], "mm/s");
      const Quantity fraction{true, cq.fraction_of_total.value, cq.fraction_of_total.delta2,
                              cq.fraction_of_total.undetermined};
      print_quantity("area fraction", fraction, "");
    }
  }
  if (!scale)
    std::puts(
        "The spectrum is on the channel scale: its physical quantities need a calibration file "
        "(--calibration FILE).");
}

// The fit run as the message loop drives it: the start, one approximation per pass, the end after
// STOP; Ctrl-C between two passes is the STOP button.  So are SIGTERM and SIGHUP (a closed
// terminal, a system shutting down): the run ends with its files whole and no temporary file
// beside them; a second one ends the program at once.
int run_fit(int time_limit) {
  FitControl& fc = fit_control;
  stop_requested = 0;
  constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous[std::size(kStopSignals)]{};
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_flags = kStopSignals[i] == SIGINT ? 0 : SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(kStopSignals[i], &action, &previous[i]);
  }

  run_state.fit_run_state = 1;
  while (run_state.fit_run_state == 1 || run_state.fit_run_state == 2) {
    if (run_state.fit_run_state == 1) {
      // A zero-approximation run prints no errors here: it forms no statistics.
      begin_fit_run(ZeroRunStatistics::Skipped);
      if (fc.stop_code != kStopUnknown) print_approximation();
      if (fc.stop_code == kStopNone && time_limit > 0) fc.timlim = time_limit;
      run_state.fit_run_state = fc.stop_code == kStopNone ? 2 : 0;
      continue;
    }
    if (stop_requested != 0 && fc.stop_code == kStopNone) fc.stop_code = kStopOperator;
    if (fc.stop_code == kStopOperator) {
      finish_fit_run();
      run_state.fit_run_state = 0;
    } else if (fc.stop_code != kStopNone) {
      run_state.fit_run_state = 0;
    } else {
      advance_fit_run();
      print_approximation();
    }
  }
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous[i], nullptr);

  if (fc.stop_code == kStopUnknown) {
    std::fputs("The fit did not start.\n", stderr);
    return kFitRefused;
  }
  std::printf("STOPPED DUE TO %s\n", std::string(stop_reason(fc.stop_code).trimmed()).c_str());
  // A run whose grid was lost at its end has no statistics to print; its message said why.
  if (fit_run_lost_its_grid()) return kFitRefused;
  if (fc.stop_code == kStopOperator) {
    std::puts("The parameter files keep the fit sequence; run the command again to go on with fitting.");
  } else if (fc.stop_code != kStopZeroApproximation && fc.stop_code != kStopMethodFailure) {
    print_results();
  }
  return kFitDone;
}

}  // namespace

int fit_command(int argc, char** argv) {
  FitOptions o;
  if (!parse_options(argc, argv, o)) return usage();
  if (!o.calibration.empty() && !is_file(o.calibration)) {
    std::fputs("Calibration file not found!\n", stderr);
    return kFitRefused;
  }
  if (!o.calibration.empty()) {
    // The quantities of the results need the calibration: a file that cannot be used stops the
    // fit before it starts, with one message.
    CalibrationValues values;
    std::string reason;
    const int read = read_velocity_calibration(o.calibration, values, reason);
    if (read == kCalibrationUnusable) {
      std::fprintf(stderr, "%s\n", reason.c_str());
      return kFitRefused;
    }
    if (read != kCalibrationRead) {
      std::fprintf(stderr, "%s %s\n",
                   read == kCalibrationCannotOpen ? "pelmar-cli: cannot read the calibration file"
                                                  : "Calibration will not be done: error in the calibration file!",
                   o.calibration.c_str());
      return kFitRefused;
    }
  }
  set_up_series(o);
  // A member that another run holds is refused at once, before any wait or file of the task.
  if (!members_free_to_run()) return kFitRefused;
  for (const std::string& par : o.par_files)
    if (!task_files_usable(par)) return kFitRefused;
  tool_settings.accuracy_q = o.accuracy_q;
  tool_settings.accuracy_alpha = o.accuracy_alpha;
  ModelDescription& md = model_description;
  shell.saved_approximations_limit = o.approximations;
  md.approximations_limit = o.zero ? 0 : o.approximations;
  fit_run_shown_spectrum = 1;
  if (!set_run_counter() || !limit_leaves_an_approximation()) return kFitRefused;
  if (!set_links(o)) return kFitUsage;
  const int failed_before = failed_writes_reported();
  // Every member of a series is read and checked, and every member's files can be written, before a
  // file is written.
  if (!members_writable() || !check_series_start()) return kFitRefused;
  if (!compile_first_member(md.approximations_limit == 0)) return kFitRefused;
  const int code = run_fit(o.time_limit);
  // A file the run could not write was named in a message; its old contents were kept.
  return code == kFitDone && failed_writes_reported() > failed_before ? kFitRefused : code;
}

}  // namespace pelmar::cli
