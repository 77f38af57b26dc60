// The single instance of the fit control record, and the stop-reason texts.
#include "common/fit_control.h"

#include <array>
#include <string_view>

namespace pelmar {

// constinit makes this initialized at compile time, so initializers in other files can use it
// safely.
constinit FitControl fit_control;
constinit Array1<BlankText<8>, 5> spectrum_column_titles;

namespace {

// Entry code gets kTexts[code - 1]; for example, code 5 gets "TIME LIMIT".
constexpr Array1<StopReasonText, kStopReasonCount> make_stop_reason_table() {
  constexpr std::array<std::string_view, kStopReasonCount> kTexts = {
      "R-TEST",
      "Q-TEST",
      "OBJECT FUNCTION",
      "NUMBER OF APPROXIMATIONS",
      "TIME LIMIT",
      "OPERATOR REQUEST",
      "PARAMETER BOUNDS",
      "METHOD FAILURE",
      "ZERO GRADIENT",
      "ZERO APPROX. RESTRICTION",
      "UNKNOWN REASON",
      "METHOD FAILURE",
  };
  Array1<StopReasonText, kStopReasonCount> table;
  for (int code = 1; code <= kStopReasonCount; ++code)
    table(code) = kTexts[static_cast<std::size_t>(code - 1)];
  return table;
}

}  // namespace

constinit const Array1<StopReasonText, kStopReasonCount> STOP_REASON_TABLE = make_stop_reason_table();

StopReasonText stop_reason(int code) {
  // Code 0 (kStopNone) and out-of-range codes get a default-constructed text.
  if (code < 1 || code > kStopReasonCount) return StopReasonText();
  return STOP_REASON_TABLE(code);
}

}  // namespace pelmar
