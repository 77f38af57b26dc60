/*
 * Supplies the sextet-specific steps that insert_component runs when a sextet is added: preparing
 * the choice of a determining sextet, the relation letter, the candidate test, the slot count, the
 * parameter writer and the hand-over to the placement clicks. add_sextet bundles them in one
 * KindSteps table. The relation letter depends on the link modes, in which sextet 1 supplies every
 * other sextet's ratios or widths without a choice. first_distribution_sextet and
 * sextet_parameter_count read the current model, so they answer for the state before the
 * insertion.
 */
#include "components/sextet_insertion.h"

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

constexpr int kSextet = kKindSextet;

int ra(int j) { return component_relations.RatioRef(j, kSextet); }
int wr(int j) { return component_relations.WidthRef(j, kSextet); }

// The relations the request takes from a determining sextet chosen now: in a link mode sextet 1
// gives the ratios (widths) without a choice.
TiedRelations chosen_relations(const SextetRequest& q) {
  // The intensity is tied whenever it is given as a ratio; ratios and widths count as chosen ties
  // only outside their link mode.
  return {q.by_ratio, q.ratio_same && !sextet_ratio_link_mode(), q.width_same && !sextet_width_link_mode()};
}

// The table of the choice offers the sextets of the new one's width structure.
void before_choice(const SextetRequest& q) {
  component_flags.table_for_add = true;
  component_flags.sextet_individual_widths = q.split_widths;
}

bool is_candidate(int j, char letter, const SextetRequest& q) {
  // A candidate must also match the new sextet's width structure: a request with split widths
  // accepts only sextets that have an S02S parameter, and the reverse.
  return free_for_tie(kSextet, j, letter) && sextet_has("S02S", j) == q.split_widths;
}

// The puts cover the same optional groups that sextet_parameter_count counts: distribution,
// intensity, own ratios, shift and splitting, quadrupole shift and own widths.
void write_parameters(const SextetRequest& q, int p, int slot, bool first_distribution) {
  const ParameterSink put = new_parameters_from(p, slot);
  const char split_mode = q.fe57 ? 'F' : 'C';
  if (q.distribution)
    put_distribution(put, kSextetDistributionNames, split_mode, q.distribution_width, q.shift_coefficient,
                     q.splitting_coefficient, first_distribution);
  put(q.by_ratio ? "HR1S" : "HI1S", 'I', accepted_slot_values(q.intensity, given_value(q.intensity), true));
  if (!q.ratio_same) {
    put("HP2S", 'S', accepted_slot_values(q.ratio2, q.ratio2.value, true));
    put("HP3S", 'S', accepted_slot_values(q.ratio3, q.ratio3.value, true));
  }
  put("P01S", 'I', accepted_slot_values(q.shift, given_value(q.shift)));
  put("P01S", split_mode, accepted_slot_values(q.splitting, given_value(q.splitting)));
  if (q.quadrupole) put("P01S", 'Q', half_slot_values(q.quadrupole_shift));  // the model holds half the shift
  if (!q.width_same) put_widths(put, kSextetWidthNames, q.split_widths, q.width, q.width2);
}

// What the placement reads: the values left to the clicks and the dialog's choices.
void hand_over(const SextetRequest& q) {
  hand_over_values({q.intensity, q.shift, q.splitting, q.width, q.width2, q.split_widths, q.shift_coefficient,
                    q.splitting_coefficient});
  ComponentDialogValues& v = component_dialog_values;
  v.dialog_second_intensity = q.ratio2.value;
  v.dialog_quadrupole_shift = q.quadrupole ? value_or_empty(q.quadrupole_shift) : 0.0f;
  v.dialog_field_distribution_width = q.distribution_width.value;
  AddDialogChoices& c = add_dialog_choices;
  c.sextet_own_intensity = !q.by_ratio;
  c.sextet_own_widths = !q.width_same;
  c.sextet_field_distribution = q.distribution;
}

bool link_mode(int (*ref)(int)) {
  const int ns = component_counts.sextets();
  // Example: three sextets whose entries are -1, 1 and 1 are in the mode; a single sextet, or a
  // third entry of 0, is not.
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
    // Only DS1S parameters mark distribution sextets, and the smallest sextet number among them
    // wins, e.g. 3 when sextets 3 and 4 have one.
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
  // Intensity, shift and splitting always count; own ratios (+2), own split widths (+2), a
  // quadrupole (+1) and the model's first distribution (+3) give 11.
  int count = 3;
  if (!q.ratio_same) count += 2;
  if (!q.width_same) count += q.split_widths ? 2 : 1;
  if (q.quadrupole) ++count;
  if (q.distribution) count += first_distribution_sextet() == 0 ? 3 : 2;
  return count;
}

int add_sextet(const SextetRequest& q, int k, const DeterminingChooser& choose) {
  static constexpr KindSteps<SextetRequest> steps{before_choice, sextet_relation_letter, is_candidate,
                                                  sextet_parameter_count, write_parameters, hand_over};
  // True when intensity, shift and splitting were all given, and the quadrupole shift too when one
  // is requested; the widths are not considered.
  const bool complete =
      q.intensity.given && q.shift.given && q.splitting.given && (!q.quadrupole || q.quadrupole_shift.given);
  // Ratios or widths taken without a choice are sextet 1's (the link modes).
  return insert_component(kSextet, steps, q,
                          {q.distribution, first_distribution_sextet(), q.ratio_same, q.width_same, complete}, k,
                          choose);
}

}  // namespace pelmar
