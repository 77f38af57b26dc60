#include "driver/fit_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/compiled_model.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/record_file.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "common/write_errors.h"
#include "driver/run_files.h"
#include "fit/distributions.h"
#include "fit/evaluation_grid.h"
#include "fit/fit_control.h"
#include "fit/fit_protocol.h"
#include "fit/fit_statistics.h"
#include "fit/marquardt.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/objective.h"
#include "fit/paged_storage.h"
#include "graphs/result_handles.h"
#include "model/compile_listing.h"
#include "model/compile_model.h"
#include "model/fit_control_check.h"
#include "model/model_description_file.h"
#include "model/parameter_file.h"
#include "model/spectrum_level.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "results/fit_results.h"
#include "results/judgement_note.h"
#include "results/physical_quantities.h"
#include "results/results_table.h"
#include "spectra/exp_file.h"
#include "spectra/spectrum_data.h"

namespace pelmar {

int fit_run_shown_spectrum = 1;

namespace {

// The ending of the message of a start failure.
constexpr const char* kStartFailureEnding = "\n\nComputation will be terminated!";

// The approximations a run may make when neither the parameter file nor the settings limit them.
constexpr int kDefaultApproximationMargin = 50;

// The work storage of the run: 0 in memory, the paging unit when it lives in the paging file,
// -1 while no run has opened it.
int work_unit = -1;

void error_message(const std::string& text, int icon = platform::kIconError) {
  platform::message_box(text, "Error", platform::kOk, icon);
}

// The text of a file that the start of a run cannot open.
void cannot_open_message(const std::string& path) {
  error_message("File " + path + " cannot be opened!" + kStartFailureEnding);
}

void open_protocol_for_append(int k) {
  RecordFile& protocol = unit(protocol_unit(k));
  if (protocol.open(protocol_path(k), FileStatus::Unknown, FileAction::Write, true) == kIoOk)
    protocol.write_readable_text();
}

// Member k's protocol closed and opened again for appending, once no other program holds it.
void reopen_protocol(int k) {
  unit(protocol_unit(k)).close();
  wait_file_not_in_use(protocol_path(k));
  open_protocol_for_append(k);
}

// The protocols at the start of a run: member 1's goes on from what it holds (the listing its
// compilation has just written, or the runs of the fit sequence so far); the other members' begin
// anew when member 1's did, so that each protocol holds the runs member 1's holds.
void open_protocols_for_run(bool begun) {
  for (int k = 1; k <= fit_control.series(); ++k) {
    if (k == 1 || !begun)
      open_protocol_for_append(k);
    else
      unit(protocol_unit(k)).open(protocol_path(k), FileStatus::Replace, FileAction::Write);
  }
}

void close_paging_file() {
  if (work_unit > 0) close_paged_storage(true);
  work_unit = -1;
}

void remember_par_time() {
  shell.remembered_par_time = platform::last_write_time(series_files.par_files(1).str());
}

// The end of every pass of the driver (the start, an approximation, the end after STOP), on
// whatever path the pass leaves: the lock the run holds on its task's files is released once the
// run has ended (a stop code is set) or when the pass leaves by an exception, and the writes that
// failed during the pass are named.  Each pass holds one; nothing else releases a run's lock (the
// judgement a report asks for after a Zero holds the files only while it judges).
class PassEnd {
 public:
  PassEnd() = default;
  PassEnd(const PassEnd&) = delete;
  PassEnd& operator=(const PassEnd&) = delete;
  ~PassEnd() {
    const bool thrown = std::uncaught_exceptions() > exceptions_;
    if (thrown || fit_control.stop_code != kStopNone) release_run_lock();
    if (!thrown) report_failed_writes();
  }

