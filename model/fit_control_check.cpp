/*
 * Checks the counts of a task against fixed capacities and returns the refusal message for the
 * first count out of range, or an empty string when all pass.
 */
#include "model/fit_control_check.h"

#include "common/capacities.h"
#include "model/parameter_file.h"
#include "spectra/spectrum_data.h"

namespace pelmar {

std::string checked_series_count(int count) {
  if (count >= 1 && count <= kMaxSpectra) return {};
  return "Number of spectra " + std::to_string(count) + " is out of the range 1 to " +
         std::to_string(kMaxSpectra) + "!";
}

std::string checked(const FitControl& fc) {
  std::string fault = checked_series_count(fc.spectrum_count);
  if (!fault.empty()) return fault;
  if (fc.param_count < 1) return kParNoParametersMessage;
  if (fc.param_count > kMaxSlots) return kParTooManyParametersMessage;
  if (fc.point_count < 1 || fc.point_count > kMaxPoints) {
    // A count below 1 and one above kMaxPoints get different reader texts, each followed by the
    // termination notice.
    const int status = fc.point_count < 1 ? kReadBadPointCount : kReadTooManyPoints;
    return std::string(read_status_text(status)) + "\n\nComputation will be terminated!";
  }
  return {};
}

}  // namespace pelmar
