#include "components/component_moves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

int series_size() { return fit_control.series(); }

}  // namespace

struct ModelSnapshot::Content {
  ParameterTable table;
  SeriesLinkWork links;
  int param_count = 0;
  CurrentComponent current;
  ComponentSelection selection;
  ComponentFlags flags;
};

ModelSnapshot::ModelSnapshot()
    : content_(std::make_unique<Content>(Content{parameter_table, series_link_work, fit_control.param_count,
                                                  current_component_state, component_selection,
                                                  component_flags})) {}

ModelSnapshot::~ModelSnapshot() = default;

void ModelSnapshot::restore() const {
  parameter_table = content_->table;
  series_link_work = content_->links;
  fit_control.param_count = content_->param_count;
  current_component_state = content_->current;
  component_selection = content_->selection;
  component_flags = content_->flags;
  refresh_trailing_slots();
}

void move_component_number(char kind, int from, int to,
                           const std::function<bool(const ParameterName&)>& keep) {
  if (from == to) return;
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != kind || (keep && keep(name))) continue;
    const int m = name_number(name);
    if (m == from)
      set_name_number(name, to);
    else if (from < to && m > from && m <= to)
      set_name_number(name, m - 1);
    else if (to < from && m >= to && m < from)
      set_name_number(name, m + 1);
  }
}

void make_current_component(int kind, int q, int k) {
  const int old = current_component_state.current_component;
  const int c = first_global_of_kind(kind) + q;
  if (old >= 0 && old <= kSelectionRows) component_selection(old, k) = 0;
  current_component_state.current_component = c;
  if (c >= 0 && c <= kSelectionRows) component_selection(c, k) = kSelectedCurrent;
}

void flag_summary_reopen(int kind) {
  StateFlags& f = state_flags;
  f.reopen_sextets_summary = kind == kKindSextet;
  f.reopen_doublets_summary = kind == kKindDoublet;
  f.reopen_singlets_summary = kind == kKindSinglet;
  if (kind != kKindDoublet) f.summary_reopen = false;
}

int choose_for_edit(const std::vector<int>& candidates, int k, char letter,
                    const DeterminingChooser& choose, std::string_view none_message) {
  if (candidates.empty()) {
    platform::message_box(std::string(none_message), "Determining", platform::kOk,
                          platform::kIconWarning);
    return -1;
  }
  if (candidates.size() == 1) return candidates.front();
  current_component_record.edited_component = current_component_state.current_component;
  component_flags.table_for_add = false;
  const int saved = current_component_state.current_component;
  const int chosen = choose ? choose(k, letter) : 0;
  current_component_state.current_component = saved;
  const int d = determining_choice_record.determining_choice;
  if (chosen != 1 || std::find(candidates.begin(), candidates.end(), d) == candidates.end()) return 0;
  return d;
}

int determining_for_tie(int kind, int n, int first, int last, int k, bool intensity, bool ratio, bool width,
                        char letter, const DeterminingChooser& choose, std::string_view none_message) {
  const KindRelations x{kind};
  const ComponentFlags& f = component_flags;
  int given = 0;
  if (!intensity && x.in(n) > 0) given = std::max(given, x.in(n));
  if (!ratio && x.ra(n) > 0 && !f.ratio_link_mode) given = std::max(given, x.ra(n));
  if (!width && x.wr(n) > 0 && !f.width_link_mode) given = std::max(given, x.wr(n));
  if (given > 0) return given;
  std::vector<int> candidates;
  for (int m = first; m <= last; ++m) {
    if (m == n) continue;
    const bool ratio_free = x.ra(m) < 1 || (f.ratio_link_mode && !ratio);
    const bool width_free = x.wr(m) < 1 || (f.width_link_mode && !width);
    if (x.in(m) < 1 && ratio_free && width_free) candidates.push_back(m);
  }
  return choose_for_edit(candidates, k, letter, choose, none_message);
}

float converted_error(bool fixed, float new_value, float v, float e, float v_ref, float e_ref) {
  if (fixed) return 0.0f;
  const double rel = v != 0.0f ? static_cast<double>(e) / v : 0.0;
  const double rel_ref = v_ref != 0.0f ? static_cast<double>(e_ref) / v_ref : 0.0;
  const double error = std::fabs(static_cast<double>(new_value)) * std::sqrt(rel * rel + rel_ref * rel_ref);
  return std::isfinite(error) && error > 0.0 ? static_cast<float>(error) : 1.0f;
}

bool nonzero_in_series(int slot) {
  if (slot < 1 || slot > fit_control.param_count) return false;
  for (int s = 1; s <= series_size(); ++s)
    if (parameter_table.values(slot, s) == 0.0f) return false;
  return true;
}

void convert_intensity(int slot, int reference, bool to_ratio, int k_written, bool keep_written,
                       bool fixed_in_written) {
  if (slot < 1 || reference < 1) return;
  ParameterTable& t = parameter_table;
  for (int s = 1; s <= series_size(); ++s) {
    const float v = t.values(slot, s), e = t.errors(slot, s);
    const float r = t.values(reference, s), e_r = t.errors(reference, s);
    const bool fixed = s == k_written ? fixed_in_written : e == 0.0f;
    if (!(s == k_written && keep_written)) {
      if (to_ratio && r == 0.0f) continue;
      const float factor = to_ratio ? 1.0f / r : r;
      t.values(slot, s) = v * factor;
      float lower = t.lower(slot, s) * factor, upper = t.upper(slot, s) * factor;
      if (factor < 0.0f) std::swap(lower, upper);
      t.lower(slot, s) = lower;
      t.upper(slot, s) = upper;
    }
    // The relative error of the value as it stood (before the conversion).
    const float before = s == k_written && keep_written && !to_ratio && r != 0.0f ? v / r : v;
    t.errors(slot, s) = converted_error(fixed, t.values(slot, s), before, e, r, e_r);
  }
}

}  // namespace pelmar