 private:
  int exceptions_ = std::uncaught_exceptions();
};

// Closes everything the start may have opened and ends the run with stop code 11.
void fail_start() {
  for (int k = 1; k <= fit_control.series(); ++k) {
    unit(protocol_unit(k)).close();
    unit(par_unit(k)).close();
    unit(data_unit(k)).close();
    unit(results_unit(k)).close();
  }
  unit(kModelFileUnit).close();
  close_paging_file();
  fit_control.stop_code = kStopUnknown;
}

std::string_view par_read_status_text(int status) {
  switch (status) {
    case 1: return kParNoParametersMessage;
    case 2: return kParTooManyParametersMessage;
    default: return kParReadErrorsMessage;
  }
}

// Record 1 of every member's parameter file, written anew on the member's unit: the model code
// with the counters of the fit sequence, or alone.  A file the user accepted as read-only is not
// written.
void rewrite_header_records(bool counters) {
  for (int k = 1; k <= fit_control.series(); ++k) {
    unit(par_unit(k)).close();
    const std::string path = series_files.par_files(k).str();
    if (state_flags.par_read_only_accepted) {
      platform::message_box("It is not possible to write into the file " + path + "!", "Attention!",
                            platform::kOk, platform::kIconWarning);
      continue;
    }
    if (unit(par_unit(k)).open(path, FileStatus::Replace, FileAction::Write) != kIoOk) {
      report_cannot_create(path);
      continue;
    }
    unit(par_unit(k)).sync_on_close();
    write_header_record(par_unit(k), counters);
  }
}

// Every member's parameter file after record 1: title, parameters and control values, with the
// approximation limit of the whole sequence as the file gave it (lowered by this run's
// approximations, which the written A0 counts).
void write_parameter_lines(int run_approximations) {
  FitControl& fc = fit_control;
  const int saved_alim = fc.alim, a0 = fc.a0, approximation_no = fc.approximation_no;
  fc.alim -= run_approximations;
  for (int k = 1; k <= fc.series(); ++k) write_par_parameters(k, series_files.titles(k));
  fc.alim = saved_alim;
  fc.a0 = a0;
  fc.approximation_no = approximation_no;
}

// A calibration file stays in use for a velocity-calibrated series only when its name has "v"
// right before its extension.
void check_calibration_file_name() {
  const std::string_view name = series_files.calibration_file.view();
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0 && name[dot - 1] != 'v') {
    state_flags.calibration_file_present = false;
    series_files.calibration_file = "";
  }
}

// The graph ranges of spectrum c after an evaluation.
void set_plot_ranges(int c) {
  const int n = std::max(1, fit_control.points());
  const SpectrumPoints& sp = spectrum_points;
  const float second = n >= 2 ? sp.x(c, 2) : sp.x(c, 1);
  plot_ranges.x_min = std::min(0.0f, 2.0f * sp.x(c, 1) - second);
  plot_ranges.x_max = sp.x(c, n);
  float low = 1e15f, high = -1e15f;
  for (int j = 1; j <= n; ++j) {
    low = std::min({low, sp.model(c, j), sp.measured(c, j)});
    high = std::max({high, sp.model(c, j), sp.measured(c, j)});
  }
  plot_ranges.y_min = low;
  plot_ranges.y_max = high;
}

// The start failure of a run whose member's parameter file another run (or program) holds.
void in_use_message(const std::string& path) {
  error_message("File " + path + " is in use by another application!" + kStartFailureEnding);
}

// The text of a start failure that names the member's file.
void member_failure(const std::string& path, std::string_view text) {
  error_message("File " + path + ":\n" + std::string(text));
}

// The parameter and data files of every member, read at the start of a run.  Every member is read
// and checked before anything is written; a member that fails stops the start with its file named.
// False after a start failure (message shown).
bool read_parameter_files() {
  const int nspec = fit_control.series();
  BlankText<20> first_code;
  int first_count = 0, first_runs = 0, first_approximations = 0;
  Array1<ParameterName, kMaxSlots> first_names;
  for (int k = 1; k <= nspec; ++k) {
    const std::string path = series_files.par_files(k).str();
    if (wait_file_not_in_use(path) < 0) return false;
    if (unit(par_unit(k)).open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
      cannot_open_message(path);
      return false;
    }
    run_state.read_status = 0;
    read_header_record(par_unit(k));
    read_parameter_file(k);
    unit(par_unit(k)).close();
    parameter_table.approximation(k) = parameter_table.first_approximation(k);
    if (run_state.read_status > 0) {
      member_failure(path, par_read_status_text(run_state.read_status));
      return false;
    }
    const int count = fit_control.params();
    if (k == 1) {
      first_code = model_description.model_code;
      first_runs = model_description.sequence_run_count;
      first_approximations = model_description.approximation_total;
      first_count = count;
      for (int i = 1; i <= count; ++i) first_names(i) = parameter_table.names(i);
      continue;
    }
    bool same = first_code.view() == model_description.model_code.view() && count == first_count;
    for (int i = 1; same && i <= count; ++i) same = first_names(i) == parameter_table.names(i);
    if (!same) {
      member_failure(path + " (against " + series_files.par_files(1).str() + ")", kModelsDifferMessage);
      return false;
    }
  }
  // Member 1's record 1 stands for the series.
  model_description.model_code = first_code;
  model_description.sequence_run_count = first_runs;
  model_description.approximation_total = first_approximations;
  const bool transmission = model_description.model_code.view().find("TR") != std::string_view::npos;
  model_description.transmission_mode = transmission ? (state_flags.emission_spectrum ? -1 : 1) : 0;
  return true;
}

// Reads member k's data file into the points of the series: false, with a message naming the
// file, when it cannot be opened or read.  level: the spectrum is brought to background level 1
// where the model asks for it (which may rewrite its files).
bool read_member_data(int k, bool level) {
  const std::string path = series_files.data_files(k).str();
  if (unit(data_unit(k)).open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    cannot_open_message(path);
    return false;
  }
  run_state.read_status = 0;
  if (level)
    read_series_spectrum(k);
  else
    read_spectrum_data(k);
  unit(data_unit(k)).close();
  if (run_state.read_status > 0) {
    member_failure(path, read_failure_text(run_state.read_status) + kStartFailureEnding);
    return false;
  }
  return true;
}

std::string velocity_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// Member k against member 1: the same point count, every point in its file, finite values, and a
// velocity axis with a step (member 1 too).  The model of every member is evaluated on the member's own axis
// (its first velocity and step), which may differ from member 1's.
bool check_member_points(int k, int first_count) {
  const std::string path = series_files.data_files(k).str();
  const int n = fit_control.point_count;
  if (n != first_count) {
    member_failure(path, kPointCountsDifferMessage);
    return false;
  }
  if (points_stored(k) < n) {
    member_failure(path, "The file holds " + std::to_string(points_stored(k)) + " of its " + std::to_string(n) +
                             " points." + kStartFailureEnding);
    return false;
  }
  const SpectrumPoints& sp = spectrum_points;
  for (int j = 1; j <= n; ++j) {
    if (!std::isfinite(sp.x(k, j)) || !std::isfinite(sp.measured(k, j)) || !std::isfinite(sp.weight(k, j))) {
      member_failure(path, "Point " + std::to_string(j) + " is not a number." + kStartFailureEnding);
      return false;
    }
  }
  if (n < 2) return true;
  const double first = sp.x(k, 1);
  const double last = sp.x(k, n);
  if (!usable_grid_step((last - first) / (n - 1))) {
    member_failure(path, "The points have no step: the first lies at " + velocity_text(first) + ", the last at " +
                             velocity_text(last) + "." + kStartFailureEnding);
    return false;
  }
  return true;
}

// Every member's data file read and checked against member 1's.  False after a start failure
// (message shown).
bool read_and_check_members() {
  int first_count = 0;
  for (int k = 1; k <= fit_control.series(); ++k) {
    if (!read_member_data(k, false)) return false;
    if (k == 1) first_count = fit_control.point_count;
    if (!check_member_points(k, first_count)) return false;
  }
  return true;
}

bool read_data_files() {
  const int nspec = fit_control.series();
  if (!read_and_check_members()) return false;
  // Every member passed: now a relative spectrum may be brought to level 1, which reads the
  // members again.  Without one the points read are those a second reading would give.
  bool rescaled = false;
  for (int k = 1; k <= nspec; ++k) rescaled = rescaled || may_rescale_to_level_one(k);
  if (!rescaled) return true;
  // The rescale that rewrites a data file empties the undo store itself: Undo goes back no
  // further than the start of this run.
  for (int k = 1; k <= nspec; ++k)
    if (!read_member_data(k, true)) return false;
  return true;
}

// The model file stays open for reading through the run; the protocols copy it at the end.
bool open_model_file() {
  const std::string path = model_file_path();
  if (wait_file_not_in_use(path) < 0) return false;
  if (unit(kModelFileUnit).open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    cannot_open_message(path);
    return false;
  }
  return true;
}

// The accuracy Q the model grid of the run was set up with: the statistics judge the precision
// of the derivatives at it.
int run_accuracy = 1;

// The work matrix of the grid as it is set up, with its kernel; false when it cannot be opened.
bool open_grid_storage() {
  const PagingControl& pc = paging_control;
  if (pc.matrix_rows < 1) return false;
  work_unit = open_paged_storage(transform_work, kPagingUnit, paging_file_path(), pc.matrix_rows,
                                 pc.matrix_columns + 3);
  if (work_unit < 0) return false;
  place_kernel_column(transform_work);
  return true;
}

bool open_work_storage() {
  run_accuracy = tool_settings.accuracy_q;
  setup_model_grid(run_accuracy, tool_settings.accuracy_alpha);
  if (!open_grid_storage()) {
    error_message(kPagingFailureText);
    return false;
  }
  return true;
}

// Whether the statistics of the model are judged against the model on finer grids: under the
// transmission integral.
bool judged_against_finer_models() {
  const int model_class = compiled_model.model_class;
  return model_class == kClassContinuousDiscreteTransmission || model_class == kClassDiscreteTransmission;
}

// The model of every spectrum on the grid of accuracy Q and Alpha, at the slots given (by
// spectrum; the parameter table holds them afterwards), or nothing where the grid cannot be set up.
std::optional<ModelEvaluation> model_on_grid(int q, int alpha, const std::vector<std::vector<double>>& slots) {
  if (setup_reference_grid(q, alpha) != kGridOk || !open_grid_storage()) return std::nullopt;
  for (int k = 1; k <= static_cast<int>(slots.size()); ++k)
    for (int i = 1; i <= static_cast<int>(slots[static_cast<std::size_t>(k - 1)].size()); ++i)
      parameter_table.values(i, k) = static_cast<float>(slots[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i - 1)]);
  return evaluate_model_reference(model_value_at_point, model_derivatives_at_point);
}

