// The fit control record: how the parts of the fitting engine agree on a run (counts, approximation
// numbers, the control values of the parameter file, the objective with Q and R, the stop tests'
// counters and clock, the stop code) and the stop-reason texts of the protocol.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

// The single-precision value one step below the largest finite one (bit pattern 7F7FFFFE); stands
// for "infinite" in the objective, Q, R and the step limit.
inline constexpr float kBigValue = std::bit_cast<float>(std::uint32_t{0x7F7FFFFEu});

// Why a run stopped; 0 while it runs.
enum StopCodes {
  kStopNone = 0,
  kStopRTest = 1,
  kStopQTest = 2,
  kStopObjective = 3,
  kStopApproximations = 4,
  kStopTimeLimit = 5,
  kStopOperator = 6,
  kStopBounds = 7,
  kStopMethodFailure = 8,
  kStopZeroGradient = 9,
  kStopZeroApproximation = 10,
  kStopUnknown = 11,
  kStopFactorizationFailure = 12,
};
inline constexpr int kStopReasonCount = 12;

using StopReasonText = BlankText<36>;

// The stop-reason texts of codes 1..12 written to the protocol, blank-padded to 36 characters.
extern const Array1<StopReasonText, kStopReasonCount> STOP_REASON_TABLE;

// The entry of STOP_REASON_TABLE for a code; 36 blanks for a code outside 1..12.
StopReasonText stop_reason(int code);

struct FitControl {
  int param_count = 205;             // NPAR, parameters per spectrum
  int point_count = 2048;            // N, points per spectrum
  int spectrum_count = 1;            // NSPEC, spectra fitted together
  int stop_code = 0;                 // StopCode
  int a0 = 0;                        // approximation number at the start of the run
  int approximation_no = 0;
  int alim = 0;                      // approximation limit
  float objective = 0.0f;
  float dlim = 0.0f;                 // objective limit
  float q_value = 0.0f;
  float qlim = 0.0f;
  float r_value = 0.0f;
  float rlim = 0.0f;
  int q_count = 0;
  int nqlim = 0;
  int r_count = 0;
  int nrlim = 0;
  int elapsed_s = 0;
  int timlim = 0;                    // seconds
  int clock_state = -100000;         // negative: the run clock is not started
  BlankText<8> method_label;         // "NEWTON  ", "NEWTON M" or "MARQ.   "
  float lambda_shown = 0.0f;         // step length of a Newton approximation, lambda of a Marquardt one
  BlankText<64> fit_title{" NO NAME"};
  Array1<float, 4> cntrl;            // CNTRL1..CNTRL4
  float big_value = kBigValue;
  BlankText<8> option;
  int q_limiting_param = 0;          // minus the packed index of the parameter that gave Q
};

extern FitControl fit_control;

// Column titles of the spectrum points table (x, fitted, measured, difference, weight), as the
// fit data reset sets them; the results table sets the first one by the velocity calibration.
extern Array1<BlankText<8>, 5> spectrum_column_titles;

}  // namespace pelmar
