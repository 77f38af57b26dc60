/*
 * Adds a new singlet to the model. First it works out which relation the request needs. Then it
 * picks the determining singlet and checks the parameter and component limits, so a cancel or a
 * refusal returns before any record is touched. Only after that does it write the mode letters,
 * renumber the singlets, insert the relation entries, open the new parameter slots and set the
 * click state that the placement then reads.
 */
#include "components/singlet_insertion.h"

#include <string_view>
#include <vector>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/model_columns.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

constexpr int kSinglet = kKindSinglet;

// The singlets whose parameter `code` has the determining mode letter O, in slot order.
int singlet_determiners(std::string_view code, int& first) {
  // First stays 0 when no name matches, so callers can tell "none" from a real singlet number.
  first = 0;
  int count = 0;
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) != code || mode_letter(name) != 'O') continue;
    // The post-increment is still 0 only on the first match, so first holds the number of the
    // earliest determiner in slot order.
    if (count++ == 0) first = name_number(name);
  }
  return count;
}

}  // namespace

int singlet_width_determiners(int& first) { return singlet_determiners("S01L", first); }
int singlet_intensity_determiners(int& first) { return singlet_determiners("HI1L", first); }

// S: the only width-determining singlet is component 1 of the whole model.
static bool only_first_determines_width() {
  int first = 0;
  // An offset of 0 means the singlets come first in the model, so singlet 1 is also component 1 of
  // the whole model.
  return singlet_width_determiners(first) == 1 && first == 1 &&
         first_global_of_kind(kSinglet) == 0;
}

char singlet_relation_letter(const SingletRequest& q) {
  if (component_counts.singlets() == 0) return ' ';
  // With a ratio intensity and an own width the letter is 'H', and so is a ratio intensity whose
  // width comes from the shared singlet 1. A width-only tie gives 'S', and both ties give 'Y'. The
  // ' ' case covers an independent singlet and also one without an own width while s holds.
  const bool i = q.by_ratio, w = !q.own_width, s = only_first_determines_width();
  if (i && (!w || s)) return 'H';
  if (!i && w && !s) return 'S';
  if (i && w && !s) return 'Y';
  return ' ';
}

