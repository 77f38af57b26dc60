/*
 * Runs the Add singlet dialog for one spectrum. open sets the relation radio buttons and the shown
 * width from the singlets already in the model. on_button and on_field keep the radio buttons,
 * fields, group labels and bounds buttons consistent with each other. on_ok reads the fields into
 * a SingletRequest and ends the dialog with what add_singlet returns. State carries the original
 * group labels, and the bounds pairs edited through the bounds buttons, from open to on_ok. Fields
 * left empty are not marked given, and the prompt asks for the click on the line peak.
 */
#include "components/add_singlet_dialog.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/bounds_dialog.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/dialog_controls.h"
#include "components/dialog_help.h"
#include "components/number_field.h"
#include "components/parameter_names.h"
#include "components/singlet_insertion.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "resources/component_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;

constexpr std::string_view kPromptSentence =
    "After closing the dialogue by the OK button click on the supposed line peak!";

// What the dialog keeps while it is open.
struct State {
  // The group captions as the template gives them, kept so that on_field can restore or extend
  // them after changing the shown text.
  std::string intensity_label, width_label, position_label;
  // Lower and upper bound of each value, zero until edited with a bounds button; read_field copies
  // them into the number policy and into the request.
  std::array<float, 2> intensity_bounds{}, width_bounds{}, position_bounds{};
};

// The prompt is blanked only when both intensity and position are typed, since then the click has
// nothing left to supply; the width does not count.
void update_prompt(Dialog& d) {
  const bool both = has_text(d, kSingletIntensityField) && has_text(d, kSingletPositionField);
  d.set_item_text(kSingletPrompt, both ? std::string_view(" ") : kPromptSentence);
}

// No width-determining singlet, or only singlet 1 of the whole model.
bool width_determiners_allow_independent() {
  // singlet_width_determiners returns how many singlets determine a width and writes the index of
  // the first one into `first`.
  int first = 0;
  const int count = singlet_width_determiners(first);
  // Example: with count 1 and first 1, the result still depends on first_global_of_kind for
  // singlets returning 0.
  return count == 0 || (count == 1 && first == 1 && first_global_of_kind(kKindSinglet) == 0);
}

void set_width_text(Dialog& d, float width) {
  d.set_item_text(kSingletWidthField, fixed_text(width, 12, display_decimals()));
}

void open(Dialog& d, State& s, int k) {
  ComponentEditing& cc = current_component_record;
  const RelationTable& in = component_relations.IntensityRef;
  const RelationTable& wr = component_relations.WidthRef;
  const int n = component_counts.singlets();
  // The current component is saved before the dialog changes anything.
  cc.saved_current_component = current_component_state.current_component;
  state_flags.reopen_singlets_summary = false;
  d.set_caption("Singlet " + std::to_string(n + 1));   // (I2) or (I3): one blank before it
  // Resetting State drops bounds left from an earlier opening, so each new singlet starts without
  // bounds.
  s = State{};
  s.intensity_label = d.item_text(kSingletIntensityGroup, 19);
  s.width_label = d.item_text(kSingletWidthGroup, 19);
  s.position_label = d.item_text(kSingletPositionGroup, 19);

  // Intensity relation.
  if (n == 0) {
    // The first singlet has nothing to relate to, so it is independent and both intensity radio
    // buttons are locked.
    d.check(kSingletIntensityIndependent, true);
    d.enable_item(kSingletByRatio, false);
    d.enable_item(kSingletIntensityIndependent, false);
  } else if (in(n, 3) > 0 && (wr(n, 3) == 0 || width_determiners_allow_independent())) {
    // Singlet n, the last in the model, decides the default: a positive intensity relation in
    // column 3 selects the ratio, unless its width relation is nonzero and the width determiners
    // refuse independence.
    d.check(kSingletByRatio, true);
    d.set_item_text(kSingletIntensityFix, "fix ratio");
  } else {
    d.check(kSingletIntensityIndependent, true);
    d.set_item_text(kSingletIntensityFix, "fix intensity");
  }
  // The intensity field always starts empty, so the click sets it unless the user types it.
  d.set_item_text(kSingletIntensityField, "");

  // Width relation and the width shown.
  float width = component_dialog_values.default_line_width;
  if (n == 0) {
    d.check(kSingletWidthOwn, true);
    d.enable_item(kSingletWidthSame, false);
    d.enable_item(kSingletWidthOwn, false);
    // The first singlet's width comes from first_component_width for spectrum k rather than from
    // the remembered default.
    width = first_component_width(kKindSinglet, k);
  } else if (wr(n, 3) < 1) {
    // A width relation below 1 makes own width the default; the width comes from the slot
    // find_singlet_params leaves in singlet_width_slot, and a zero error there checks the fix box.
    d.check(kSingletWidthOwn, true);
    find_singlet_params(total_components);
    if (const int slot = component_slots.singlet_width_slot; slot > 0) {
      width = parameter_table.values(slot, k);
      d.check(kSingletWidthFix, parameter_table.errors(slot, k) == 0.0f);
    }
  } else {
    // Otherwise the width is shared with singlet wr(n, 3), found by its "S01L" parameter; the
    // field and fix box are locked and show that singlet's value.
    d.check(kSingletWidthSame, true);
    d.enable_item(kSingletWidthField, false);
    d.enable_item(kSingletWidthFix, false);
    const int slot = find_component_parameter("S01L", wr(n, 3), "O");
    determining_slots.singlet_determining_width_slot = slot;
    if (slot > 0) {
      width = parameter_table.values(slot, k);
      d.check(kSingletWidthFix, parameter_table.errors(slot, k) == 0.0f);
    }
  }
  // Whichever branch chose the width, it becomes the default that on_ok falls back to when the
  // width field is not read.
  component_dialog_values.default_line_width = width;
  set_width_text(d, width);
  update_bounds_button(d, kSingletWidthField, kSingletWidthFix, kSingletWidthBounds);

  // Position starts empty and unfixed, so the click places the line.
  d.check(kSingletPositionFix, false);
  d.set_item_text(kSingletPositionField, "");
  d.set_item_text(kSingletPrompt, kPromptSentence);
}

