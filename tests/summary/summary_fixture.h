// Models for the summary-table tests: the parameter names and values of one spectrum (or a
// series), the component counts and the relations the compiler derives from the names, set by
// hand; and a scripted user for the table of a kind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "model/model_columns.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "summary/summary_records.h"

namespace pelmar::testing_support {

struct Slot {
  const char* name;
  float value;
  float error = 1.0f;
};

// Loads the slots into column 1 (and every column of a series of `spectra`), background
// coefficient first; counts of sextets, doublets and singlets.
inline void load_model(const std::vector<Slot>& slots, int sextets, int doublets, int singlets,
                       int spectra = 1) {
  parameter_table = ParameterTable{};
  fit_control = FitControl{};
  model_description = ModelDescription{};
  background_model = BackgroundModel{};
  component_counts = ComponentCounts{};
  component_slots = ComponentSlots{};
  component_relations = ComponentRelations{};
  determining_list = DeterminingList{};
  distribution_fields = DistributionFields{};
  reset_component_records();
  current_component_state = CurrentComponent{};
  state_flags = StateFlags{};
  state_flags.velocity_calibrated = true;
  summary_table = SummaryTable{};
  fit_control.spectrum_count = spectra;
  fit_control.param_count = static_cast<int>(slots.size());
  fit_control.cntrl.fill(0.0f);
  background_model.background_param_count = 1;
  component_counts.component_counts(1) = sextets;
  component_counts.component_counts(2) = doublets;
  component_counts.component_counts(3) = singlets;
  component_counts.component_kind_count = 3;
  total_components = sextets + doublets + singlets;
  for (int i = 1; i <= fit_control.param_count; ++i) {
    const Slot& s = slots[static_cast<std::size_t>(i - 1)];
    parameter_table.names(i) = s.name;
    for (int k = 1; k <= spectra; ++k) {
      parameter_table.values(i, k) = s.value;
      parameter_table.errors(i, k) = s.error;
    }
  }
}

// The slot of a name, 0 when none.
inline int slot_of(const char* name) {
  for (int i = 1; i <= fit_control.param_count; ++i)
    if (parameter_table.names(i).trimmed() == name) return i;
  return 0;
}

// The control of cell (c, i) of the open table, nullptr when the row has none.
inline const platform::ControlState* cell_control(const platform::Dialog& d, int c, int i) {
  const int h = summary_table.cell(c, i);
  return h == 0 ? nullptr : d.find(h < 0 ? -h : h);
}
inline std::string cell_text(const platform::Dialog& d, int c, int i) {
  const platform::ControlState* s = cell_control(d, c, i);
  return s == nullptr ? "<none>" : s->text;
}
inline bool read_only(int c, int i) { return summary_table.cell(c, i) < 0; }

// The posted commands, oldest first (taken from the headless queue).
inline std::vector<int> take_commands() {
  std::vector<int> v;
  for (int c = 0; platform::take_posted_command(c);) v.push_back(c);
  return v;
}

// The end of a summary test: checks that no dialog came unasked, then drops the scripted users
// and puts back the hooks, the host and an empty command queue.
inline void restore_summary_state() {
  EXPECT_EQ(platform::unexpected_dialogs(), 0);
  platform::clear_dialog_users();
  platform::reset_hooks();
  reset_summary_host();
  take_commands();
}

}  // namespace pelmar::testing_support
