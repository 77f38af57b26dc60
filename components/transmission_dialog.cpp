/*
 * Runs the transmission dialog for spectrum k and applies its result to the model. init fills the
 * fields from the SRCS, SRCWG and SRCWL slots when the integral is on, or with defaults when it is
 * off. The callbacks share a TransmissionWork holding the bound pairs edited through the bounds
 * buttons. OK with yes goes through accept_on, which reads all three fields before
 * set_transmission_on stores anything; OK with no calls set_transmission_off. Switching on appends
 * the three slots and rescales the component widths and intensities in every spectrum, and
 * switching off reverses this from each spectrum's stored source widths.
 */
#include "components/transmission_dialog.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/bounds_dialog.h"
#include "components/component_records.h"
#include "components/dialog_help.h"
#include "components/number_field.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "resources/model_option_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;

// The four arrays share one index: 0 is the source area, 1 the Gaussian width and 2 the Lorentzian
// width.
constexpr std::array<const char*, 3> kSourceNames = {"SRCS", "SRCWG", "SRCWL"};
constexpr std::array<int, 3> kFields = {kSourceAreaField, kGaussianField, kLorentzianField};
constexpr std::array<int, 3> kFixes = {kSourceAreaFix, kGaussianFix, kLorentzianFix};
constexpr std::array<int, 3> kBoundButtons = {kSourceAreaBounds, kGaussianBounds, kLorentzianBounds};

int spectra() { return fit_control.series(); }

// The area is shown with 6 decimals; the widths use the display setting.
int decimals(int i) { return i == 0 ? 6 : display_decimals(); }

// Compares only the first two characters of the name.
bool begins(const ParameterName& name, std::string_view prefix) { return name.view().substr(0, 2) == prefix; }

// What the dialog keeps between its messages: the working bound pair of each source parameter.
struct TransmissionWork {
  // The bounds are kept here because the bounds dialog edits them between messages, and accept_on
  // stores them on OK.
  std::array<float, 3> lower{}, upper{};
};

std::string_view help_text(int id) {
  switch (id) {
    case kTransmissionYes: return "For the model, the line-shape will be computed using the transmission integral.";
    case kTransmissionNo: return "The line-shape will be left ideal.";
    case kSourceAreaFix:
    case kGaussianFix:
    case kLorentzianFix:
      return "After checking this field, the corresponding value will not be changed during the iteration process.";
    case kSourceAreaField: return "The value is proportional to the effective thickness of the sample.";
    case kGaussianField:
      return "The Gaussian component expresses the distribution width of the ideal line because of the final "
             "thickness of the sample; for the isotope of iron, it is usually about the double value of the ideal "
             "line.";
    case kLorentzianField:
      return "The Lorentzian component expresses the width of the ideal line; for the isotope of iron it is usually "
             "fixed on 0.0977 mm, for the tin isotope on 0.3228 mm.";
    case kSourceAreaBounds:
    case kGaussianBounds:
    case kLorentzianBounds:
      return "Clicking on this button a dialogue is opened where eventual boundaries of the value in the field on the "
             "left hand side can be set.";
    default: return common_help(id);
  }
}

void enable_sources(Dialog& d, bool on) {
  for (std::size_t i = 0; i < 3; ++i) {
    d.enable_item(kFixes[i], on);
    d.enable_item(kFields[i], on);
    // A bounds button is usable only while the section is on and its value is not fixed.
    d.enable_item(kBoundButtons[i], on && !d.is_checked(kFixes[i]));
  }
}