// The singlets that could give their width (intensity) to a new singlet tied in the other way.
bool any_singlet(bool (*test)(int in, int w)) {
  // Reads column 3 of both relations for singlets 1 to n; false when there are no singlets.
  // Example: under the test in kSingletIntensityIndependent, a singlet with intensity and width
  // relation both 0 makes this true.
  for (int j = 1; j <= component_counts.singlets(); ++j)
    if (test(component_relations.IntensityRef(j, 3), component_relations.WidthRef(j, 3)))
      return true;
  return false;
}

void on_button(Dialog& d, State& s, int id, int /*k*/) {
  // Fix boxes only move their bounds buttons, so they are handled before the switch.
  if (follow_singlet_fix_box(d, id)) return;
  switch (id) {
    case kSingletByRatio:
      // A radio click that unchecks is ignored; only the newly checked button acts.
      if (!d.is_checked(id)) break;
      d.set_item_text(kSingletIntensityFix, "fix ratio");
      // With a ratio the width may be either own or shared, so both width radio buttons are
      // unlocked.
      d.enable_item(kSingletWidthSame, true);
      d.enable_item(kSingletWidthOwn, true);
      break;
    case kSingletIntensityIndependent:
      if (!d.is_checked(id)) break;
      // Independent intensity forces own width and locks both width radio buttons only when the
      // width determiners allow it and no existing singlet passes the test; otherwise the width
      // choice stays as it is.
      if (width_determiners_allow_independent() &&
          !any_singlet([](int in, int w) { return (w < 1 && in == 0) || (in < 0 && w < 0); })) {
        d.check(kSingletWidthOwn, true);
        d.check(kSingletWidthSame, false);
        d.enable_item(kSingletWidthSame, false);
        d.enable_item(kSingletWidthOwn, false);
        d.enable_item(kSingletWidthField, true);
        d.enable_item(kSingletWidthFix, true);
        update_bounds_button(d, kSingletWidthField, kSingletWidthFix, kSingletWidthBounds);
      }
      d.set_item_text(kSingletIntensityFix, "fix intensity");
      break;
    case kSingletWidthSame:
      if (!d.is_checked(id)) break;
      // A shared width has no value of its own, so the width field, fix box and bounds button are
      // locked and both intensity relations are unlocked again.
      d.enable_item(kSingletWidthField, false);
      d.enable_item(kSingletWidthFix, false);
      d.enable_item(kSingletWidthBounds, false);
      d.enable_item(kSingletByRatio, true);
      d.enable_item(kSingletIntensityIndependent, true);
      break;
    case kSingletWidthOwn: {
      if (!d.is_checked(id)) break;
      d.enable_item(kSingletWidthField, true);
      d.enable_item(kSingletWidthFix, true);
      update_bounds_button(d, kSingletWidthField, kSingletWidthFix, kSingletWidthBounds);
      int first = 0;
      // The mirror of the independent case: with no intensity-determining singlet and no singlet
      // passing this test, an own width forces independent intensity and locks its radio buttons.
      if (singlet_intensity_determiners(first) == 0 &&
          !any_singlet([](int in, int w) { return (in < 1 && w == 0) || (in < 0 && w < 0); })) {
        d.check(kSingletIntensityIndependent, true);
        d.check(kSingletByRatio, false);
        d.enable_item(kSingletByRatio, false);
        d.enable_item(kSingletIntensityIndependent, false);
        d.set_item_text(kSingletIntensityFix, "fix intensity");
      }
      break;
    }
    case kSingletIntensityBounds:
      // The bounds dialog edits only the pair in State; nothing reaches the model before on_ok.
      edit_bound_pair(s.intensity_bounds[0], s.intensity_bounds[1]);
      break;
    case kSingletWidthBounds:
      edit_bound_pair(s.width_bounds[0], s.width_bounds[1]);
      break;
    case kSingletPositionBounds:
      edit_bound_pair(s.position_bounds[0], s.position_bounds[1]);
      break;
    default:
      break;
  }
}

