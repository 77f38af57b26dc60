/*
 * Turns a field's text into a checked single-precision value and its reformatted text, stopping at
 * the first failed check. Also derives the dialog decimals from the shell's display format and
 * builds the width and position policies.
 */
#include "components/number_field.h"

#include "common/field_format.h"
#include "common/plot_ranges.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"

namespace pelmar {

FieldStatus read_number_field(std::string_view text, const NumberField& field, float& value,
                              std::string& written) {
  // Characters past max_chars are dropped. For example, a 15-character entry is read as its first
  // 12.
  std::string t(text.substr(0, static_cast<std::size_t>(field.max_chars)));
  if (t.empty()) return kFieldEmpty;
  int used = static_cast<int>(t.size());
  double typed = 0.0;
  if (parse_real_field(t, used, typed) != 0) return kFieldBadNumber;
  // The pattern sees the number as typed (999.999999 fits F10.6 although its single-precision
  // value is 1000); the value kept is the single-precision one.
  const std::string w = format_fixed(typed, field.width, field.decimals);
  const float v = static_cast<float>(typed);
  // An empty or asterisk-filled pattern means the typed number does not fit Fw.d.
  if (w.empty() || w[0] == '*') return kFieldOutOfRange;
  switch (field.test) {
    case NumberField::Test::kNone:
      break;
    case NumberField::Test::kPositive:
      // The negated comparisons also refuse a NaN.
      if (!(v > 0.0f)) return kFieldOutOfRange;
      break;
    case NumberField::Test::kNonNegative:
      if (!(v >= 0.0f)) return kFieldOutOfRange;
      break;
    case NumberField::Test::kWithin:
      if (!(v >= field.within_low && v <= field.within_high)) return kFieldOutOfRange;
      break;
  }
  // A zero bound means no bound. With lower 0.5 and upper 0, the value 0.4 fails and 1e6 passes.
  if ((field.lower != 0.0f && v < field.lower) || (field.upper != 0.0f && v > field.upper))
    return kFieldOutsideBounds;
  // value and written are set only here, so every refusal leaves them untouched.
  value = v;
  written = w;
  return kFieldAccepted;
}

std::string_view field_message(FieldStatus status) {
  switch (status) {
    case kFieldBadNumber: return "Bad numerical value!";
    case kFieldOutOfRange: return "Numerical value out of admissible range!";
    case kFieldOutsideBounds: return "Must hold: 'Lower bound' < 'Value' < 'Upper bound'!";
    default: return {};
  }
}

void show_field_message(FieldStatus status) {
  const std::string_view text = field_message(status);
  if (!text.empty()) platform::message_box(text, "Error", platform::kOk, platform::kIconWarning);
}

int display_decimals() {
  const std::string_view f = shell.display_format.view();
  const std::size_t dot = f.find('.');
  // The digit right after the first '.' is used. For example, "(f12.6,a)" gives 6.
  if (dot != std::string_view::npos && dot + 1 < f.size() && f[dot + 1] >= '0' && f[dot + 1] <= '9')
    return f[dot + 1] - '0';
  // Without a readable digit, the decimals come from whether the spectrum is velocity-calibrated.
  return state_flags.velocity_calibrated ? 6 : 4;
}

NumberField line_width_field() { return {12, 12, display_decimals(), NumberField::Test::kPositive}; }

NumberField graph_position_field() {
  NumberField f{12, 12, display_decimals(), NumberField::Test::kWithin};
  f.within_low = plot_ranges.x_min;
  // The range is read from plot_ranges at the time of the call, so a policy built earlier keeps
  // the old range.
  f.within_high = plot_ranges.x_max;
  return f;
}

std::string fixed_text(float value, int width, int decimals) {
  return format_fixed(static_cast<double>(value), width, decimals);
}

}  // namespace pelmar
