#include "components/component_insertion.h"

#include <vector>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/component_ties.h"
#include "components/doublet_insertion.h"
#include "components/parameter_names.h"
#include "components/sextet_insertion.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

namespace {

bool& reopen_summary(int kind) {
  StateFlags& f = state_flags;
  return kind == kKindSextet    ? f.reopen_sextets_summary
         : kind == kKindDoublet ? f.reopen_doublets_summary
                                : f.reopen_singlets_summary;
}

// What the insertion procedure takes from the kind itself.
struct KindInsertion {
  TieCodes codes;                 // the parameters a tie concerns
  WidthNames widths;
  std::string_view no_candidate;  // the message when no component can be determining
  int clicks;                     // the placement clicks when not every value was given
  int& (*distribution)();         // where the model keeps its first distribution component
  void (*find_params)(int global);
};

const KindInsertion& kind_insertion(int kind) {
  static const KindInsertion sextets{kSextetTieCodes, kSextetWidthNames,
                                     "No sextet can be the determining one for this relation!",
                                     3,
                                     []() -> int& { return distribution_fields.distribution_sextet; },
                                     find_sextet_params};
  static const KindInsertion doublets{kDoubletTieCodes, kDoubletWidthNames,
                                      "No doublet can be the determining one for this relation!",
                                      2,
                                      []() -> int& { return distribution_fields.distribution_doublet; },
                                      find_doublet_params};
  return kind == kKindSextet ? sextets : doublets;
}

// The determining component d's parameters of the relations the letter ties take the
// determining mode letters (its first width whatever its letter, its second with the plain one).
void mark_determining(const TieCodes& x, const WidthNames& w, int d, char letter) {
  const TiedRelations t = tied_relations(letter);
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != x.kind_letter || name_number(name) != d) continue;
    const std::string_view code = quantity_code(name);
    const char mode = mode_letter(name);
    if (t.intensity && code == x.intensity) set_mode_letter(name, x.intensity_mode);
    if (t.ratio && (code == x.ratio2 || code == x.ratio3) && mode == x.ratio_plain)
      set_mode_letter(name, x.ratio_mode);
    if (t.width && (code == w.width1 || (code == w.width2 && mode == w.split2)))
      set_mode_letter(name, determining_mode(mode));
  }
}

// The relation tables of the kind after the new component p was tied to d (0: none) by the
// letter; a ratio or width taken without a tie (`takes_ratio`, `takes_width`) is component 1's.
// `n` is the kind's count before the insertion.
void write_tie_relations(int kind, int p, int d, char letter, int n, bool takes_ratio, bool takes_width) {
  insert_relation_entries(kind, p, n);
  ComponentRelations& c = component_relations;
  const TiedRelations t = tied_relations(letter);
  if (d > 0) {
    if (t.intensity) c.IntensityRef(d, kind) = -1, c.IntensityRef(p, kind) = d;
    if (t.ratio) c.RatioRef(d, kind) = -1, c.RatioRef(p, kind) = d;
    if (t.width) c.WidthRef(d, kind) = -1, c.WidthRef(p, kind) = d;
  }
  if (takes_ratio && !t.ratio) c.RatioRef(p, kind) = 1;
  if (takes_width && !t.width) c.WidthRef(p, kind) = 1;
}

}  // namespace

ParameterSink new_parameters_from(int p, int slot) {
  return [p, slot](std::string_view code, char mode, const SlotValues& v) mutable {
    write_new_parameter(slot++, component_name(code, p, mode), v);
  };
}

void hand_over_values(const PlacementValues& x) {
  ComponentDialogValues& v = component_dialog_values;
  v.dialog_intensity = value_or_empty(x.intensity);
  v.dialog_position = value_or_empty(x.position);
  v.dialog_second_position = value_or_empty(x.position2);
  v.default_line_width = x.width.value;
  v.dialog_second_width = x.two_widths ? x.width2.value : x.width.value;
  v.dialog_shift_coefficient = x.shift_coefficient.value;
  v.dialog_splitting_coefficient = x.splitting_coefficient.value;
}

ParameterSink new_parameters_of(int n) {
  return [n](std::string_view code, char mode, const SlotValues& v) {
    const int slot = open_component_slots(1);
    if (slot > 0) write_new_parameter(slot, component_name(code, n, mode), v);
  };
}