void init(Dialog& d, TransmissionWork& w, int k) {
  const bool on = model_description.transmission_mode != 0;
  d.check(kTransmissionYes, on);
  d.check(kTransmissionNo, !on);
  if (on) {
    const int npar = fit_control.params();
    // Only the last three slots (never below slot 1) are searched, because the source parameters
    // are appended at the end. A name not found leaves that field's text and its working bounds
    // untouched.
    for (int slot = std::max(1, npar - 2); slot <= npar; ++slot) {
      for (std::size_t i = 0; i < 3; ++i) {
        if (!(parameter_table.names(slot) == kSourceNames[i])) continue;
        // An error entry of 0 marks a fixed value.
        const bool fixed = parameter_table.errors(slot, k) == 0.0f;
        d.set_item_text(kFields[i], fixed_text(parameter_table.values(slot, k), 12, decimals(static_cast<int>(i))));
        d.check(kFixes[i], fixed);
        d.enable_item(kBoundButtons[i], !fixed);
        w.lower[i] = parameter_table.lower(slot, k);
        w.upper[i] = parameter_table.upper(slot, k);
      }
    }
    return;
  }
  // The defaults shown while the integral is off: area 0.2, a Gaussian width of twice the default
  // line width, and a Lorentzian width of 0.0977 when calibrated (else 1.47), fixed.
  const float lorentzian = state_flags.velocity_calibrated ? 0.0977f : 1.47f;
  d.set_item_text(kSourceAreaField, fixed_text(0.2f, 12, 6));
  d.set_item_text(kGaussianField, fixed_text(2.0f * component_dialog_values.default_line_width, 12, display_decimals()));
  d.set_item_text(kLorentzianField, fixed_text(lorentzian, 12, display_decimals()));
  d.check(kLorentzianFix, true);
  enable_sources(d, false);
}

// OK with "yes": every field checked first; the first refused one is reported and keeps the
// dialog open with nothing stored.
void accept_on(Dialog& d, const TransmissionWork& w, int k) {
  std::array<SourceValue, 3> v;
  for (std::size_t i = 0; i < 3; ++i) {
    NumberField field;
    field.max_chars = 12;
    field.width = 12;
    field.decimals = decimals(static_cast<int>(i));
    field.test = NumberField::Test::kPositive;
    std::string written;
    FieldStatus status = read_number_field(d.item_text(kFields[i], 12), field, v[i].value, written);
    // An empty field is reported as a bad number, so all three fields must hold positive numbers
    // before anything is stored.
    if (status == kFieldEmpty) status = kFieldBadNumber;
    if (status != kFieldAccepted) {
      show_field_message(status);
      d.set_focus(kFields[i]);
      return;
    }
    v[i].fixed = d.is_checked(kFixes[i]);
    v[i].lower = w.lower[i];
    v[i].upper = w.upper[i];
  }
  set_transmission_on(k, v[0], v[1], v[2]);
  d.end_dialog(1);
}

}  // namespace

void set_transmission_on(int k, const SourceValue& area, const SourceValue& gaussian, const SourceValue& lorentzian) {
  ModelDescription& md = model_description;
  ParameterTable& t = parameter_table;
  const std::array<const SourceValue*, 3> values = {&area, &gaussian, &lorentzian};
  const bool switching_on = md.transmission_mode == 0;
  if (switching_on) {
    const int npar = fit_control.params();
    // The three slots go behind every slot, SCORR included; a full table returns with nothing
    // changed.
    if (!open_slots_at(npar + 1, 3)) return;
    // The component parameters narrow their widths by the source's Gaussian width and raise
    // their absolute intensities, in every spectrum of the series.
    const SlotRange r{component_slot_range().first, npar - (md.width_correction ? 1 : 0)};
    const float g = gaussian.value;
    const float w = component_dialog_values.default_line_width;
    for (int s = 1; s <= spectra(); ++s) {
      for (int i = r.first; i <= r.last; ++i) {
        float& value = t.values(i, s);
        // A width never falls below half its value. Example: 0.3 with g=0.2 gives max(0.2, 0.15) =
        // 0.2; 0.2 with g=0.5 gives max(-0.05, 0.1) = 0.1.
        if (begins(t.names(i), "S0")) value = std::max(value - g / 2.0f, value / 2.0f);
        else if (begins(t.names(i), "HI") && w != 0.0f) value = value * (4.0f * g + w) / w;
      }
    }
    for (std::size_t i = 0; i < 3; ++i) {
      SlotValues slot;
      slot.value = values[i]->value;
      slot.error = values[i]->fixed ? 0.0f : 1.0f;
      slot.lower = values[i]->lower;
      slot.upper = values[i]->upper;
      write_new_parameter(npar + 1 + static_cast<int>(i), ParameterName(kSourceNames[i]), slot);
    }
    // The mode is -1 for an emission spectrum and 1 otherwise. Zero-based columns 6 to 8 of the
    // model code become "&TR", which the run start looks for.
    md.transmission_mode = state_flags.emission_spectrum ? -1 : 1;
    md.model_code[6] = '&';
    md.model_code[7] = 'T';
    md.model_code[8] = 'R';
    refresh_trailing_slots();
    return;
  }
  // When the integral is already on, only spectrum k changes. The slots are found again first, and
  // a slot of 0 (not found) is skipped.
  refresh_trailing_slots();
  for (std::size_t i = 0; i < 3; ++i) {
    const int slot = md.source_param(static_cast<int>(i) + 1);
    if (slot < 1 || slot > kMaxSlots) continue;
    t.values(slot, k) = values[i]->value;
    t.errors(slot, k) = values[i]->fixed ? 0.0f : 1.0f;
    t.lower(slot, k) = values[i]->lower;
    t.upper(slot, k) = values[i]->upper;
  }
}