int add_singlet(const SingletRequest& q, int k, const SingletChooser& choose) {
  ComponentEditing& cc = current_component_record;
  // The current component is saved before it is moved to the new singlet below.
  cc.saved_current_component = current_component_state.current_component;
  RelationTable& in = component_relations.IntensityRef;
  RelationTable& wr = component_relations.WidthRef;
  const int n = component_counts.singlets();
  const int offset = first_global_of_kind(kSinglet);
  const char letter = singlet_relation_letter(q);
  const bool tie_intensity = letter == 'H' || letter == 'Y';
  const bool tie_width = letter == 'S' || letter == 'Y';

  // The determining singlet.
  int d = 0;
  if (letter != ' ') {
    std::vector<int> candidates;
    // Only singlets that are not tied themselves in the relations being tied can determine, so a
    // determiner never points on to another determiner.
    for (int j = 1; j <= n; ++j)
      if ((!tie_intensity || in(j, kSinglet) < 1) && (!tie_width || wr(j, kSinglet) < 1))
        candidates.push_back(j);
    d = choose_determining(candidates, k, letter, choose,
                           "No singlet can be the determining one for this relation!");
    // A cancel, or having no candidate, leaves every record as it was.
    if (d == 0) return 0;
  }

  // The limits.
  const int added = q.own_width ? 3 : 2;
  // The intensity and the position are always added, and the width only when the singlet has its
  // own.
  if (fit_control.param_count + added > kMaxModelParameters) {
    refuse_insertion("Cannot be set! Too many parameters!", "Error");
    return 0;
  }
  if (n >= kMaxComponentsOfKind) {
    refuse_insertion("No more than 99 components of the given type can be set!", "Error");
    return 0;
  }

  // The place: behind the determining singlet and the run of singlets tied to it.
  int p = n + 1;
  if (d > 0) {
    for (int j = d + 1; j <= n; ++j) {
      // The loop stops at the first singlet after d that is untied in a tied relation. Example:
      // with d = 2, n = 5, singlets 3 and 4 tied to 2 and singlet 5 free, p = 5.
      if ((tie_intensity && in(j, kSinglet) <= 0) || (tie_width && wr(j, kSinglet) <= 0)) {
        p = j;
        break;
      }
    }
  }
  current_component_state.current_component = offset + p;

  // Names: the determining singlet's tied parameters get the determining mode letter, the
  // singlets from p on move up by one.
  if (d > 0) {
    const SlotRange r = component_slot_range();
    for (int i = r.first; i <= r.last; ++i) {
      ParameterName& name = parameter_table.names(i);
      // Only singlet d's own parameters gain the determining letter, and their slots are recorded.
      if (kind_letter(name) != 'L' || name_number(name) != d) continue;
      if (tie_intensity && quantity_code(name) == "HI1L") {
        set_mode_letter(name, determining_mode(mode_letter(name)));
        determining_slots.singlet_determining_intensity_slot = i;
      }
      if (tie_width && quantity_code(name) == "S01L") {
        set_mode_letter(name, determining_mode(mode_letter(name)));
        determining_slots.singlet_determining_width_slot = i;
      }
    }
    // Since d < p, the renumbering leaves d's number and the links to it valid. With d = 0, p is n
    // + 1 and nothing needs to move.
    renumber_components('L', p, 1);
  }

  // Relation tables.
  insert_relation_entries(kSinglet, p, n);
  if (d > 0) {
    if (tie_intensity) {
      // -1 marks d as determining, and the entry at p points back to d.
      in(d, kSinglet) = -1;
      in(p, kSinglet) = d;
    }
    if (tie_width) {
      wr(d, kSinglet) = -1;
      wr(p, kSinglet) = d;
    }
  }
  // Without an own width and without a width tie the singlet takes the width of singlet 1, the
  // singlets' only width-determining singlet.
  if (!q.own_width && !tie_width) wr(p, kSinglet) = 1;

  // Counts and the new parameters behind the last component parameter.
  ++component_counts.component_counts(kSinglet);
  // The kind count is raised so that it covers the singlet kind at least.
  if (component_counts.component_kind_count < kSinglet) component_counts.component_kind_count = kSinglet;
  ++total_components;
  // The returned slot is the first of the added slots, which follow the last component parameter.
  const int first = open_component_slots(added);
  ComponentDialogValues& v = component_dialog_values;
  const float intensity = q.intensity.given ? q.intensity.value : 0.0f;
  // An empty dialog value is the signal for the placement click to fill this value from the
  // spectrum.
  v.dialog_intensity = value_or_empty(q.intensity);
  write_new_parameter(first, component_name(q.by_ratio ? "HR1L" : "HI1L", p, 'N'),
                      accepted_slot_values(q.intensity, intensity));
  const float position = q.position.given ? q.position.value : 0.0f;
  v.dialog_position = value_or_empty(q.position);
  write_new_parameter(first + 1, component_name("P01L", p, 'N'),
                      accepted_slot_values(q.position, position));
  component_slots.singlet_intensity_slot = first;
  component_slots.singlet_position_slot = first + 1;
  component_slots.singlet_width_slot = 0;
  if (q.own_width) {
    v.default_line_width = q.width.value;
    SingletField width = q.width;
    width.given = true;   // the shown width is a value either way: its bounds hold
    write_new_parameter(first + 2, component_name("S01L", p, 'N'),
                        accepted_slot_values(width, q.width.value));
    component_slots.singlet_width_slot = first + 2;
  }

  // Summaries and the hand-off to the mouse.
  state_flags.reopen_singlets_summary = true;
  state_flags.reopen_sextets_summary = false;
  state_flags.reopen_doublets_summary = false;
  state_flags.summary_reopen = false;
  add_dialog_choices.singlet_ratio_intensity = q.by_ratio;
  add_dialog_choices.singlet_own_width = q.own_width;
  const bool complete = q.intensity.given && q.position.given;
  // A missing intensity or position leaves one click pending. The component count is written only
  // once both values are known.
  placement_state.clicks_pending = complete ? 0 : 1;
  placement_state.marker_count = placement_state.clicks_pending;
  if (complete) write_component_count(kSinglet, component_counts.singlets());
  return 1;
}

}  // namespace pelmar
