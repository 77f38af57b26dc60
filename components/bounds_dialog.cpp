/*
 * Runs the bounds dialog for one parameter, with the pair held in component_dialog_values. on_init
 * shows the pair only when either side is non-zero. OK reads both fields back into those same
 * cells and closes with 1; Cancel closes with 0 and leaves the cells as they were. edit_bound_pair
 * copies a caller's pair into the shared cells before the dialog and copies it back only after OK.
 * The help handler gives the two bound fields their own texts and passes every other id to
 * common_help.
 */
#include "components/bounds_dialog.h"

#include <string>

#include "components/component_records.h"
#include "components/dialog_help.h"
#include "components/number_field.h"
#include "resources/component_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::Dialog;
using resources::kBoundLowerField;
using resources::kBoundUpperField;

// F10.6 below 10 (negative values too), F10.3 from 10.
std::string bound_text(float value) {
  // For example, 2.5 is written with 6 decimals and 12.5 with 3; every negative value takes the
  // 6-decimal form, because the test is only value < 10.
  return fixed_text(value, 10, value < 10.0f ? 6 : 3);
}

// Reads one field into its cell; the status of the field.
FieldStatus read_bound(const Dialog& d, int id, float& cell) {
  NumberField field;
  field.width = 10;
  field.decimals = 6;
  std::string written;
  const FieldStatus status = read_number_field(d.item_text(id, 12), field, cell, written);
  // An empty field is accepted and sets the cell to 0, which means no bound on that side, so
  // clearing a field removes that bound.
  if (status == kFieldEmpty) {
    cell = 0.0f;
    return kFieldAccepted;
  }
  return status;
}

std::string_view help_text(int id) {
  switch (id) {
    case kBoundLowerField:
      return "Here it is possible to set lower boundary of the parameter the button “<>” was "
             "clicked at. For non-zero lower boundary value it must hold: 'Lower Boundary' < "
             "'Parameter Value' < 'Upper Boundary'!";
    case kBoundUpperField:
      return "Here it is possible to set upper boundary of the parameter the button “<>” was "
             "clicked at. For non-zero upper boundary value it must hold: 'Lower Boundary' < "
             "'Parameter Value' < 'Upper Boundary'!";
    default: return common_help(id);
  }
}

}  // namespace

platform::DialogProc bound_box_proc() {
  platform::DialogProc p;
  p.on_init = [](Dialog& d) {
    const ComponentDialogValues& v = component_dialog_values;
    // When both cells are 0 (no bounds), the fields keep the template's own text instead of
    // showing two zeros.
    if (v.bound_lower != 0.0f || v.bound_upper != 0.0f) {
      d.set_item_text(kBoundLowerField, bound_text(v.bound_lower));
      d.set_item_text(kBoundUpperField, bound_text(v.bound_upper));
    }
    d.set_focus(kBoundLowerField);
  };
  p.on_command = [](Dialog& d, int id, int notify) {
    if (notify != platform::kBnClicked) return;
    if (id == platform::kIdCancel) {
      d.end_dialog(0);
      return;
    }
    if (id != platform::kIdOk) return;
    // Both fields are handled even when the first fails; the last failure is reported.
    ComponentDialogValues& v = component_dialog_values;
    // failed keeps the id of the last refused field, so when both are refused the upper field's
    // message is shown and it takes the focus.
    int failed = 0;
    FieldStatus failure = kFieldAccepted;
    if (const FieldStatus s = read_bound(d, kBoundLowerField, v.bound_lower); s != kFieldAccepted) {
      failed = kBoundLowerField;
      failure = s;
    }
    if (const FieldStatus s = read_bound(d, kBoundUpperField, v.bound_upper); s != kFieldAccepted) {
      failed = kBoundUpperField;
      failure = s;
    }
    if (failed != 0) {
      show_field_message(failure);
      d.set_focus(failed);
      return;
    }
    d.end_dialog(1);
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(help_text(id), screen); };
  return p;
}

int bound_box() { return platform::run_dialog(resources::bound_box_template(), bound_box_proc()); }

int edit_bound_pair(float& lower, float& upper) {
  component_dialog_values.bound_lower = lower;
  component_dialog_values.bound_upper = upper;
  const int result = bound_box();
  if (result == 1) {
    lower = component_dialog_values.bound_lower;
    upper = component_dialog_values.bound_upper;
  }
  return result;
}

}  // namespace pelmar