bool set_transmission_off() {
  ModelDescription& md = model_description;
  if (md.transmission_mode == 0) return false;
  refresh_trailing_slots();
  ParameterTable& t = parameter_table;
  // The widths of each spectrum are read before the slots are removed, because the removal clears
  // them. A missing slot gives 0.
  std::array<float, kMaxSpectra> g{}, l{};
  const int g_slot = md.source_param(kSourceGaussianWidth), l_slot = md.source_param(kSourceLorentzianWidth);
  for (int s = 1; s <= spectra(); ++s) {
    g[static_cast<std::size_t>(s - 1)] = g_slot > 0 ? t.values(g_slot, s) : 0.0f;
    l[static_cast<std::size_t>(s - 1)] = l_slot > 0 ? t.values(l_slot, s) : 0.0f;
  }
  const int npar = fit_control.params();
  md.transmission_mode = 0;
  // The three source parameters are the last three slots.
  remove_slots(std::max(npar - 2, 1), 3);
  md.model_code[6] = ' ';
  md.model_code[7] = ' ';
  md.model_code[8] = ' ';
  const SlotRange r = component_slot_range();
  for (int s = 1; s <= spectra(); ++s) {
    const float gs = g[static_cast<std::size_t>(s - 1)], ls = l[static_cast<std::size_t>(s - 1)];
    for (int i = r.first; i <= r.last; ++i) {
      float& value = t.values(i, s);
      if (begins(t.names(i), "S0")) value = value + gs / 2.0f;
      else if (begins(t.names(i), "HI") && 4.0f * gs + ls != 0.0f) value = value * ls / (4.0f * gs + ls);
    }
  }
  return true;
}

platform::DialogProc transmission_box_proc(int k) {
  k = std::clamp(k, 1, kMaxSpectra);
  // The working state is shared by the callbacks and reset at each init.
  auto work = std::make_shared<TransmissionWork>();
  platform::DialogProc p;
  p.on_init = [work, k](Dialog& d) {
    *work = TransmissionWork{};
    init(d, *work, k);
  };
  p.on_command = [work, k](Dialog& d, int id, int notify) {
    if (notify != platform::kBnClicked) return;
    switch (id) {
      case platform::kIdCancel: d.end_dialog(0); return;
      case platform::kIdOk:
        if (d.is_checked(kTransmissionYes)) accept_on(d, *work, k);
        else d.end_dialog(set_transmission_off() ? 1 : 0);
        return;
      case kTransmissionYes:
      case kTransmissionNo:
        d.check(kTransmissionYes, id == kTransmissionYes);
        d.check(kTransmissionNo, id == kTransmissionNo);
        enable_sources(d, id == kTransmissionYes);
        return;
      default: break;
    }
    for (std::size_t i = 0; i < 3; ++i) {
      if (id == kFixes[i]) d.enable_item(kBoundButtons[i], !d.is_checked(kFixes[i]));
      // A fix box toggles its bounds button; a bounds button edits that parameter's working pair.
      if (id == kBoundButtons[i]) edit_bound_pair(work->lower[i], work->upper[i]);
    }
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(help_text(id), screen); };
  return p;
}

int transmission_dialog(int k) {
  // Returns the code passed to end_dialog: 1 when the model changed, 0 otherwise.
  return platform::run_dialog(resources::transmission_box_template(), transmission_box_proc(k));
}

}  // namespace pelmar
