/*
 * Holds what every Add dialog does on OK. A number field with its fix box and held bound pair is
 * read into an AcceptedField, which accepted_slot_values turns into slot content. Insertions are
 * checked against the kind and parameter limits, and a new component is counted. A chooser picks
 * the determining component when there are several candidates. Every refusal or cancellation sets
 * current_component back from saved_current_component, which the dialog filled at opening.
 */
#include "components/accepted_field.h"

#include <algorithm>
#include <string>

#include "common/capacities.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "model/model_columns.h"
#include "platform/hooks.h"

namespace pelmar {

SlotValues accepted_slot_values(const AcceptedField& f, float value, bool bounds_always) {
  const bool bounds = f.given || bounds_always;
  // Error entry 0 marks a fixed parameter. Bounds are written only for a typed value, so a value
  // left to the mouse gets 0 and 0: given false and bounds_always false give {value, e, 0, 0}.
  return {value, f.fixed ? 0.0f : 1.0f, bounds ? f.lower : 0.0f, bounds ? f.upper : 0.0f};
}

void read_accepted_field(const platform::Dialog& d, int field, int fix, NumberField policy, float lower,
                         float upper, bool empty_allowed, AcceptedField& f, FieldFailure& v) {
  // The bounds go into the policy so that read_number_field can test the typed number against
  // them.
  policy.lower = lower;
  policy.upper = upper;
  f.fixed = d.is_checked(fix);
  f.lower = lower;
  f.upper = upper;
  const std::string text = d.item_text(field, policy.max_chars);
  // An allowed empty field leaves given false and value as it was, for the mouse click or the
  // default to fill.
  if (text.empty() && empty_allowed) return;
  std::string written;
  float value = f.value;
  const FieldStatus status = read_number_field(text, policy, value, written);
  if (status == kFieldAccepted) {
    f.given = true;
    f.value = value;
    return;
  }
  // An empty field that is not allowed is reported as a bad number. The failure is overwritten, so
  // the last failing field is the one reported and focused.
  v.failure = status == kFieldEmpty ? kFieldBadNumber : status;
  v.failed_field = field;
}

float value_or_empty(const AcceptedField& f) {
  return f.given ? f.value : static_cast<float>(kEmptyValue);
}

void refuse_insertion(std::string_view text, std::string_view caption) {
  platform::message_box(std::string(text), std::string(caption), platform::kOk,
                        platform::kIconWarning);
  current_component_state.current_component = current_component_record.saved_current_component;
}

bool insertion_fits(int components, int count) {
  // The kind check comes first, so a full kind is reported even when the parameter limit would
  // also be passed.
  if (components >= kMaxComponentsOfKind) {
    refuse_insertion("No more than 99 components of the given type can be set!", "Error");
    return false;
  }
  if (fit_control.param_count + count > kMaxModelParameters) {
    refuse_insertion("Cannot be set! Too many parameters!", "Error");
    return false;
  }
  return true;
}

int count_new_component(int kind, int count) {
  ++component_counts.component_counts(kind);
  // component_kind_count follows the highest kind number that has a component.
  if (component_counts.component_kind_count < kind) component_counts.component_kind_count = kind;
  ++total_components;
  return open_component_slots(count);
}

int choose_determining(const std::vector<int>& candidates, int k, char letter,
                       const DeterminingChooser& choose, std::string_view none_message) {
  if (candidates.empty()) {
    refuse_insertion(none_message, "Determining");
    return 0;
  }
  // A single candidate is taken without asking.
  if (candidates.size() == 1) return candidates.front();
  current_component_record.edited_component = 0;
  component_flags.table_for_add = true;
  // The table keeps the number current at its opening (the new component's place, which no
  // component has yet) in the saved cell; the Add goes back to its own on a cancel or refusal.
  const int saved = current_component_record.saved_current_component;
  const int chosen = choose ? choose(k, letter) : 0;
  // The chooser's table may overwrite the saved number; putting it back lets a later cancel or
  // refusal restore the Add dialog's own current component.
  current_component_record.saved_current_component = saved;
  component_flags.table_for_add = false;
  const int d = determining_choice_record.determining_choice;
  // Any answer other than 1, or a choice that is not among the candidates, counts as cancelled.
  if (chosen != 1 || std::find(candidates.begin(), candidates.end(), d) == candidates.end()) {
    current_component_state.current_component = current_component_record.saved_current_component;
    return 0;
  }
  return d;
}

}  // namespace pelmar