// y += f·(a − b), values and derivatives alike.
void add_difference(ModelEvaluation& y, const ModelEvaluation& a, const ModelEvaluation& b, double f) {
  for (std::size_t k = 0; k < y.values.size(); ++k) {
    for (std::size_t j = 0; j < y.values[k].size(); ++j) y.values[k][j] += f * (a.values[k][j] - b.values[k][j]);
    for (std::size_t j = 0; j < y.derivatives[k].size(); ++j)
      y.derivatives[k][j] += f * (a.derivatives[k][j] - b.derivatives[k][j]);
  }
}

// Under the transmission integral the statistics judge the model against its limit, shown by the
// model on a grid of twice the run's accuracy Q (or the highest accuracy above Q whose grid can be
// formed) and on one of the run's Q with twice its Alpha (likewise): the limit with both, fitted
// from the run's solution (fit_limit_model), and where it marks a slot of some spectrum the limit
// of either alone, for the accuracy the advice names.  The run's grid and its model values at the
// fitted parameters are restored afterwards.  No reference for the other model classes, nor where
// no grid above the run's can be formed.  Nothing when the run's grid cannot be set up again
// afterwards (its message shown): its storage is lost and the model could no longer be evaluated.
class LimitReference {
 public:
  // The accuracies of the references that can be formed.
  LimitReference() {
    const int alpha = tool_settings.accuracy_alpha;
    for (int q = std::min(2 * run_accuracy, kMaxReferenceAccuracy); q > run_accuracy && reference_.accuracy == 0; --q)
      if (setup_reference_grid(q, alpha) == kGridOk) reference_.accuracy = q;
    for (int a = std::min(2 * alpha, kMaxReferenceAccuracy); a > alpha && reference_.sampling == 0; --a)
      if (setup_reference_grid(run_accuracy, a) == kGridOk) reference_.sampling = a;
    reference_.order = fit_control.params();
    for (int k = 1; k <= fit_control.series(); ++k) {
      saved_.emplace_back();
      for (int i = 1; i <= fit_control.params(); ++i) saved_.back().push_back(parameter_table.values(i, k));
    }
  }

  // The limit with the references chosen, fitted from the run's solution.
  void fit(bool periods, bool sampling, ModelEvaluation& out, ModelEvaluation& at_start) {
    if (!(periods && reference_.accuracy > 0) && !(sampling && reference_.sampling > 0)) return;
    const bool with_periods = periods && reference_.accuracy > 0;
    const bool with_sampling = sampling && reference_.sampling > 0;
    const int alpha = tool_settings.accuracy_alpha;
    // The model on the three grids at the run's solution, once for every limit.
    if (!start_) {
      const std::vector<std::vector<double>> slots = saved_slots();
      start_.emplace();
      start_->run = model_on_grid(run_accuracy, alpha, slots);
      if (reference_.accuracy > 0) start_->finer = model_on_grid(reference_.accuracy, alpha, slots);
      if (reference_.sampling > 0) start_->sampled = model_on_grid(run_accuracy, reference_.sampling, slots);
    }
    const auto combined = [&](const std::optional<ModelEvaluation>& run, const std::optional<ModelEvaluation>& finer,
                              const std::optional<ModelEvaluation>& sampled) -> std::optional<ModelEvaluation> {
      if ((with_periods && (!run || !finer)) || (with_sampling && !sampled)) return std::nullopt;
      if (!with_periods) return sampled;
      // Y + (Y_Q′ − Y)/(1 − (Q/Q′)²), and the sampling's own error Y_Alpha′ − Y.
      ModelEvaluation y = *run;
      const double ratio = static_cast<double>(run_accuracy) / reference_.accuracy;
      add_difference(y, *finer, *run, 1.0 / (1.0 - ratio * ratio));
      if (with_sampling) add_difference(y, *sampled, *run, 1.0);
      return y;
    };
    const LimitModel limit = [&](const std::vector<std::vector<double>>& slots) -> std::optional<ModelEvaluation> {
      std::optional<ModelEvaluation> run, finer, sampled;
      if (with_periods) {
        run = model_on_grid(run_accuracy, alpha, slots);
        finer = model_on_grid(reference_.accuracy, alpha, slots);
      }
      if (with_sampling) sampled = model_on_grid(run_accuracy, reference_.sampling, slots);
      return combined(run, finer, sampled);
    };
    const std::optional<ModelEvaluation> start = combined(start_->run, start_->finer, start_->sampled);
    if (!start) return;
    at_start = *start;
    out = fit_limit_model(limit, *start, periods && sampling ? kLimitSteps : kReferenceSteps);
  }

