/*
 * Adapts the compiled model's line records to the generic line shapes of numerics/line_shapes.h.
 * Each Lorentzian wrapper builds a LorentzianRecord from the record's width, intensity, position
 * and width-correction entries, pairs it with the model's width correction about the background's
 * spectrum middle, and forwards the call. voigt_ft keeps the source line's parameters and turns
 * the requested slot into a value or derivative mode.
 */
#include "fit/model_line_shapes.h"

#include "common/model_description.h"
#include "common/model_records.h"

namespace pelmar {

// A Lorentzian derivative mode must equal the index of the record entry it differentiates;
// compilation stops if the two numberings drift apart.
static_assert(kLorentzianWidth == kEntryWidth && kLorentzianIntensity == kEntryIntensity &&
                  kLorentzianPosition == kEntryPosition &&
                  kLorentzianWidthCorrection == kEntryWidthCorrection &&
                  kLorentzianModes == kLineRecordEntries,
              "the derivative modes of a Lorentzian line are the entries of its line record");

LorentzianRecord lorentzian_record(const LineRecord& line) {
  return {line(kEntryWidth), line(kEntryIntensity), line(kEntryPosition), line(kEntryWidthCorrection)};
}

WidthCorrection model_width_correction() {
  return {model_description.width_correction, background_model.spectrum_middle};
}

double lorentzian_line(int mode, const LineRecord& line, float x) {
  return lorentzian_line(mode, lorentzian_record(line), model_width_correction(), x);
}

LorentzianModes lorentzian_line_modes(const LineRecord& line, float x, bool derivatives, double period) {
  // A period of 0 (the default) means a single, non-repeating line.
  if (period != 0.0)
    return periodic_lorentzian_line_modes(lorentzian_record(line), model_width_correction(), x, period, derivatives);
  return lorentzian_line_modes(lorentzian_record(line), model_width_correction(), x, derivatives);
}

double lorentzian_ft_variable_width(int mode, int part, const LineRecord& line, float t) {
  return lorentzian_ft_variable_width(mode, part, lorentzian_record(line), model_width_correction(), t);
}

double voigt_ft(LineRequest& request, const ParameterValues& params, float t) {
  // Each thread keeps its own source values, so threads evaluating side by side do not overwrite
  // each other's between refreshes.
  static thread_local SourceLine source;
  const auto& slots = model_description.source_param;
  // A slot outside 1..kMaxSlots reads as 0 instead of indexing params.
  auto value_at = [&params](int slot) { return slot >= 1 && slot <= kMaxSlots ? params(slot) : 0.0f; };
  if (request.refresh != 0) {
    request.refresh = 0;
    source.area = value_at(slots(kSourceArea));
    source.gaussian_width = value_at(slots(kSourceGaussianWidth));
    source.lorentzian_width = value_at(slots(kSourceLorentzianWidth));
  }
  const int i = request.slot;
  int mode = -1;
  // Slot 0 is tested first, so it always asks for the value. If two source slots are equal, the
  // earlier test wins: width-L, then area, then width-G. Any other slot leaves mode at −1, which
  // is passed on as it is.
  if (i == 0) {
    mode = kSourceValue;
  } else if (i == slots(kSourceLorentzianWidth)) {
    mode = kSourceByLorentzianWidth;
  } else if (i == slots(kSourceArea)) {
    mode = kSourceByArea;
  } else if (i == slots(kSourceGaussianWidth)) {
    mode = kSourceByGaussianWidth;
  }
  return voigt_ft(mode, request.part, source, t);
}

}  // namespace pelmar
