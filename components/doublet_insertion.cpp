#include "components/doublet_insertion.h"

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

constexpr int kDoublet = kKindDoublet;

// The doublets whose parameter `code` carries one of `modes`, in slot order.
std::vector<int> doublets_with(std::string_view code, std::string_view modes) {
  std::vector<int> v;
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) == code && modes.find(mode_letter(name)) != std::string_view::npos)
      v.push_back(name_number(name));
  }
  return v;
}

bool takes_ratio(const DoubletRequest& q) { return q.lines == DoubletLines::kRelative && q.ratio_same; }
bool has_line2_intensity(const DoubletRequest& q) {
  return !q.by_ratio && q.lines == DoubletLines::kAbsolute;
}
bool has_own_ratio(const DoubletRequest& q) { return q.lines == DoubletLines::kRelative && !q.ratio_same; }

// The doublet could give the request's tie: its entries in the tied relations are below 1 and
// its structure matches (its second width, and for the ties of more relations its second-line
// intensity, as the new doublet has them).
bool is_candidate(int j, char letter, const DoubletRequest& q) {
  if (!free_for_tie(kDoublet, j, letter)) return false;
  if (doublet_has("S02D", j) != q.individual_widths) return false;
  const bool full = letter == 'W' || letter == 'X' || letter == 'Y' || letter == 'Z';
  return !full || doublet_has("HI2D", j) == (q.lines == DoubletLines::kAbsolute);
}

// D's parameters of the tied relations take the determining mode letters.
void mark_determining(int d, char letter) {
  const TiedRelations t = tied_relations(letter);
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != 'D' || name_number(name) != d) continue;
    const std::string_view code = quantity_code(name);
    const char mode = mode_letter(name);
    if (t.intensity && code == "HI1D") set_mode_letter(name, 'T');
    if (t.ratio && code == "HP2D" && mode == 'N') set_mode_letter(name, 'O');
    if (t.width && (code == "S01D" || (code == "S02D" && mode == 'N')))
      set_mode_letter(name, determining_mode(mode));
  }
}

// The relation tables after the new doublet p was tied to d (0: none).
void write_relations(const DoubletRequest& q, int p, int d, char letter, int nd) {
  insert_relation_entries(kDoublet, p, nd);
  ComponentRelations& c = component_relations;
  const TiedRelations t = tied_relations(letter);
  if (d > 0) {
    if (t.intensity) c.IntensityRef(d, kDoublet) = -1, c.IntensityRef(p, kDoublet) = d;
    if (t.ratio) c.RatioRef(d, kDoublet) = -1, c.RatioRef(p, kDoublet) = d;
    if (t.width) c.WidthRef(d, kDoublet) = -1, c.WidthRef(p, kDoublet) = d;
  }
  // A ratio or width taken without a tie is doublet 1's, the only doublet determining it.
  if (takes_ratio(q) && !t.ratio) c.RatioRef(p, kDoublet) = 1;
  if (q.width_same && !t.width) c.WidthRef(p, kDoublet) = 1;
}

// The new parameters of doublet p in the slots from `slot` on, in their order.
void write_parameters(const DoubletRequest& q, int p, int slot, bool first_distribution) {
  auto put = [&slot, p](std::string_view code, char mode, const SlotValues& v) {
    write_new_parameter(slot++, component_name(code, p, mode), v);
  };
  auto value = [](const AcceptedField& f) { return f.given ? f.value : 0.0f; };
  if (q.by_ratio)
    put("HR1D", 'S', accepted_slot_values(q.intensity, value(q.intensity), true));
  else
    put("HI1D", has_line2_intensity(q) ? 'N' : 'S',
        accepted_slot_values(q.intensity, value(q.intensity), true));
  if (has_line2_intensity(q))
    put("HI2D", 'N', accepted_slot_values(q.intensity2, value(q.intensity2), true));
  if (has_own_ratio(q)) put("HP2D", 'N', accepted_slot_values(q.intensity2, value(q.intensity2), true));
  put("P01D", q.independent_lines ? 'N' : 'S',
      accepted_slot_values(q.position, value(q.position), true));
  if (q.independent_lines) {
    put("P02D", 'N', accepted_slot_values(q.position2, value(q.position2)));
  } else {
    // The model holds half the splitting the dialog shows.
    AcceptedField half = q.position2;
    half.lower *= 0.5f;
    half.upper *= 0.5f;
    put("P01D", 'Q', accepted_slot_values(half, 0.5f * value(q.position2)));
  }
  if (!q.width_same) {
    put("S01D", q.individual_widths ? 'N' : 'S', accepted_slot_values(q.width, q.width.value, true));
    if (q.individual_widths)
      put("S02D", 'N', accepted_slot_values(q.width2, q.width2.value, true));
  }
  if (q.distribution) {
    put("DS1D", 'S', accepted_slot_values(q.distribution_width, q.distribution_width.value, true));
    put("DK1D", 'S', accepted_slot_values(q.shift_coefficient, q.shift_coefficient.value, true));
    if (first_distribution) {
      SlotValues v = accepted_slot_values(q.splitting_coefficient, q.splitting_coefficient.value, true);
      v.error = 0.0f;   // the splitting coefficient is always fixed
      put("DK1D", 'Q', v);
    }
  }
}