void on_field(Dialog& d, const State& s, int id) {
  switch (id) {
    case kSingletIntensityField:
    case kSingletPositionField: {
      // The fields the click sets: the group label says so while the field is empty.
      const bool intensity = id == kSingletIntensityField;
      // While the field is empty, show_click_label marks the group as set by the click; typing
      // brings back the saved label.
      show_click_label(d, intensity ? kSingletIntensityGroup : kSingletPositionGroup,
                       intensity ? s.intensity_label : s.position_label, !has_text(d, id));
      // The bounds button depends on both the field text and the fix box, so it is updated on each
      // edit.
      update_bounds_button(d, id, intensity ? kSingletIntensityFix : kSingletPositionFix,
                           intensity ? kSingletIntensityBounds : kSingletPositionBounds);
      update_prompt(d);
      break;
    }
    case kSingletWidthField:
      // Built from the saved label, so repeated edits show kDragSuffix only once.
      d.set_item_text(kSingletWidthGroup, s.width_label + std::string(kDragSuffix));
      update_bounds_button(d, id, kSingletWidthFix, kSingletWidthBounds);
      break;
    default:
      break;
  }
}

// Reads one field into `f`; false (after the message, with the focus on the field) when refused.
bool read_field(Dialog& d, int id, int fix, NumberField policy, const std::array<float, 2>& bounds,
                SingletField& f) {
  // The bounds of the passed policy are replaced, so the number check always uses the bounds from
  // State.
  policy.lower = bounds[0];
  policy.upper = bounds[1];
  std::string written;
  const FieldStatus status = read_number_field(d.item_text(id, 12), policy, f.value, written);
  if (status != kFieldAccepted) {
    show_field_message(status);
    d.set_focus(id);
    return false;
  }
  // A refused field returns before given is set, and on_ok then returns with the dialog still
  // open.
  f.given = true;
  f.fixed = d.is_checked(fix);
  f.lower = bounds[0];
  f.upper = bounds[1];
  return true;
}

