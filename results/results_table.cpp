#include "results/results_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/plot_ranges.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"
#include "fit/single_precision.h"
#include "model/compile_model.h"
#include "model/par_backup.h"
#include "results/component_evaluation.h"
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
  unit(protocol_unit(k)).write_readable_text();
}

}  // namespace

bool write_results_table(int k, int accuracy_q, int accuracy_alpha) {
  if (k < 1 || k > kMaxSpectra) return false;
  const Accuracy accuracy{accuracy_q, accuracy_alpha};
  const int n = fit_control.points();
  // Nothing to write without the results table or points.
  if (!unit(results_unit(k)).is_open() || n < 1) return false;

  // The graph ranges and the sum of the background factors.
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

  // The fitted model compiled again, with the units it writes closed.
  unit(par_unit(k)).close();
  unit(kModelFileUnit).close();
  unit(protocol_unit(k)).close();
  state_flags.results_recompile = true;
  recompile(k, accuracy);

  // A model without components has no subspectra.
  const int total = component_counts.sextets() + component_counts.doublets() + component_counts.singlets();
  if (total == 0) {
    state_flags.results_recompile = false;
    return true;
  }

  // The level the subspectra stand on.
  mean_background_level = to_single(background_sum / n);

  // The distribution slots, and the fitted values the subspectra change.
  const int b = background_model.background_param_count;
  scan_distribution_slots(b + 1, fit_control.params() - trailing_slots());
  const ParameterSnapshot fitted(k);

  // A model with intensity ratios is evaluated with absolute intensities.
  const bool restructured = has_intensity_determining_component();
  std::unique_ptr<ParameterFileCopy> copy;
  if (restructured) {
    restructure_intensities(k);
    copy = std::make_unique<ParameterFileCopy>(k);
    save_par_with_backup(k, false, false);
    unit(kModelFileUnit).close();
    unit(protocol_unit(k)).close();
    {
      const RestructuredReference reference;
      recompile(k, accuracy);
    }
    prepare_component_evaluation(accuracy.q, accuracy.alpha);
  }
  auto saved = std::make_unique<ParameterValues>();
  for (int i = 1; i <= kMaxSlots; ++i) (*saved)(i) = parameter_table.values(i, k);

  // Every component on its own.
  for (int c = 1; c <= std::min(total, kMaxComponentCurves); ++c) compute_component_curve(k, c, *saved);

  // The fitted model again.
  fitted.restore();
  if (restructured) {
    copy->finish();
    recompile(k, accuracy);
    prepare_component_evaluation(accuracy.q, accuracy.alpha);
    reopen_model_file_and_protocol(k);
  }

  // The model of every point, then the results table.
  const PagingControl& pc = paging_control;
  for (int j = 1; j <= n; ++j) model_components(0, j, k, transform_work, pc.matrix_rows, pc.matrix_columns);
  write_results_table_file(k, *saved);
  state_flags.results_recompile = false;
  return true;
}

}  // namespace pelmar
