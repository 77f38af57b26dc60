#include "components/sextet_insertion.h"

#include <string_view>
#include <vector>

#include "common/capacities.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/component_ties.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

namespace {

constexpr int kSextet = kKindSextet;

int ra(int j) { return component_relations.RatioRef(j, kSextet); }
int wr(int j) { return component_relations.WidthRef(j, kSextet); }

// The relations the request takes from a determining sextet chosen now: in a link mode sextet 1
// gives the ratios (widths) without a choice.
TiedRelations chosen_relations(const SextetRequest& q) {
  return {q.by_ratio, q.ratio_same && !sextet_ratio_link_mode(), q.width_same && !sextet_width_link_mode()};
}

// The determining sextet's parameters of the tied relations get the determining mode letters.
void mark_determining(int d, char letter) {
  const TiedRelations t = tied_relations(letter);
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != 'S' || name_number(name) != d) continue;
    const std::string_view code = quantity_code(name);
    const char mode = mode_letter(name);
    if (t.intensity && code == "HI1S") set_mode_letter(name, 'J');
    if (t.ratio && (code == "HP2S" || code == "HP3S") && mode == 'S') set_mode_letter(name, 'T');
    if (t.width && (code == "S01S" || (code == "S02S" && mode == 'I')))
      set_mode_letter(name, determining_mode(mode));
  }
}

void write_relations(const SextetRequest& q, int p, int d, char letter, int ns) {
  insert_relation_entries(kSextet, p, ns);
  ComponentRelations& c = component_relations;
  const TiedRelations t = tied_relations(letter);
  if (d > 0) {
    if (t.intensity) c.IntensityRef(d, kSextet) = -1, c.IntensityRef(p, kSextet) = d;
    if (t.ratio) c.RatioRef(d, kSextet) = -1, c.RatioRef(p, kSextet) = d;
    if (t.width) c.WidthRef(d, kSextet) = -1, c.WidthRef(p, kSextet) = d;
  }
  // Ratios or widths taken without a choice are sextet 1's (the link modes).
  if (q.ratio_same && !t.ratio) c.RatioRef(p, kSextet) = 1;
  if (q.width_same && !t.width) c.WidthRef(p, kSextet) = 1;
}

void write_parameters(const SextetRequest& q, int p, int slot, bool first_distribution) {
  auto put = [&slot, p](std::string_view code, char mode, const SlotValues& v) {
    write_new_parameter(slot++, component_name(code, p, mode), v);
  };
  auto value = [](const AcceptedField& f) { return f.given ? f.value : 0.0f; };
  const char split_mode = q.fe57 ? 'F' : 'C';
  if (q.distribution) {
    put("DS1S", 'I', accepted_slot_values(q.distribution_width, q.distribution_width.value, true));
    put("DK1S", 'I', accepted_slot_values(q.shift_coefficient, q.shift_coefficient.value, true));
    if (first_distribution) {
      SlotValues v = accepted_slot_values(q.splitting_coefficient, q.splitting_coefficient.value, true);
      v.error = 0.0f;   // the splitting coefficient is always fixed
      put("DK1S", split_mode, v);
    }
  }
  put(q.by_ratio ? "HR1S" : "HI1S", 'I', accepted_slot_values(q.intensity, value(q.intensity), true));
  if (!q.ratio_same) {
    put("HP2S", 'S', accepted_slot_values(q.ratio2, q.ratio2.value, true));
    put("HP3S", 'S', accepted_slot_values(q.ratio3, q.ratio3.value, true));
  }
  put("P01S", 'I', accepted_slot_values(q.shift, value(q.shift)));
  put("P01S", split_mode, accepted_slot_values(q.splitting, value(q.splitting)));
  if (q.quadrupole) {
    // The model holds half the shift the dialog shows.
    AcceptedField half = q.quadrupole_shift;
    half.lower *= 0.5f;
    half.upper *= 0.5f;
    put("P01S", 'Q', accepted_slot_values(half, 0.5f * value(q.quadrupole_shift)));
  }
  if (!q.width_same) {
    put("S01S", q.split_widths ? 'S' : 'I', accepted_slot_values(q.width, q.width.value, true));
    if (q.split_widths) put("S02S", 'I', accepted_slot_values(q.width2, q.width2.value, true));
  }
}

// What the placement reads: the values left to the clicks and the dialog's choices.
void hand_over(const SextetRequest& q) {
  ComponentDialogValues& v = component_dialog_values;
  v.dialog_intensity = value_or_empty(q.intensity);
  v.dialog_second_intensity = q.ratio2.value;
  v.dialog_position = value_or_empty(q.shift);
  v.dialog_second_position = value_or_empty(q.splitting);
  v.dialog_quadrupole_shift = q.quadrupole ? value_or_empty(q.quadrupole_shift) : 0.0f;
  v.default_line_width = q.width.value;
  v.dialog_second_width = q.split_widths ? q.width2.value : q.width.value;
  v.dialog_field_distribution_width = q.distribution_width.value;
  v.dialog_shift_coefficient = q.shift_coefficient.value;
  v.dialog_splitting_coefficient = q.splitting_coefficient.value;
  AddDialogChoices& c = add_dialog_choices;
  c.sextet_own_intensity = !q.by_ratio;
  c.sextet_own_widths = !q.width_same;
  c.sextet_field_distribution = q.distribution;
}