  // The run's slots, its grid and its model values back.  False when the grid cannot be set up
  // again (its message shown).
  bool restore() {
    for (int k = 1; k <= static_cast<int>(saved_.size()); ++k)
      for (int i = 1; i <= static_cast<int>(saved_[static_cast<std::size_t>(k - 1)].size()); ++i)
        parameter_table.values(i, k) = saved_[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i - 1)];
    setup_model_grid(run_accuracy, tool_settings.accuracy_alpha);
    if (!open_grid_storage()) {
      error_message(kPagingFailureText);
      return false;
    }
    objective_function(model_value_at_point);
    return true;
  }

  ModelReference& reference() { return reference_; }

 private:
  std::vector<std::vector<double>> saved_slots() const {
    std::vector<std::vector<double>> slots;
    for (const std::vector<float>& s : saved_) slots.emplace_back(s.begin(), s.end());
    return slots;
  }

  ModelReference reference_;
  std::vector<std::vector<float>> saved_;
  struct Start {
    std::optional<ModelEvaluation> run, finer, sampled;
  };
  std::optional<Start> start_;
};

// Whether the end of the last run lost the work storage of its grid (fit_run_lost_its_grid).
bool grid_lost = false;

// Whether the run that starts makes no history copy because the fit sequence has run past the
// copies the two digits number: its start report says so in every protocol.
bool history_copy_missing = false;

// The note of a run without a history copy, after the job/date/time line of the continued sequence.
void write_history_copy_note(int k) {
  RecordFile& protocol = unit(protocol_unit(k));
  protocol.write_record("");
  protocol.write_record("     NO HISTORY COPY OF THE PARAMETER FILE: RUN " +
                        std::to_string(model_description.sequence_run_count) + " OF THE FIT SEQUENCE, ITS COPIES END WITH " +
                        series_files.task_names(k).str() + ".p99");
}

// What a judgement of the statistics looked at: the run's accuracy Q and Alpha, the compiled model,
// the slots (names, free or fixed, bounds, links) and the data of every member in one
// fingerprint, and the parameter values beside it.  The values are compared to the seven
// significant digits the parameter files keep, so that a Zero that reads back the files a fit
// wrote sees the model the fit judged.
struct JudgedModel {
  std::uint64_t fingerprint = 0;
  std::vector<float> values;

  bool same_as(const JudgedModel& other) const {
    if (fingerprint != other.fingerprint || values.size() != other.values.size()) return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const float a = values[i], b = other.values[i];
      if (!(std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b)))) return false;
    }
    return true;
  }
};

