// The single instances of the component-editing records.
#include "components/component_records.h"

#include "common/model_records.h"
#include "common/parameter_table.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"

namespace pelmar {

ComponentEditing current_component_record;
ComponentDialogValues component_dialog_values;
AddDialogChoices add_dialog_choices;
ComponentFlags component_flags;
SeriesLinkWork series_link_work;
DeterminingSlots determining_slots;

// placement_state, a record declared elsewhere, is also reset here along with these records.
void reset_component_records() {
  current_component_record = ComponentEditing{};
  component_dialog_values = ComponentDialogValues{};
  add_dialog_choices = AddDialogChoices{};
  component_flags = ComponentFlags{};
  series_link_work = SeriesLinkWork{};
  placement_state = PlacementState{};
  determining_slots = DeterminingSlots{};
}

float default_line_width_for(bool fe57, bool velocity_scale) {
  if (fe57) return velocity_scale ? 0.1954f : 2.94f;
  return velocity_scale ? 0.6456f : 19.42f;
}

void find_component_params(int kind, int c) {
  if (kind == kKindSextet)
    find_sextet_params(c);
  else if (kind == kKindDoublet)
    find_doublet_params(c);
  else if (kind == kKindSinglet)
    find_singlet_params(c);
}

// Only the first other kind that has components is consulted: the loop returns on it. c is that
// kind's first component, as a global number.
float first_component_width(int kind, int k) {
  for (const int other : {kKindSextet, kKindDoublet, kKindSinglet}) {
    if (other == kind || component_counts.component_counts(other) == 0) continue;
    ComponentSlots& s = component_slots;
    const int c = first_global_of_kind(other) + 1;
    int& width = other == kKindSextet ? s.sextet_width_slot : other == kKindDoublet ? s.doublet_width_slot
                                                                                    : s.singlet_width_slot;
    // The slot is cleared before the lookup, so that a component without its own width leaves 0
    // and falls back to the default width, rather than reading a stale slot.
    width = 0;
    find_component_params(other, c);
    return width > 0 ? parameter_table.values(width, k) : component_dialog_values.default_line_width;
  }
  return component_dialog_values.default_line_width;
}

}  // namespace pelmar