bool link_mode(int (*ref)(int)) {
  const int ns = component_counts.sextets();
  if (ns < 2 || ref(1) >= 0) return false;
  for (int i = 2; i <= ns; ++i)
    if (ref(i) != 1) return false;
  return true;
}

}  // namespace

float tesla_factor(bool fe57) { return fe57 ? kTeslaPerMmsFe57 : kTeslaPerMmsSn119; }

int first_distribution_sextet() {
  int d = 0;
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) != "DS1S") continue;
    const int n = name_number(name);
    if (n > 0 && (d == 0 || n < d)) d = n;
  }
  return d;
}

bool sextet_has(const char* code, int sextet) { return find_component_parameter(code, sextet) > 0; }

bool sextet_width_link_mode() { return link_mode(wr); }
bool sextet_ratio_link_mode() { return link_mode(ra); }

char sextet_relation_letter(const SextetRequest& q) {
  const TiedRelations t = chosen_relations(q);
  return relation_letter(t.intensity, t.ratio, t.width);
}

int sextet_parameter_count(const SextetRequest& q) {
  int count = 3;
  if (!q.ratio_same) count += 2;
  if (!q.width_same) count += q.split_widths ? 2 : 1;
  if (q.quadrupole) ++count;
  if (q.distribution) count += first_distribution_sextet() == 0 ? 3 : 2;
  return count;
}

int add_sextet(const SextetRequest& q, int k, const DeterminingChooser& choose) {
  current_component_record.saved_current_component = current_component_state.current_component;
  const int ns = component_counts.sextets();
  const int qd = first_distribution_sextet();

  // The default place f and the group the determining sextet is taken from.  A sextet without
  // a distribution goes in front of the distribution sextets; the table of the choice shows them
  // already renumbered.
  const bool in_front = !q.distribution && qd > 0;
  const int f = in_front ? qd : ns + 1;
  const int group_first = q.distribution && qd > 0 ? qd : 1;
  const int group_last = f - 1;
  current_component_state.current_component = f;
  if (in_front) renumber_components('S', qd, 1);
  auto undo = [&] {
    if (in_front) renumber_components('S', qd + 1, -1);
  };

  // The determining sextet among the sextets of the group with the new one's width structure.
  component_flags.table_for_add = true;
  component_flags.sextet_individual_widths = q.split_widths;
  const char letter = sextet_relation_letter(q);
  int d = 0;
  bool table_shown = false;
  if (letter != ' ') {
    std::vector<int> candidates;
    for (int j = group_first; j <= group_last; ++j)
      if (free_for_tie(kSextet, j, letter) && sextet_has("S02S", j) == q.split_widths)
        candidates.push_back(j);
    table_shown = candidates.size() > 1;
    d = choose_determining(candidates, k, letter, choose,
                           "No sextet can be the determining one for this relation!");
    if (d == 0) {
      undo();
      return 0;
    }
  }

  // The place.
  const int p = d > 0 ? place_behind(kSextet, d, f, letter) : f;
  current_component_state.current_component = p;

  // The limits.
  const int count = sextet_parameter_count(q);
  if (!insertion_fits(ns, count)) {
    undo();
    return 0;
  }

  // Names: the determining sextet's tied parameters get the determining mode letters; the
  // sextets from p on move up by one.
  undo();
  if (d > 0) mark_determining(d, letter);
  renumber_components('S', p, 1);
  write_relations(q, p, d, letter, ns);

  // Counts, and the new parameters behind the last component parameter.
  const int first = count_new_component(kSextet, count);
  write_parameters(q, p, first, qd == 0);
  if (q.distribution && qd == 0) distribution_fields.distribution_sextet = p;
  if (in_front) distribution_fields.distribution_sextet = qd + 1;

  // Summaries and the hand-off to the mouse.
  state_flags.reopen_sextets_summary = true;
  state_flags.summary_reopen = false;
  if (!table_shown) {
    state_flags.reopen_doublets_summary = false;
    state_flags.reopen_singlets_summary = false;
  }
  hand_over(q);
  const bool complete = q.intensity.given && q.shift.given && q.splitting.given &&
                        (!q.quadrupole || q.quadrupole_shift.given);
  placement_state.clicks_pending = complete ? 0 : 3;
  placement_state.marker_count = placement_state.clicks_pending;
  if (complete) write_component_count(kSextet, component_counts.sextets());
  find_sextet_params(p);
  return 1;
}

}  // namespace pelmar