// FNV-1a over the bytes of one value after another.
class Fingerprint {
 public:
  template <typename T>
  void add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    add_bytes(bytes, sizeof value);
  }
  void add_bytes(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

JudgedModel model_as_it_stands() {
  const FitControl& fc = fit_control;
  const ParameterTable& t = parameter_table;
  const CompiledModel& m = compiled_model;
  const int nspec = fc.series(), n = fc.params(), points = fc.points();
  Fingerprint f;
  for (const int v : {nspec, n, points, run_accuracy, tool_settings.accuracy_alpha, m.model_class,
                      m.byte_code_length, m.line_count})
    f.add(v);
  for (int i = 1; i <= std::clamp(m.byte_code_length, 0, kByteCodeCapacity); ++i) f.add(m.byte_code(i));
  for (int i = 1; i <= kMaxCoefficients; ++i) f.add(m.coefficient(i));
  JudgedModel judged;
  for (int i = 1; i <= n; ++i) {
    const std::string_view name = t.names(i).view();
    f.add_bytes(reinterpret_cast<const unsigned char*>(name.data()), name.size());
  }
  for (int k = 1; k <= nspec; ++k) {
    for (int i = 1; i <= n; ++i) {
      f.add(t.errors(i, k) > 0.0f);
      f.add(t.lower(i, k));
      f.add(t.upper(i, k));
      f.add(t.series_link(i, k));
      judged.values.push_back(t.values(i, k));
    }
    for (int j = 1; j <= points; ++j) {
      f.add(spectrum_points.x(k, j));
      f.add(spectrum_points.measured(k, j));
      f.add(spectrum_points.weight(k, j));
    }
  }
  judged.fingerprint = f.value();
  return judged;
}

// The last statistics judged against the finer models, with the model they judged; and the model
// of a Zero or of a stopped run whose statistics wait for their judgement.
struct Judgement {
  JudgedModel model;
  std::vector<CovarianceMatrix> matrices;  // by member
};
std::optional<Judgement> last_judgement;
std::optional<JudgedModel> unjudged_zero_run;

// The statistics of every spectrum at the end of a run, judged against the model on a finer grid
// where the model has one (statistics_reference).  With write on, the standard errors replace the
// minimiser's in the parameter table and the statistics blocks go to the open protocols.  False
// when the run's grid could not be set up again after the reference (its message shown): the
// model of a lost storage reads 0, so no statistics are formed and none of an earlier evaluation
// stays to be shown.
bool form_statistics(bool write) {
  unjudged_zero_run.reset();
  last_judgement.reset();
  std::optional<ModelReference> reference;
  if (judged_against_finer_models()) {
    LimitReference limit;
    ModelReference& r = limit.reference();
    limit.fit(true, true, r.limit, r.limit_start);
    if (r.accuracy > 0 && r.sampling > 0) {
      limit.fit(true, false, r.periods, r.periods_start);
      limit.fit(false, true, r.sampled, r.sampled_start);
    }
    if (limit.restore()) reference = std::move(limit.reference());
  } else {
    reference.emplace();
  }
  if (!reference) {
    grid_lost = true;
    for (int k = 1; k <= kMaxSpectra; ++k) covariance_matrix(k).empty(0);
    return false;
  }
  series_statistics(model_value_at_point, model_derivatives_at_point, write, run_accuracy, &*reference);
  if (judged_against_finer_models()) {
    Judgement& j = last_judgement.emplace();
    j.model = model_as_it_stands();
    j.matrices.reserve(static_cast<std::size_t>(fit_control.series()));
    for (int k = 1; k <= fit_control.series(); ++k) j.matrices.push_back(covariance_matrix(k));
  }
  return true;
}

// The statistics of a zero-approximation run of the window: the last judgement where it judged
// this model, else the statistics of the model as it stands, whose judgement waits for the
// report, the printout or the summary graph (judge_zero_run_statistics).
void form_zero_run_statistics() {
  JudgedModel model = model_as_it_stands();
  if (last_judgement && last_judgement->model.same_as(model)) {
    for (int k = 1; k <= fit_control.series(); ++k)
      covariance_matrix(k) = last_judgement->matrices[static_cast<std::size_t>(k - 1)];
    return;
  }
  series_statistics(model_value_at_point, model_derivatives_at_point, false, run_accuracy);
  if (judged_against_finer_models()) unjudged_zero_run = std::move(model);
}

// The statistics of a run the user stopped, at the values it stopped at: their errors replace
// the minimiser's in the parameter table, so that the parameter files and every report after the
// run show the errors of the values they show.  The protocols get no statistics block: those open
// are closed while the statistics are formed and opened again for appending.  As after a Zero,
// the judgement against the finer models waits for a report that asks for it.
void form_stopped_run_statistics() {
  std::vector<int> open;
  for (int k = 1; k <= fit_control.series(); ++k) {
    if (!unit(protocol_unit(k)).is_open()) continue;
    open.push_back(k);
    unit(protocol_unit(k)).close();
  }
  series_statistics(model_value_at_point, model_derivatives_at_point, true, run_accuracy);
  for (const int k : open) reopen_protocol(k);
  if (judged_against_finer_models()) unjudged_zero_run = model_as_it_stands();
}

// Every member's parameter file written once, on its unit: record 1 (the model code, with the
// counters of the fit sequence or alone), then the title, the parameters with the errors in the
// parameter table and the control values.  A file the user accepted as read-only is not written.
void write_parameter_files(bool counters, int run_approximations) {
  rewrite_header_records(counters);
  if (!state_flags.par_read_only_accepted) write_parameter_lines(run_approximations);
}

// The line areas and the results table of every spectrum, each table under its page header.  The
// tables compile the model again from the parameter files, which must hold the fitted values.
void write_results_tables() {
  for (int k = 1; k <= fit_control.series(); ++k) {
    compute_physical_quantities(fit_control.params(), k);
    write_protocol_header(k, results_unit(k));
    if (write_results_table(k, tool_settings.accuracy_q, tool_settings.accuracy_alpha)) place_result_handles(k);
  }
}

// The end of a completed run (stop code s, neither 0 nor STOP, after at least one approximation),
// in the report of its last approximation, in this order: the log of the run in every protocol;
// the statistics with their judgement, whose blocks follow the log; one write of every parameter
// file, with the standard errors the run prints; the results tables, compiled from those files.
// The files are written here, before the minimiser puts back the stop settings read from them,
// so that they keep the control values of the run.  A run whose grid is lost at its end gets no
// statistics and no results tables; its parameter files keep the fitted values.
void end_completed_run(int s, int run_approximations) {
  const int nspec = fit_control.series();
  stop_reason_text = stop_reason(s);
  for (int k = 1; k <= nspec; ++k) record_iteration(k);
  const bool statistics = form_statistics(true);
  for (int k = 1; k <= nspec; ++k) unit(protocol_unit(k)).close();
  write_parameter_files(false, run_approximations);
  if (statistics) write_results_tables();
}

void open_results_tables() {
  for (int k = 1; k <= fit_control.series(); ++k) {
    const std::string path = results_table_path(k);
    wait_file_not_in_use(path);
    if (unit(results_unit(k)).open(path, FileStatus::Replace, FileAction::Write) != kIoOk)
      report_cannot_create(path);
  }
}

// The end of a run inside its start: a zero-approximation run, or start values that already met a
// stop test.  The files the run kept open are closed.
void end_run_at_start() {
  close_paging_file();
  for (int k = 1; k <= fit_control.series(); ++k) {
    unit(par_unit(k)).close();
    unit(data_unit(k)).close();
    unit(results_unit(k)).close();
  }
  unit(kModelFileUnit).close();
  remember_par_time();
}

// The start check's own folder in the system's temporary folder, made by mkdtemp (mode 0700, a
// new name that no link can take): the listing and the model of the check are written there and
// never beside a name another user of the shared folder could have placed.  The run holds a lock on
// a marker file inside for the folder's life, so that the folder of a run stopped inside its check
// (its lock gone with its process) is removed by the next check.  A process id proves nothing here:
// a run in another container or on another machine sharing the folder has one this process cannot
// see.  Only this user's folders with the marker unlocked are removed; a folder without one (a
// user's own, named alike, or a run's that was stopped before it marked its folder) stays.
constexpr std::string_view kVerificationPrefix = "pelmar-verification-";
constexpr const char* kLiveMarker = "pelmar-verification.lock";

// The system's temporary folder: TMPDIR, else /tmp.  One that cannot be used is reported, never
// replaced by another folder.
std::string system_temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// Removes a tree that lies on the file system `device`: whatever another file system mounted inside
// holds stays, with the folders above it.
void remove_tree_on_device(const std::string& path, dev_t device) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || st.st_dev != device) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  std::vector<std::string> entries;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec)) entries.push_back(entry.path().string());
  for (const std::string& entry : entries) remove_tree_on_device(entry, device);
  ::rmdir(path.c_str());
}

