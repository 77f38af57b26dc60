#include "results/results_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"
#include "graphs/background_markers.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "graphs/plot_ranges.h"
#include "model/compile_model.h"
#include "model/par_backup.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "results/intensity_restructuring.h"
#include "results/results_table_file.h"
#include "results/task_files.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

int trailing_slots() {
  return 3 * std::abs(model_description.transmission_mode) + (model_description.width_correction ? 1 : 0);
}

// The accuracy settings Q and Alpha of the call.
struct Accuracy {
  int q;
  int alpha;
};

void recompile(int k, const Accuracy& accuracy) {
  int errors = 0, warnings = 0, comments = 0;
  compile_model(k, errors, warnings, comments, 0, accuracy.q, accuracy.alpha);
}

// The grid of the compiled model with the work storage opened for it and the kernel in place.
void prepare_evaluation(const Accuracy& accuracy) {
  const int rows_before = paging_control.matrix_rows;
  if (setup_model_grid(accuracy.q, accuracy.alpha) != kGridOk) return;
  const PagingControl& pc = paging_control;
  if (pc.paging_unit < 0 || pc.matrix_rows != rows_before || pc.stored_columns < pc.matrix_columns + 3) {
    std::string folder(series_files.data_folder.view());
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    open_paged_storage(transform_work, kPagingUnit, folder + kPagingFileName, pc.matrix_rows, pc.matrix_columns + 3);
  }
  place_kernel_column(transform_work);
}

// Points the parameter file of member k to a copy while the restructured model is evaluated, and
// back to the user's file (removing the copy) when it ends, on every path.
class ParameterFileCopy {
 public:
  explicit ParameterFileCopy(int k) : k_(k), original_(series_files.par_files(k).str()) {
    copy_ = original_ + ".tmp";
    series_files.par_files(k_) = copy_;
  }
  ~ParameterFileCopy() { finish(); }
  void finish() {
    if (finished_) return;
    finished_ = true;
    series_files.par_files(k_) = original_;
    std::remove(copy_.c_str());
  }

 private:
  int k_;
  std::string original_;
  std::string copy_;
  bool finished_ = false;
};

// The series reference that the compilation of a member after the first compares with, set to
// the restructured names for the time of their compilation.
class RestructuredReference {
 public:
  RestructuredReference() : saved_(std::make_unique<SeriesReference>(series_reference)) {
    if (fit_control.spectrum_count <= 1) return;
    series_reference.param_count = fit_control.param_count;
    for (int i = 1; i <= kMaxSlots; ++i) series_reference.names(i) = parameter_table.names(i);
  }
  ~RestructuredReference() { series_reference = *saved_; }

 private:
  std::unique_ptr<SeriesReference> saved_;
};

void reopen_model_file_and_protocol(int k) {
  const std::string model_path = task_file(k, ".m");
  wait_file_not_in_use(model_path);
  unit(kModelFileUnit).open(model_path, FileStatus::Unknown, FileAction::ReadWrite);
  const bool pr1 = state_flags.component_mode || model_description.approximations_limit == 0;
  const std::string protocol_path = task_file(k, pr1 ? ".pr1" : ".pr");
  wait_file_not_in_use(protocol_path);
  unit(protocol_unit(k)).open(protocol_path, FileStatus::Unknown, FileAction::Write, true);
}

}  // namespace

void write_results_table(int k, int accuracy_q, int accuracy_alpha) {
  if (k < 1 || k > kMaxSpectra) return;
  const Accuracy accuracy{accuracy_q, accuracy_alpha};
  const int n = std::min(fit_control.point_count, kMaxPoints);
  // Step 1.
  if (!unit(results_unit(k)).is_open() || n < 1) return;

  // Step 2: the graph ranges and the sum of the background factors.
  PlotRanges& r = plot_ranges;
  const float x1 = spectrum_points.x(k, 1);
  const float x2 = n >= 2 ? spectrum_points.x(k, 2) : x1;
  r.x_min = std::min(0.0f, x1 - (x2 - x1));
  r.x_max = spectrum_points.x(k, n);
  r.x_step = n >= 2 ? std::fabs(r.x_max - r.x_min) / static_cast<float>(n - 1) : 0.0f;
  r.y_min = 1e15f;
  r.y_max = -1e15f;
  double background_sum = 0.0;
  for (int j = 1; j <= n; ++j) {
    const float fit = spectrum_points.model(k, j), measured = spectrum_points.measured(k, j);
    r.y_min = std::min({r.y_min, fit, measured});
    r.y_max = std::max({r.y_max, fit, measured});
    background_sum += model_value_cache.background_factor(k, j);
  }

  // Steps 3 to 5.
  unit(par_unit(k)).close();
  unit(kModelFileUnit).close();
  unit(protocol_unit(k)).close();
  state_flags.results_recompile = true;
  recompile(k, accuracy);
  place_background_markers(k);

  // Step 6.
  const int total = component_counts.sextets() + component_counts.doublets() + component_counts.singlets();
  if (total == 0) {
    state_flags.results_recompile = false;
    return;
  }

  // Step 7.
  mean_background_level = static_cast<float>(background_sum / n);
  handle_positions.mean_background_row =
      value_to_pixel(r.y_min, r.y_max, plot_frame.frame_bottom - 5, plot_frame.frame_top, mean_background_level);

  // Step 8: the distribution slots, and all that steps 9 and 10 change.
  const int b = background_model.background_param_count;
  scan_distribution_slots(b + 1, std::min(fit_control.param_count, kMaxSlots) - trailing_slots());
  const ParameterSnapshot fitted(k);

  // Step 9: a model with intensity ratios is evaluated with absolute intensities.
  const bool restructured = has_intensity_determining_component();
  std::unique_ptr<ParameterFileCopy> copy;
  if (restructured) {
    restructure_intensities(k);
    copy = std::make_unique<ParameterFileCopy>(k);
    save_par_with_backup(SaveOwner::kMainWindow, k, false, false);
    unit(kModelFileUnit).close();
    unit(protocol_unit(k)).close();
    {
      const RestructuredReference reference;
      recompile(k, accuracy);
    }
    prepare_evaluation(accuracy);
  }
  auto saved = std::make_unique<ParameterValues>();
  for (int i = 1; i <= kMaxSlots; ++i) (*saved)(i) = parameter_table.values(i, k);

  // Step 10: every component on its own, and its handles.
  for (int c = 1; c <= std::min(total, kMaxComponentCurves); ++c) {
    compute_component_curve(k, c, *saved);
    place_component_handles(k, c);
  }

  // Step 11: the fitted model again.
  fitted.restore();
  if (restructured) {
    copy->finish();
    recompile(k, accuracy);
    prepare_evaluation(accuracy);
    reopen_model_file_and_protocol(k);
  }

  // Steps 12 and 13.
  const PagingControl& pc = paging_control;
  for (int j = 1; j <= n; ++j) model_components(0, j, k, transform_work, pc.matrix_rows, pc.matrix_columns);
  write_results_table_file(k, *saved);
  state_flags.results_recompile = false;
}

}  // namespace pelmar