void on_ok(Dialog& d, State& s, int k) {
  SingletRequest q;
  q.by_ratio = d.is_checked(kSingletByRatio);
  q.own_width = d.is_checked(kSingletWidthOwn);
  // The radio choices are remembered before any field is read, so they are kept even when a field
  // is then refused.
  add_dialog_choices.singlet_ratio_intensity = q.by_ratio;
  add_dialog_choices.singlet_own_width = q.own_width;
  // Fix flags are taken for all three values, including fields left empty.
  q.intensity.fixed = d.is_checked(kSingletIntensityFix);
  q.position.fixed = d.is_checked(kSingletPositionFix);
  q.width.fixed = d.is_checked(kSingletWidthFix);
  if (has_text(d, kSingletIntensityField) &&
      !read_field(d, kSingletIntensityField, kSingletIntensityFix, NumberField{}, s.intensity_bounds,
                  q.intensity))
    return;
  // The width starts as the default with State's bounds, so a shared width or an empty width field
  // still carries a value; the field is read only for an own width with text.
  q.width.value = component_dialog_values.default_line_width;
  q.width.lower = s.width_bounds[0];
  q.width.upper = s.width_bounds[1];
  if (q.own_width && has_text(d, kSingletWidthField)) {
    if (!read_field(d, kSingletWidthField, kSingletWidthFix, line_width_field(), s.width_bounds, q.width))
      return;
  }
  if (has_text(d, kSingletPositionField) &&
      !read_field(d, kSingletPositionField, kSingletPositionFix, graph_position_field(), s.position_bounds,
                  q.position))
    return;
  // Typed values become the defaults for the next singlet, the width only when it is the singlet's
  // own.
  if (q.intensity.given) component_dialog_values.dialog_intensity = q.intensity.value;
  if (q.own_width) component_dialog_values.default_line_width = q.width.value;
  if (q.position.given) component_dialog_values.dialog_position = q.position.value;
  // add_singlet_dialog returns whatever add_singlet gives for this request.
  d.end_dialog(add_singlet(q, k, choose_determining_singlet));
}

}  // namespace

bool follow_singlet_fix_box(Dialog& d, int id) {
  switch (id) {
    case kSingletIntensityFix:
      update_bounds_button(d, kSingletIntensityField, id, kSingletIntensityBounds);
      return true;
    case kSingletWidthFix:
      update_bounds_button(d, kSingletWidthField, id, kSingletWidthBounds);
      return true;
    case kSingletPositionFix:
      update_bounds_button(d, kSingletPositionField, id, kSingletPositionBounds);
      return true;
    default:
      return false;
  }
}

// Controls not listed fall back to common_help.
std::string_view singlet_box_help(int id) {
  switch (id) {
    case kSingletIntensityField:
      return "This value sets the singlet intensity either independently or relatively to the "
             "determining singlet. (When the transmission integral or distribution is used, this "
             "value is not directly connected with the position of the line peak!)";
    case kSingletIntensityFix:
    case kSingletWidthFix:
    case kSingletPositionFix:
      return "After checking this field, the corresponding value will not be changed during the "
             "iteration process.";
    case kSingletByRatio:
      return "Directly the intensity of the determining singlet is expressed only, the intensity "
             "of the given singlet will be set in relation to it.";
    case kSingletIntensityIndependent:
      return "The intensity of the singlet will be set independently, without relation to other "
             "singlets.";
    case kSingletWidthSame:
      return "The line-width is expressed for the determining singlet only, the line-width of the "
             "given singlet is supposed to be identical with the determining one.";
    case kSingletWidthOwn:
      return "The line-width of the given singlet is expressed independently, without any "
             "relation to the foregoing ones.";
    case kSingletWidthField:
      return "The given singlet will have the line-width of this independent value, without any "
             "relation to the foregoing ones.";
    case kSingletPositionField:
      return "The given singlet will have the position of this value (in channels, or in mm/s, "
             "when calibrated).";
    case kSingletIntensityGroup:
      return "Here the line intensity is set (for the new singlet also by the mouse clicking).";
    case kSingletPositionGroup:
      return "Here the line position is set (for the new singlet also by the mouse clicking).";
    case kSingletWidthGroup:
      return "Here the component width is set (for the new singlet also by horizontal mouse drag "
             "with the left button pressed).";
    case kSingletIntensityBounds:
    case kSingletWidthBounds:
    case kSingletPositionBounds:
      return "Clicking on this button a dialogue is opened where eventual boundaries of the value "
             "in the field on the left hand side can be set.";
    default: return common_help(id);
  }
}

platform::DialogProc add_singlet_dialog_proc(int k) {
  // stateful_dialog_rules gives the handlers a State of their own for spectrum k; singlet_box_help
  // supplies the help popups.
  return add_dialog_proc(stateful_dialog_rules<State>(k, {open, on_field, on_button, on_ok, singlet_box_help}));
}

int add_singlet_dialog(int k) {
  return platform::run_dialog(resources::singlet_box_template(), add_singlet_dialog_proc(k));
}

}  // namespace pelmar