void remove_stale_verification_folders(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.path().filename().string().starts_with(kVerificationPrefix)) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    const dev_t device = st.st_dev;
    const std::string marker = entry.path().string() + "/" + kLiveMarker;
    // Opened without waiting: a pipe or a device named as the marker would block the open.
    const int fd = ::open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // The lock taken is the proof that no run holds it; it is kept until the folder is gone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      remove_tree_on_device(entry.path().string(), device);
    ::close(fd);
  }
}

class VerificationFolder {
 public:
  VerificationFolder() {
    const std::string temporary = system_temporary_folder();
    remove_stale_verification_folders(temporary);
    std::string name =
        temporary + "/" + std::string(kVerificationPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
      unusable_message(temporary, errno);
      return;
    }
    temporary_ = temporary;
    path_ = name;
    // The marker appears under its name only once it is locked: no check sees it unlocked while
    // this run lives.  Where the file system cannot lock, the folder goes unmarked (and is never
    // taken for a dead run's).
    const std::string marker = file(kLiveMarker);
    const std::string unlocked = marker + ".new";
    const int fd = ::open(unlocked.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::rename(unlocked.c_str(), marker.c_str()) == 0) {
      marker_fd_ = fd;
      return;
    }
    if (fd >= 0) ::close(fd);
    ::unlink(unlocked.c_str());
  }
  ~VerificationFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    if (marker_fd_ >= 0) ::close(marker_fd_);  // the lock goes after the folder
  }
  VerificationFolder(const VerificationFolder&) = delete;
  VerificationFolder& operator=(const VerificationFolder&) = delete;

  bool made() const { return !path_.empty(); }
  std::string file(const char* name) const { return path_ + "/" + name; }

  // Whether the check's files here were written.  A file that was not (a full temporary folder)
  // stops the check with the temporary folder named and the system's reason, before any file of the
  // task is written; the file, which the user never sees, is not named by a later report.
  bool written(std::initializer_list<std::string> files) const {
    for (const std::string& f : files) {
      if (!write_failed(f)) continue;
      const int error = write_error_of(f);
      for (const std::string& g : files) forget_failed_write(g);
      unusable_message(temporary_, error != 0 ? error : EIO);
      return false;
    }
    return true;
  }

 private:
  static void unusable_message(const std::string& temporary, int error) {
    error_message("The temporary folder " + temporary + " cannot be written (" + std::strerror(error) + ")." +
                  kStartFailureEnding);
  }

  std::string temporary_;
  std::string path_;
  int marker_fd_ = -1;
};

// "The file holds m of its n points." when member k's data file holds fewer points than its header
// declares, else the empty text.
std::string cut_short_text(int k) {
  std::vector<float> x(kMaxPoints), y(kMaxPoints);
  TitleText title;
  int n = 0, stored = 0;
  const ExpFileRead read = read_exp(series_files.data_files(k).str(), title, n, x.data(), y.data(), kMaxPoints, &stored);
  if (read.result != 1 || stored >= n) return {};
  return "The file holds " + std::to_string(stored) + " of its " + std::to_string(n) + " points." +
         kStartFailureEnding;
}

// Every member verified as a check verifies a task (its data and parameter files; in a series the
// same point count, velocity scale and model as member 1), with a listing that is thrown away.
// False after a message that names the member's files and the errors found, or the temporary
// folder that could not be written.
bool verify_members() {
  const VerificationFolder folder;
  if (!folder.made()) return false;
  const std::string listing = folder.file("pelmar-verification.pr1");
  bool passed = true;
  std::error_code ec;
  for (int k = 1; passed && k <= fit_control.series(); ++k) {
    int errors = 0;
    int result = verify_member(k, errors, tool_settings.accuracy_q, tool_settings.accuracy_alpha, listing);
    if (!folder.written({listing})) return false;
    if (result >= 0 && errors == 0) continue;
    passed = false;
    int member = k;
    // Member 1's model was verified, not compiled: a model with an error differs from every other
    // member's.  Compiled aside, an error of member 1's own model is reported as member 1's.
    if (k > 1 && result == kCompileModelDiffers) {
      const std::string model = folder.file("pelmar-verification.m");
      int first_errors = 0;
      const int first = compile_member_aside(1, first_errors, tool_settings.accuracy_q, tool_settings.accuracy_alpha,
                                             listing, model);
      if (!folder.written({listing, model})) return false;
      std::filesystem::remove(model, ec);
      if (first_errors > 0) {
        member = 1;
        result = first;
        errors = first_errors;
      }
    }
    // A member 1 cut short declares more points than its file holds: the counts of the later
    // members then differ from a count that member 1 does not have.
    std::string cut_short;
    if (k > 1 && result == kCompilePointCountDiffers) {
      cut_short = cut_short_text(1);
      if (!cut_short.empty()) member = 1;
    }
    // The errors the verification found say most; without any, the difference from member 1.
    const std::string found = listing_error_lines(listing);
    const std::string reason =
        !cut_short.empty() ? cut_short
        : !found.empty() || result >= 0
            ? "The verification of its data and parameters finds " + std::to_string(std::max(errors, 1)) +
                  " error(s):" + found + kStartFailureEnding
        : result == kCompilePointCountDiffers ? std::string(kPointCountsDifferMessage)
        : result == kCompileModelDiffers      ? std::string(kModelsDifferMessage)
                                              : std::string(kNotCalibratedMessage);
    error_message("Spectrum " + std::to_string(member) + " of the series (" + series_files.par_files(member).str() +
                  " with " + series_files.data_files(member).str() +
                  (member > 1 && result < 0 ? ", against " + series_files.par_files(1).str() : "") + "):\n" + reason);
  }
  return passed;
}

}  // namespace

bool check_data_files() { return read_and_check_members(); }

bool fit_run_lost_its_grid() { return grid_lost; }

