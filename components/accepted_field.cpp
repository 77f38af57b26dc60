#include "components/accepted_field.h"

#include <algorithm>
#include <string>

#include "common/capacities.h"
#include "common/component_state.h"
#include "components/component_records.h"
#include "components/determining_singlet_table.h"
#include "platform/hooks.h"

namespace pelmar {

SlotValues accepted_slot_values(const AcceptedField& f, float value, bool bounds_always) {
  const bool bounds = f.given || bounds_always;
  return {value, f.fixed ? 0.0f : 1.0f, bounds ? f.lower : 0.0f, bounds ? f.upper : 0.0f};
}

float value_or_empty(const AcceptedField& f) {
  return f.given ? f.value : static_cast<float>(EMPTY_VALUE);
}

void refuse_insertion(std::string_view text, std::string_view caption) {
  platform::message_box(std::string(text), std::string(caption), platform::kOk,
                        platform::kIconWarning);
  current_component_state.current_component = current_component_record.saved_current_component;
}

int choose_determining(const std::vector<int>& candidates, int k, char letter,
                       const DeterminingChooser& choose, std::string_view none_message) {
  if (candidates.empty()) {
    refuse_insertion(none_message, "Determining");
    return 0;
  }
  if (candidates.size() == 1) return candidates.front();
  current_component_record.edited_component = 0;
  component_flags.table_for_add = true;
  const int chosen = choose ? choose(k, letter) : 0;
  component_flags.table_for_add = false;
  const int d = determining_choice_record.determining_choice;
  if (chosen != 1 || std::find(candidates.begin(), candidates.end(), d) == candidates.end()) {
    current_component_state.current_component = current_component_record.saved_current_component;
    return 0;
  }
  return d;
}

}  // namespace pelmar
