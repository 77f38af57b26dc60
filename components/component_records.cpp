// The single instances of the component-editing records.
#include "components/component_records.h"

namespace pelmar {

ComponentEditing current_component_record;
ComponentDialogValues component_dialog_values;
AddDialogChoices add_dialog_choices;
ComponentFlags component_flags;
SeriesLinkWork series_link_work;
PlacementState placement_state;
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

}  // namespace pelmar
