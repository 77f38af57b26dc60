#include "app/transmission_correction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/component_state.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "model/component_lookup.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "results/component_evaluation.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

bool usable(int slot) { return slot >= 1 && slot <= kMaxSlots; }

void scale(int slot, int k, double factor) {
  if (usable(slot)) parameter_table.values(slot, k) = static_cast<float>(parameter_table.values(slot, k) * factor);
}

// The intensity slots of the component being placed: its one intensity, and a doublet's second.
struct IntensitySlots {
  int first = 0;
  int second = 0;
};

IntensitySlots intensity_slots(int command) {
  const int c = current_component_state.current_component;
  const ComponentSlots& s = component_slots;
  switch (command) {
    case kCommandAddSextet: find_sextet_params(c); return {s.sextet_intensity_slot, 0};
    case kCommandAddDoublet:
      find_doublet_params(c);
      return {s.doublet_intensity_slot, s.doublet_line2_intensity_slot};
    case kCommandAddSinglet: find_singlet_params(c); return {s.singlet_intensity_slot, 0};
    default: return {};
  }
}


// The line part of the new component alone at every point of spectrum k, evaluated on a scratch
// copy of the parameter file (with the intensities made absolute when the model has ratios);
// names, values and the compiled model are back as they were on every path.  False after the
// message "Input data error!" when the model does not compile.
bool evaluate_component_alone(int k, std::vector<double>& f) {
  return evaluate_on_scratch_copy(k, [k, &f](const ParameterValues& values) {
    component_line_part(k, current_component_state.current_component, values, f);
  });
}

}  // namespace

void correct_placed_intensity(int command, int k, double depth, int point) {
  PlacementState& s = placement_state;
  s.transmission_corrected = false;
  if (command != kCommandAddSextet && command != kCommandAddDoublet && command != kCommandAddSinglet) return;
  const ComponentDialogValues& v = component_dialog_values;
  const IntensitySlots slots = intensity_slots(command);
  const bool transmission = model_description.transmission_mode != 0;
  const double d = std::fabs(v.default_line_width);
  const double d2 = v.dialog_second_width > 0.0f ? v.dialog_second_width : d;
  const int g_slot = model_description.source_param(2);
  const double g = usable(g_slot) ? parameter_table.values(g_slot, k) : 0.0;
  if (d == 0.0 || d2 == 0.0) return;

  // A component of a distribution: the intensity widened by fixed factors, no evaluation.
  const DistributionParameterSlots& dist = distribution_parameter_slots;
  const int first_of_distribution = command == kCommandAddSextet    ? dist.distribution_sextet
                                    : command == kCommandAddDoublet ? dist.distribution_doublet
                                                                    : 0;
  if (first_of_distribution > 0 && current_component_state.current_component >= first_of_distribution) {
    if (!is_empty_value(v.dialog_intensity)) return;
    double factor = transmission ? (2.0 * g + d) / d : 1.0;
    factor *= command == kCommandAddDoublet ? (0.5 * v.dialog_qs_distribution_width + d) / d
                                            : (0.25 * v.dialog_field_distribution_width + d) / d;
    scale(slots.first, k, factor);
    if (command == kCommandAddDoublet) scale(slots.second, k, factor);
    return;
  }
  const bool first_empty = is_empty_value(v.dialog_intensity);
  const bool second_empty = command == kCommandAddDoublet && is_empty_value(v.dialog_second_intensity);
  if (!transmission || !(first_empty || second_empty)) return;

  // The source's width widens the line: the intensity for the evaluation.
  const float picked_first = usable(slots.first) ? parameter_table.values(slots.first, k) : 0.0f;
  const float picked_second = usable(slots.second) ? parameter_table.values(slots.second, k) : 0.0f;
  s.transmission_corrected = true;
  scale(slots.first, k, (2.0 * g + d) / d);
  if (command == kCommandAddDoublet) scale(slots.second, k, (2.0 * g + d2) / d2);
  save_par_with_backup(k, true, false);

  std::vector<double> f;
  if (!evaluate_component_alone(k, f)) return;
  const double m = point >= 1 && static_cast<std::size_t>(point) <= f.size() ? f[static_cast<std::size_t>(point - 1)] : 0.0;
  if (m == 0.0 || !std::isfinite(m)) {
    platform::message_box(
        "The intensity cannot be corrected for the transmission integral: the model of the line is zero at the "
        "clicked point. The intensity read from the spectrum is kept.",
        "Warning", platform::kOk, platform::kIconWarning);
    if (usable(slots.first)) parameter_table.values(slots.first, k) = picked_first;
    if (usable(slots.second)) parameter_table.values(slots.second, k) = picked_second;
    return;
  }
  // The model of the line alone now has the picked depth at the picked point.
  if (first_empty) scale(slots.first, k, depth / m);
  if (second_empty) scale(slots.second, k, depth / m);
}

}  // namespace pelmar
