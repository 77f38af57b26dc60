// A model of three spectra for the component-editing tests: one background coefficient, three
// singlets (1 determining in intensity, 2 tied to it, 3 independent), one doublet parameter, and
// the trailing SCORR, SRCS, SRCWG, SRCWL.  Every slot holds, in every spectrum, values that tell
// the slot and the spectrum apart, so a test can check that each name keeps its data.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "model/model_columns.h"

namespace pelmar::testing_support {

inline constexpr int kSeriesSpectra = 3;

// What one slot holds in one spectrum, with its working link.
struct Cell {
  float value, error, lower, upper;
  int link, link_work;
  bool operator==(const Cell&) const = default;
};

inline Cell cell(int slot, int k) {
  const ParameterTable& t = parameter_table;
  return {t.values(slot, k), t.errors(slot, k), t.lower(slot, k), t.upper(slot, k),
          t.series_link(slot, k), series_link_work.link_work(slot, k)};
}

// Name -> the cells of spectra 1..16.
using Snapshot = std::map<std::string, std::vector<Cell>>;

inline Snapshot snapshot() {
  Snapshot s;
  for (int i = 1; i <= fit_control.param_count; ++i) {
    std::vector<Cell> cells;
    for (int k = 1; k <= kMaxSpectra; ++k) cells.push_back(cell(i, k));
    s[std::string(parameter_table.names(i).view())] = cells;
  }
  return s;
}

inline std::vector<std::string> names() {
  std::vector<std::string> v;
  for (int i = 1; i <= fit_control.param_count; ++i)
    v.emplace_back(parameter_table.names(i).trimmed());
  return v;
}

// Every name of `after` that `before` holds keeps its cells in every spectrum.
inline void expect_data_follow_names(const Snapshot& before, const Snapshot& after) {
  for (const auto& [name, cells] : after) {
    const auto it = before.find(name);
    if (it == before.end()) continue;
    EXPECT_TRUE(it->second == cells) << "the data of " << name << " moved away from its name";
  }
}

inline void reset_model_records() {
  parameter_table = ParameterTable{};
  fit_control = FitControl{};
  model_description = ModelDescription{};
  background_model = BackgroundModel{};
  component_counts = ComponentCounts{};
  component_slots = ComponentSlots{};
  component_relations = ComponentRelations{};
  total_components = 0;
  determining_list = DeterminingList{};
  component_labels.fill(ComponentLabel{});
  reset_component_records();
  current_component_state = CurrentComponent{};
  determining_choice_record = DeterminingChoice{};
}

// Loads the series model with the given names (background coefficient first, trailing global
// parameters last, as `trailing` of them).
inline void load_series(const std::vector<std::string>& slot_names, int singlets, int doublets,
                        bool transmission, bool width_correction) {
  reset_model_records();
  fit_control.spectrum_count = kSeriesSpectra;
  fit_control.param_count = static_cast<int>(slot_names.size());
  background_model.background_param_count = 1;
  model_description.transmission_mode = transmission ? 1 : 0;
  model_description.width_correction = width_correction;
  component_counts.component_counts(2) = doublets;
  component_counts.component_counts(3) = singlets;
  component_counts.component_kind_count = 3;
  total_components = singlets + doublets;
  model_description.model_code = "000000";
  for (int i = 1; i <= fit_control.param_count; ++i) {
    parameter_table.names(i) = slot_names[static_cast<std::size_t>(i - 1)];
    for (int k = 1; k <= kMaxSpectra; ++k) {
      parameter_table.values(i, k) = static_cast<float>(10 * i + k);
      parameter_table.errors(i, k) = static_cast<float>(i) + 0.125f * static_cast<float>(k);
      parameter_table.lower(i, k) = -static_cast<float>(i + k);
      parameter_table.upper(i, k) = static_cast<float>(100 + i + k);
      parameter_table.series_link(i, k) = (i + k) % 3 == 0 ? -1 : (i + k) % 3;
      series_link_work.link_work(i, k) = 1000 * i + k;
    }
  }
}

inline const std::vector<std::string>& singlet_series_names() {
  static const std::vector<std::string> v = {
      "B1R3",    "HI1L01O", "P01L01N", "S01L01O", "HI1D01N", "HR1L02N", "P01L02N",
      "HI1L03N", "P01L03N", "S01L03N", "SCORR",   "SRCS",    "SRCWG",   "SRCWL"};
  return v;
}

// Singlets 1 (determining in intensity and width), 2 (tied to 1 in both), 3 independent; a
// doublet parameter among them; SCORR and the source parameters.
inline void load_singlet_series() {
  load_series(singlet_series_names(), 3, 1, true, true);
  component_relations.IntensityRef(1, 3) = -1;
  component_relations.IntensityRef(2, 3) = 1;
  component_relations.WidthRef(1, 3) = -1;
  component_relations.WidthRef(2, 3) = 1;
}

}  // namespace pelmar::testing_support