namespace {

// The files a run holds: every member's parameter file and its data file when there is one (a
// missing data file is reported by the start as a file that cannot be opened).
std::vector<std::string> run_files() {
  std::vector<std::string> files;
  for (int k = 1; k <= fit_control.series(); ++k) {
    files.push_back(series_files.par_files(k).str());
    const std::string data = series_files.data_files(k).str();
    if (is_regular_file(data)) files.push_back(data);
  }
  return files;
}

}  // namespace

void judge_zero_run_statistics() {
  judgement_put_off = false;
  if (!unjudged_zero_run) return;
  if (!unjudged_zero_run->same_as(model_as_it_stands())) {
    unjudged_zero_run.reset();
    return;
  }
  // The judgement sets grids up in the task's work storage, as a run does: it holds the task's
  // files as a run holds them.  While another program's run holds them, that run's storage stays
  // untouched and the judgement waits for the next report that asks for it.
  if (!hold_run_lock(run_files()).empty()) {
    judgement_put_off = true;
    return;
  }
  struct Release {
    ~Release() { release_run_lock(); }
  } const release;
  form_statistics(false);
  close_paging_file();
}

bool members_free_to_run() {
  const std::string held = first_held_by_another_process(run_files());
  if (held.empty()) return true;
  in_use_message(held);
  return false;
}

namespace {

// No file serves two members: a series naming one parameter or data file twice (a link, another
// spelling) would write one member's result over another's.  False after the message.
bool members_distinct() {
  for (int k = 2; k <= fit_control.series(); ++k) {
    for (int j = 1; j < k; ++j) {
      for (const bool data : {false, true}) {
        const std::string a = data ? series_files.data_files(j).str() : series_files.par_files(j).str();
        const std::string b = data ? series_files.data_files(k).str() : series_files.par_files(k).str();
        if (same_file_among(b, {a}).empty()) continue;
        error_message("Spectrum " + std::to_string(k) + " of the series (" + b + ") is the file of spectrum " +
                      std::to_string(j) + " (" + a + "): each spectrum needs files of its own." +
                      kStartFailureEnding);
        return false;
      }
    }
  }
  return work_files_own();
}

}  // namespace

bool work_files_own() {
  if (const std::string shared = shared_work_files(fit_control.series()); !shared.empty()) {
    error_message(shared + kStartFailureEnding);
    return false;
  }
  return true;
}

bool members_writable() {
  if (fit_control.spectrum_count <= 1) return true;
  const std::string file = first_unwritable_run_file(fit_control.series());
  if (file.empty()) return true;
  error_message(cannot_create_text(file) + kStartFailureEnding);
  return false;
}

bool check_series_start() {
  if (fit_control.spectrum_count <= 1) return true;
  if (const std::string fault = checked_series_count(fit_control.spectrum_count); !fault.empty()) {
    error_message(fault + kStartFailureEnding);
    return false;
  }
  return members_distinct() && verify_members() && read_parameter_files() && read_and_check_members();
}

void begin_fit_run(ZeroRunStatistics zero_statistics) {
  const PassEnd pass_end;
  FitControl& fc = fit_control;
  ModelDescription& md = model_description;
  work_unit = -1;
  grid_lost = false;
  history_copy_missing = false;
  unjudged_zero_run.reset();
  judgement_put_off = false;
  // The series count sizes everything the start opens: it is checked before any file is touched.
  if (const std::string fault = checked_series_count(fc.spectrum_count); !fault.empty()) {
    error_message(fault + kStartFailureEnding);
    return fail_start();
  }
  const int nspec = fit_control.series();
  reset_fit_data();

  const bool begun = std::exchange(run_state.protocol_begun, false);
  // Every member is read and checked, and the backups are made, before a protocol is opened: a
  // start that fails leaves every protocol as it was.
  if (!read_parameter_files()) return fail_start();
  // One run per task: the run holds every member's parameter and data file until it ends.
  if (const std::string held = hold_run_lock(run_files()); !held.empty()) {
    in_use_message(held);
    return fail_start();
  }
  // The history copy of this run follows those of the fit sequence that record 1 counts: a run after
  // a STOP goes on with the next number, whoever opened the task and however often it was fitted.
  if (md.approximations_limit > 0) run_state.run_counter = md.sequence_run_count + 1;
  history_copy_missing = md.approximations_limit > 0 && history_copy_path(1).empty();
  if (fc.alim == 0) fc.alim = fc.a0 + kDefaultApproximationMargin;
  // The approximation limit of the settings counts the approximations of the whole fit sequence.
  if (md.approximations_limit > 0) fc.alim = md.approximations_limit + fc.a0 - md.approximation_total;
  // The approximation numbers written back must read again: no run counts past the reader's limit.
  fc.alim = std::min(fc.alim, kIntegerControlLimit);
  if (!read_data_files()) return fail_start();
  // Every member is read: the parameter and point counts the run sizes its work by are checked.
  if (const std::string fault = checked(fc); !fault.empty()) {
    error_message(fault);
    return fail_start();
  }

  if (md.weight_option == 0)
    md.weight_option = 2;
  else if (md.weight_option < 1 || md.weight_option > 5)
    md.weight_option = 1;
  if (state_flags.velocity_calibrated) {
    shell.display_format = "(f12.6,a)";
    check_calibration_file_name();
  } else {
    shell.display_format = "(f12.4,a)";
  }
  poisson_weights();
  if (!open_model_file() || !open_work_storage()) return fail_start();
  // Only a start that found all its files keeps the history copy and turns the backups over.
  if (md.approximations_limit > 0) {
    for (int k = 1; k <= nspec; ++k) {
      if (make_history_copy(k) < 0 || rotate_run_backups(k) < 0) return fail_start();
    }
  }
  for (int k = 1; k <= nspec; ++k)
    if (wait_file_not_in_use(protocol_path(k)) < 0) return fail_start();
  open_protocols_for_run(begun);
  open_results_tables();
  state_flags.field_distribution_view = false;
  state_flags.qs_distribution_view = false;

  // The run is counted once, as it starts: a STOP before its first approximation reports the
  // start approximation again, and ends the same run.
  if (md.approximations_limit != 0) ++md.sequence_run_count;
  start_fit(model_value_at_point, model_derivatives_at_point, fit_step_report);
  // The model values in memory are now those of the data files as the run read them.
  state_flags.data_rescaled_after_model = false;
  // The statistics of the start values: judged only where the run ends here, as the statistics of
  // a run that goes on are formed again at its end; a zero-approximation run forms them only
  // where they are shown, and judges them only when they are shown (form_zero_run_statistics).
  if (fc.stop_code == kStopNone)
    series_statistics(model_value_at_point, model_derivatives_at_point, false, run_accuracy);
  else if (fc.stop_code != kStopZeroApproximation)
    form_statistics(false);
  else if (zero_statistics == ZeroRunStatistics::Formed)
    form_zero_run_statistics();
  for (int k = 1; k <= nspec; ++k) unit(protocol_unit(k)).close();
  if (fc.stop_code == kStopNone) return;
  if (fc.stop_code == kStopZeroApproximation) {
    md.approximations_limit = shell.saved_approximations_limit;
    if (!state_flags.component_mode) repaint_status_strip(kDisplayFitFinished);
  }
  end_run_at_start();
}

