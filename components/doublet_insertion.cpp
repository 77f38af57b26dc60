#include "components/doublet_insertion.h"

#include <string_view>
#include <vector>

#include "common/capacities.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_insertion.h"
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

// The table of the choice offers the doublets of the new one's width structure.
void before_choice(const DoubletRequest& q) { component_flags.doublet_individual_widths = q.individual_widths; }

// The new parameters of doublet p in the slots from `slot` on, in their order.
void write_parameters(const DoubletRequest& q, int p, int slot, bool first_distribution) {
  const ParameterSink put = new_parameters_from(p, slot);
  if (q.by_ratio)
    put("HR1D", 'S', accepted_slot_values(q.intensity, given_value(q.intensity), true));
  else
    put("HI1D", has_line2_intensity(q) ? 'N' : 'S', accepted_slot_values(q.intensity, given_value(q.intensity), true));
  if (has_line2_intensity(q)) put("HI2D", 'N', accepted_slot_values(q.intensity2, given_value(q.intensity2), true));
  if (has_own_ratio(q)) put("HP2D", 'N', accepted_slot_values(q.intensity2, given_value(q.intensity2), true));
  put("P01D", q.independent_lines ? 'N' : 'S', accepted_slot_values(q.position, given_value(q.position), true));
  if (q.independent_lines)
    put("P02D", 'N', accepted_slot_values(q.position2, given_value(q.position2)));
  else
    put("P01D", 'Q', half_slot_values(q.position2));  // the model holds half the splitting
  if (!q.width_same) put_widths(put, kDoubletWidthNames, q.individual_widths, q.width, q.width2);
  if (q.distribution)
    put_distribution(put, kDoubletDistributionNames, 'Q', q.distribution_width, q.shift_coefficient,
                     q.splitting_coefficient, first_distribution);
}

// What the placement reads: the values left to the clicks and the dialog's choices.
void hand_over(const DoubletRequest& q) {
  hand_over_values({q.intensity, q.position, q.position2, q.width, q.width2, q.individual_widths, q.shift_coefficient,
                    q.splitting_coefficient});
  ComponentDialogValues& v = component_dialog_values;
  v.dialog_second_intensity = value_or_empty(q.intensity2);
  v.dialog_qs_distribution_width = q.distribution_width.value;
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
  static constexpr KindSteps<DoubletRequest> steps{before_choice, doublet_relation_letter, is_candidate,
                                                   doublet_parameter_count, write_parameters, hand_over};
  const bool second = has_line2_intensity(q) || has_own_ratio(q);
  const bool complete =
      q.intensity.given && q.position.given && q.position2.given && (!second || q.intensity2.given);
  // A ratio or width taken without a tie is doublet 1's, the only doublet determining it.
  return insert_component(kDoublet, steps, q,
                          {q.distribution, first_distribution_doublet(), takes_ratio(q), q.width_same, complete},
                          k, choose);
}

}  // namespace pelmar
