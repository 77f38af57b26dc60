/*
 * Runs the SCORR dialog for spectrum k. on_init fills the field from SCORR's slot, or with a fixed
 * 0 and a disabled fix box when SCORR is absent. Each change of the field reads it again into a
 * FieldState shared by the callbacks and marks it edited. OK goes through accept: a fixed zero
 * removes SCORR, and any other value inserts SCORR when absent, then writes its value and fix
 * state. Insertion and removal use the slot edits, so the source parameters behind SCORR move with
 * it.
 */
#include "components/width_correction_dialog.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "components/dialog_help.h"
#include "components/number_field.h"
#include "components/slot_edits.h"
#include "resources/model_option_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::Dialog;
using resources::kWidthCorrectionField;
using resources::kWidthCorrectionFix;

// What the dialog keeps of the field between its messages.
struct FieldState {
  // The length of the text at the last read; 0 means an empty field.
  std::size_t length = 0;
  float value = 0.0f;
  FieldStatus status = kFieldEmpty;
  bool edited = false;
};

std::string_view help_text(int id) {
  switch (id) {
    case kWidthCorrectionField:
      return "The value of the correction coefficient has to be set. It characterises the instrumental broadening of "
             "all spectra lines in dependence on their distance from the spectrum middle (on the absolute transducer "
             "velocity). The parameter can be introduced or renewed by setting its non-zero value and removing its "
             "fixing.";
    case kWidthCorrectionFix:
      return "After checking the field under parameter, the corresponding value will not be changed during the "
             "iteration process. Fixing the zero value of the correction factor cancels its effect.";
    default: return common_help(id);
  }
}

// The field as typed: at most 12 characters, a number of F13.8 that is not negative.
void read_field(const Dialog& d, FieldState& f) {
  const std::string text = d.item_text(kWidthCorrectionField, 12);
  f.length = text.size();
  NumberField field;
  field.width = 13;
  field.decimals = 8;
  // The range 0 to FLT_MAX refuses negative values.
  field.test = NumberField::Test::kWithin;
  field.within_low = 0.0f;
  field.within_high = FLT_MAX;
  std::string written;
  f.status = read_number_field(text, field, f.value, written);
}

int spectra() { return fit_control.series(); }

// SCORR leaves the model: the source parameters behind it move down.
void remove_scorr() {
  // remove_slots moves the source parameters down, and the refresh finds their new slots.
  remove_slots(model_description.scorr_param, 1);
  model_description.width_correction = false;
  model_description.scorr_param = 0;
  refresh_trailing_slots();
}

// SCORR enters the model in front of the source parameters, with no bounds and no links; true
// when it was inserted.
bool insert_scorr() {
  const int npar = fit_control.params();
  // SCORR goes in front of the three source slots when the integral is on (either mode). Example:
  // npar=20 with mode 1 gives slot 18, and the sources move from 18..20 to 19..21.
  const int slot = npar - 3 * std::abs(model_description.transmission_mode) + 1;
  if (!open_slots_at(slot, 1)) return false;
  parameter_table.names(slot) = "SCORR";
  model_description.width_correction = true;
  refresh_trailing_slots();
  return true;
}

void accept(Dialog& d, const FieldState& f, int k) {
  // An empty field ends the dialog with 0 and stores nothing.
  if (f.length == 0) {
    d.end_dialog(0);
    return;
  }
  if (f.edited && f.status != kFieldAccepted) {
    show_field_message(f.status == kFieldEmpty ? kFieldBadNumber : f.status);
    d.set_focus(kWidthCorrectionField);
    return;
  }
  const bool fixed = d.is_checked(kWidthCorrectionFix);
  ModelDescription& md = model_description;
  // With a fixed zero, SCORR is removed when present; when absent, nothing changes and the dialog
  // returns 0.
  if (fixed && f.value == 0.0f) {
    if (!md.width_correction || md.scorr_param == 0) {
      d.end_dialog(0);
      return;
    }
    remove_scorr();
    d.end_dialog(1);
    return;
  }
  const bool inserted = !md.width_correction || md.scorr_param == 0;
  // A table too full to insert ends with 0 and nothing changed.
  if (inserted && !insert_scorr()) {
    d.end_dialog(0);
    return;
  }
  const int slot = md.scorr_param;
  // A new parameter takes the value in every spectrum of the series.
  const int first = inserted ? 1 : k, last = inserted ? spectra() : k;
  for (int s = first; s <= last; ++s) {
    // The value is written only after an edit; otherwise only the fix state changes.
    if (f.edited) parameter_table.values(slot, s) = f.value;
    parameter_table.errors(slot, s) = fixed ? 0.0f : 1.0f;
  }
  d.end_dialog(1);
}

}  // namespace

platform::DialogProc width_correction_box_proc(int k) {
  k = std::clamp(k, 1, kMaxSpectra);
  auto state = std::make_shared<FieldState>();
  platform::DialogProc p;
  p.on_init = [state, k](Dialog& d) {
    const ModelDescription& md = model_description;
    if (md.width_correction && md.scorr_param > 0) {
      d.set_item_text(kWidthCorrectionField, fixed_text(parameter_table.values(md.scorr_param, k), 13, 8));
      d.check(kWidthCorrectionFix, parameter_table.errors(md.scorr_param, k) == 0.0f);
    } else {
      d.set_item_text(kWidthCorrectionField, fixed_text(0.0f, 13, 8));
      d.check(kWidthCorrectionFix, true);
      d.enable_item(kWidthCorrectionFix, false);
    }
    // Filling the field is not an edit.
    state->edited = false;
  };
  p.on_command = [state, k](Dialog& d, int id, int notify) {
    if (id == kWidthCorrectionField && notify == platform::kEnChange) {
      state->edited = true;
      read_field(d, *state);
      // The fix box is enabled only for an accepted positive value and is not disabled again here.
      if (state->status == kFieldAccepted && state->value > 0.0f) d.enable_item(kWidthCorrectionFix, true);
      return;
    }
    if (notify != platform::kBnClicked) return;
    if (id == platform::kIdCancel) d.end_dialog(0);
    if (id == platform::kIdOk) accept(d, *state, k);
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(help_text(id), screen); };
  return p;
}

int width_correction_dialog(int k) {
  // Returns the code passed to end_dialog: 1 when the model changed, 0 otherwise.
  return platform::run_dialog(resources::width_correction_box_template(), width_correction_box_proc(k));
}

}  // namespace pelmar