void advance_fit_run() {
  const PassEnd pass_end;
  FitControl& fc = fit_control;
  const int nspec = fit_control.series();
  // Between two approximations the protocols are complete on disk.
  for (int k = 1; k <= nspec; ++k) {
    reopen_protocol(k);
  }
  fit_iteration(model_value_at_point, model_derivatives_at_point, fit_step_report);
  if (fc.stop_code == kStopNone) return;

  // The approximation ended the run: its report has formed the statistics, written the parameter
  // files and the results tables and logged the run (end_completed_run).  The protocols get the
  // stop line and the model description, and the spreadsheets the results with the statistics.
  repaint_status_strip(kDisplayFitFinished);
  unit(kModelFileUnit).close();
  for (int k = 1; k <= nspec; ++k) {
    reopen_protocol(k);
    write_stop_line(k);
  }
  if (component_counts.component_kind_count > 0) {
    const std::string path = model_file_path();
    wait_file_not_in_use(path);
    unit(kModelFileUnit).open(path, FileStatus::Unknown, FileAction::Read);
    for (int k = 1; k <= nspec; ++k) write_model_description(protocol_unit(k), kModelFileUnit, k, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
  }
  close_paging_file();
  unit(kModelFileUnit).close();
  const bool calibrated = state_flags.velocity_calibrated || state_flags.calibration_file_present;
  const bool results = calibrated && fc.stop_code != kStopMethodFailure && !grid_lost;
  for (int k = 1; k <= nspec; ++k) {
    unit(protocol_unit(k)).close();
    unit(par_unit(k)).close();
    unit(data_unit(k)).close();
    unit(results_unit(k)).close();
    if (results) write_fit_results(fit_control.params(), k, covariance_matrix(k));
  }
  remember_par_time();
}

void fit_step_report() {
  FitControl& fc = fit_control;
  ModelDescription& md = model_description;
  const ParameterTable& t = parameter_table;
  const int nspec = fit_control.series();
  const int c = std::clamp(fit_run_shown_spectrum, 1, nspec);
  const int a0 = t.first_approximation(c);
  const int approximation_no = t.approximation(c);
  fc.a0 = a0;
  fc.approximation_no = approximation_no;
  if (md.approximations_limit != 0) fold_distribution_widths();
  if (md.approximations_limit != 0 && approximation_no > a0) repaint_main_window();

  if (md.approximations_limit == 0) {
    // Zero-approximation run: the model is evaluated and written, nothing is fitted.
    fc.q_value = 0.0f;
    fc.r_value = 0.0f;
    fc.method_label = "";
    fc.lambda_shown = 0.0f;
    fc.stop_code = kStopZeroApproximation;
    stop_reason_text = stop_reason(kStopZeroApproximation);
    if (!state_flags.component_mode) {
      for (int k = 1; k <= nspec; ++k) {
        record_iteration(k);
        if (component_counts.component_kind_count > 0) write_model_description(protocol_unit(k), kModelFileUnit, k, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
      }
    }
    write_results_tables();
    set_plot_ranges(c);
    repaint_main_window();
    return;
  }

  if (approximation_no > a0) ++md.approximation_total;
  const int s = fc.stop_code;
  if (s != kStopNone && s != kStopOperator && approximation_no > a0) return end_completed_run(s, approximation_no - a0);

  // The run goes on, the user stopped it, or it stopped before its first approximation: a run
  // stopped keeps the counters of its fit sequence in its parameter files.
  fc.stop_code = kStopNone;
  for (int k = 1; k <= nspec; ++k) record_iteration(k);
  if (s == kStopOperator) form_stopped_run_statistics();
  if (s != kStopNone) write_parameter_files(true, approximation_no - a0);
  if (md.sequence_run_count != 1 && approximation_no == a0) {
    for (int k = 1; k <= nspec; ++k) write_job_date_time_line(k);
  }
  if (std::exchange(history_copy_missing, false))
    for (int k = 1; k <= nspec; ++k) write_history_copy_note(k);
  fc.stop_code = s;
  if (s > 0) {
    write_results_tables();
    stop_reason_text = stop_reason(s);
    for (int k = 1; k <= nspec; ++k) {
      reopen_protocol(k);
      record_iteration(k);
      unit(protocol_unit(k)).close();
    }
  }
}

void finish_fit_run() {
  const PassEnd pass_end;
  set_method_label();
  // The report writes the run's approximation log, which ends the protocol of a stopped run: no
  // statistics, stop line or model description follow it.
  fit_step_report();
  repaint_status_strip(kDisplayFitFinished);
  copy_stop_settings();
  close_paging_file();
  for (int k = 1; k <= fit_control.series(); ++k) {
    unit(protocol_unit(k)).close();
    unit(par_unit(k)).close();
    unit(results_unit(k)).close();
  }
  unit(kModelFileUnit).close();
  remember_par_time();
}

}  // namespace pelmar
