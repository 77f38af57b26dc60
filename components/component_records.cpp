// The single instances of the component-editing records.
#include "components/component_records.h"

namespace pelmar {

ComponentEditing current_component_record;
ComponentDialogValues component_dialog_values;
AddDialogChoices add_dialog_choices;
ComponentFlags component_flags;
SeriesLinkWork series_link_work;
DeterminingSlots determining_slots;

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

}  // namespace pelmar