SlotValues field_slot_values(const AcceptedField& f) { return accepted_slot_values(f, f.value, true); }

float given_value(const AcceptedField& f) { return f.given ? f.value : 0.0f; }

SlotValues half_slot_values(const AcceptedField& f) {
  AcceptedField half = f;
  half.lower *= 0.5f;
  half.upper *= 0.5f;
  return accepted_slot_values(half, 0.5f * given_value(f));
}

void put_widths(const ParameterSink& put, const WidthNames& names, bool two, const AcceptedField& width,
                const AcceptedField& width2) {
  put(names.width1, two ? names.split1 : names.single, field_slot_values(width));
  if (two) put(names.width2, names.split2, field_slot_values(width2));
}

void put_distribution(const ParameterSink& put, const DistributionNames& names, char splitting_mode,
                      const AcceptedField& width, const AcceptedField& shift_coefficient,
                      const AcceptedField& splitting_coefficient, bool first) {
  put(names.width, names.mode, field_slot_values(width));
  put(names.coefficient, names.mode, field_slot_values(shift_coefficient));
  if (first) {
    SlotValues v = field_slot_values(splitting_coefficient);
    v.error = 0.0f;  // the splitting coefficient is always fixed
    put(names.coefficient, splitting_mode, v);
  }
}

int insert_component(int kind, const InsertionFacts& facts, const BoundSteps& x, int k,
                     const DeterminingChooser& choose) {
  current_component_record.saved_current_component = current_component_state.current_component;
  const KindInsertion& y = kind_insertion(kind);
  const char names = y.codes.kind_letter;
  const int offset = first_global_of_kind(kind);
  const int n = component_counts.component_counts(kind);
  const int qd = facts.first_distribution;

  // The default place f and the group the determining component is taken from.  A component
  // without a distribution goes in front of those with one; the table of the choice shows them
  // already renumbered.
  const bool in_front = !facts.distribution && qd > 0;
  const int f = in_front ? qd : n + 1;
  const int group_first = facts.distribution && qd > 0 ? qd : 1;
  const int group_last = f - 1;
  current_component_state.current_component = offset + f;
  if (in_front) renumber_components(names, qd, 1);
  auto undo = [&] {
    if (in_front) renumber_components(names, qd + 1, -1);
  };

  // The determining component among the candidates of the group.
  x.before_choice();
  const char letter = x.relation_letter();
  int d = 0;
  bool table_shown = false;
  if (letter != ' ') {
    std::vector<int> candidates;
    for (int j = group_first; j <= group_last; ++j)
      if (x.candidate(j, letter)) candidates.push_back(j);
    table_shown = candidates.size() > 1;
    d = choose_determining(candidates, k, letter, choose, y.no_candidate);
    if (d == 0) {
      undo();
      return 0;
    }
  }

  // The place.
  const int p = d > 0 ? place_behind(kind, d, f, letter) : f;
  current_component_state.current_component = offset + p;

  // The limits.
  const int count = x.parameter_count();
  if (!insertion_fits(n, count)) {
    undo();
    return 0;
  }

  // Names: the determining component's tied parameters get the determining mode letters; the
  // components from p on move up by one.
  undo();
  if (d > 0) mark_determining(y.codes, y.widths, d, letter);
  renumber_components(names, p, 1);
  write_tie_relations(kind, p, d, letter, n, facts.takes_ratio, facts.takes_width);

  // Counts, and the new parameters behind the last component parameter.
  const int first = count_new_component(kind, count);
  x.write_parameters(p, first, qd == 0);
  if (facts.distribution && qd == 0) y.distribution() = offset + p;
  if (in_front) y.distribution() = offset + qd + 1;

  // Summaries and the hand-off to the mouse.
  reopen_summary(kind) = true;
  state_flags.summary_reopen = false;
  if (!table_shown)
    for (int other : {kKindSextet, kKindDoublet, kKindSinglet})
      if (other != kind) reopen_summary(other) = false;
  x.hand_over();
  placement_state.clicks_pending = facts.complete ? 0 : y.clicks;
  placement_state.marker_count = placement_state.clicks_pending;
  if (facts.complete) write_component_count(kind, component_counts.component_counts(kind));
  y.find_params(current_component_state.current_component);
  return 1;
}

}  // namespace pelmar
