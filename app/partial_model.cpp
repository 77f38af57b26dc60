#include "app/partial_model.h"

#include <algorithm>
#include <vector>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/repaint.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "fit/background.h"
#include "fit/model_components.h"
#include "fit/paged_storage.h"
#include "fit/single_precision.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "results/component_evaluation.h"
#include "results/component_subspectra.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// The model curve Y = B1·(B2 − F) at every point of spectrum k with the marked components' line
// part F.
void store_curve(int k, const std::vector<double>& f) {
  for (std::size_t j = 0; j < f.size(); ++j) {
    const int point = static_cast<int>(j) + 1;
    const float x = spectrum_points.x(k, point);
    component_curves(point, k, 0) = to_single(background_value(1, 0, k, x) * (background_value(2, 0, k, x) - f[j]));
  }
}

// The whole model evaluated once more at every point, so that the evaluation's records hold the
// model as the graph and the handles expect it.
void evaluate_whole_model(int k) {
  prepare_component_evaluation(tool_settings.accuracy_q, tool_settings.accuracy_alpha);
  const PagingControl& pc = paging_control;
  for (int j = 1; j <= fit_control.points(); ++j)
    model_components(0, j, k, transform_work, pc.matrix_rows, pc.matrix_columns);
}

}  // namespace

bool build_partial_model() {
  const int k = current_spectrum();
  const int components = std::clamp(total_components, 0, kSelectionRows);
  std::vector<bool> marked(static_cast<std::size_t>(kSelectionRows) + 1, false);
  for (int c = 1; c <= components; ++c) marked[static_cast<std::size_t>(c)] = component_selection(c, k) < 0;

  const bool done = evaluate_on_scratch_copy(k, [k, &marked](const ParameterValues& values) {
    std::vector<double> f;
    selected_line_part(k, marked, values, f);
    store_curve(k, f);
  });
  if (done) evaluate_whole_model(k);
  return done;
}

void install_partial_model_command() {
  set_command_handler(kCommandSelectedModel, [] {
    if (!build_partial_model()) {
      state_flags.partial_model_shown = false;
      return;
    }
    platform::hooks().set_menu_enabled(kCommandSaveComponents, true);
    repaint_main_window();
  });
}

}  // namespace pelmar