// What the placement reads: the values left to the clicks and the dialog's choices.
void hand_over(const DoubletRequest& q) {
  ComponentDialogValues& v = component_dialog_values;
  v.dialog_intensity = value_or_empty(q.intensity);
  v.dialog_second_intensity = value_or_empty(q.intensity2);
  v.dialog_position = value_or_empty(q.position);
  v.dialog_second_position = value_or_empty(q.position2);
  v.default_line_width = q.width.value;
  v.dialog_second_width = q.individual_widths ? q.width2.value : q.width.value;
  v.dialog_qs_distribution_width = q.distribution_width.value;
  v.dialog_shift_coefficient = q.shift_coefficient.value;
  v.dialog_splitting_coefficient = q.splitting_coefficient.value;
  AddDialogChoices& c = add_dialog_choices;
  c.doublet_own_intensity = !q.by_ratio;
  c.doublet_individual_intensities = q.lines == DoubletLines::kAbsolute;
  c.doublet_relative_second = q.lines == DoubletLines::kRelative;
  c.doublet_own_widths = !q.width_same;
  c.doublet_own_positions = q.independent_lines;
  c.doublet_qs_distribution = q.distribution;
}

}  // namespace

std::vector<int> intensity_determining_doublets() { return doublets_with("HI1D", "TO"); }
std::vector<int> ratio_determining_doublets() { return doublets_with("HP2D", "O"); }
std::vector<int> width_determining_doublets() { return doublets_with("S01D", "TO"); }

bool only_doublet_one(const std::vector<int>& determiners) {
  return determiners.size() == 1 && determiners.front() == 1;
}

int first_distribution_doublet() {
  int q = 0;
  for (int n : doublets_with("DS1D", "S"))
    if (n > 0 && (q == 0 || n < q)) q = n;
  return q;
}

bool doublet_has(std::string_view code, int doublet) {
  return find_component_parameter(code, doublet) > 0;
}

char doublet_relation_letter(const DoubletRequest& q) {
  const bool a = q.by_ratio, r = takes_ratio(q), w = q.width_same;
  const bool r1 = only_doublet_one(ratio_determining_doublets());
  const bool w1 = only_doublet_one(width_determining_doublets());
  const bool ratio_free = !r || r1, width_free = !w || w1;
  if (a && ratio_free) return width_free ? 'H' : 'W';
  if (a) return width_free ? 'Z' : 'Y';
  if (r && !r1) return width_free ? 'R' : 'X';
  if (w && !w1) return 'S';
  return ' ';
}

int doublet_parameter_count(const DoubletRequest& q) {
  int count = 3;
  if (has_line2_intensity(q) || has_own_ratio(q)) ++count;
  if (!q.width_same) count += q.individual_widths ? 2 : 1;
  if (q.distribution) count += first_distribution_doublet() == 0 ? 3 : 2;
  return count;
}

int add_doublet(const DoubletRequest& q, int k, const DeterminingChooser& choose) {
  current_component_record.saved_current_component = current_component_state.current_component;
  const int ns = component_counts.sextets();
  const int nd = component_counts.doublets();
  const int qd = first_distribution_doublet();

  // The default place f and the group the determining doublet is taken from.  A doublet
  // without a distribution goes in front of the distribution doublets; the table of the choice
  // shows them already renumbered.
  const bool in_front = !q.distribution && qd > 0;
  const int f = in_front ? qd : nd + 1;
  const int group_first = q.distribution && qd > 0 ? qd : 1;
  const int group_last = f - 1;
  current_component_state.current_component = ns + f;
  if (in_front) renumber_components('D', qd, 1);
  auto undo = [&] {
    if (in_front) renumber_components('D', qd + 1, -1);
  };

  // The determining doublet; the table offers the doublets of the new one's width structure.
  component_flags.doublet_individual_widths = q.individual_widths;
  const char letter = doublet_relation_letter(q);
  int d = 0;
  bool table_shown = false;
  if (letter != ' ') {
    std::vector<int> candidates;
    for (int j = group_first; j <= group_last; ++j)
      if (is_candidate(j, letter, q)) candidates.push_back(j);
    table_shown = candidates.size() > 1;
    d = choose_determining(candidates, k, letter, choose,
                           "No doublet can be the determining one for this relation!");
    if (d == 0) {
      undo();
      return 0;
    }
  }

  // The place.
  const int p = d > 0 ? place_behind(kDoublet, d, f, letter) : f;
  current_component_state.current_component = ns + p;

  // The limits.
  const int count = doublet_parameter_count(q);
  if (!insertion_fits(nd, count)) {
    undo();
    return 0;
  }

  // Names: the determining doublet's tied parameters get the determining mode letters; the
  // doublets from p on move up by one.
  undo();
  if (d > 0) mark_determining(d, letter);
  renumber_components('D', p, 1);
  write_relations(q, p, d, letter, nd);

  // Counts, and the new parameters behind the last component parameter.
  const int first = count_new_component(kDoublet, count);
  write_parameters(q, p, first, qd == 0);
  if (q.distribution && qd == 0) distribution_fields.distribution_doublet = ns + p;
  if (in_front) distribution_fields.distribution_doublet = ns + qd + 1;

  // Summaries and the hand-off to the mouse.
  state_flags.reopen_doublets_summary = true;
  state_flags.summary_reopen = false;
  if (!table_shown) {
    state_flags.reopen_sextets_summary = false;
    state_flags.reopen_singlets_summary = false;
  }
  hand_over(q);
  const bool second = has_line2_intensity(q) || has_own_ratio(q);
  const bool complete = q.intensity.given && q.position.given && q.position2.given &&
                        (!second || q.intensity2.given);
  placement_state.clicks_pending = complete ? 0 : 2;
  placement_state.marker_count = placement_state.clicks_pending;
  if (complete) write_component_count(kDoublet, component_counts.doublets());
  find_doublet_params(current_component_state.current_component);
  return 1;
}

}  // namespace pelmar
