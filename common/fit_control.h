// The record through which the parts of a fit agree on a run: its counts, approximation numbers,
// the control values of the parameter file, the convergence measures, the stop code; and the
// stop codes with the stop-reason texts of the protocol.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

// One step below the largest finite single-precision value: "infinite" for the objective, Q, R.
inline constexpr float kBigValue = std::bit_cast<float>(std::uint32_t{0x7F7FFFFE});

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
extern const Array1<StopReasonText, kStopReasonCount> kStopReasonTable;

// The entry of kStopReasonTable for a code; 36 blanks for a code outside 1..12.
StopReasonText stop_reason(int code);

// Fields in the order of the system's record; the initial values are those of a reset.
struct FitControl {
  int param_count = kMaxSlots;      // NPAR, parameters per spectrum
  int point_count = kMaxPoints;     // N, points per spectrum
  int spectrum_count = 1;           // NSPEC
  int stop_code = 0;                // StopCode
  int a0 = 0;                       // approximation number at the start of the run (A0)
  int approximation_no = 0;
  int alim = 0;                     // ALIM
  float objective = 0.0f;
  float dlim = 0.0f;                // DLIM
  float q_value = 0.0f;
  float qlim = 0.0f;                // QLIM
  float r_value = 0.0f;
  float rlim = 0.0f;                // RLIM
  int q_count = 0;
  int nqlim = 0;                    // NQLIM
  int r_count = 0;
  int nrlim = 0;                    // NRLIM
  int elapsed_s = 0;
  int timlim = 0;                   // TIMLIM, seconds
  int clock_state = -100000;        // negative: the run clock is not started
  BlankText<8> method_label;
  float lambda_shown = 0.0f;
  BlankText<kTitleLength> fit_title{" NO NAME"};
  Array1<float, 4> cntrl;           // CNTRL1..CNTRL4
  float big_value = kBigValue;
  BlankText<8> option;              // OPTION
  int q_limiting_param = 0;

  // The counts as loops and record indices read them.  Where a task is read its counts are
  // checked and a count out of range is refused with a message, so these bounds change no count
  // of a task that was read; they keep a record in bounds between a failed read and the next.
  int series() const { return std::clamp(spectrum_count, 1, kMaxSpectra); }
  int params() const { return std::clamp(param_count, 0, kMaxSlots); }
  int points() const { return std::clamp(point_count, 0, kMaxPoints); }
};

extern FitControl fit_control;

// Column titles of the spectrum points table (x, fitted, measured, difference, weight), as the
// fit data reset sets them; the results table sets the first one by the velocity calibration.
extern Array1<BlankText<8>, 5> spectrum_column_titles;

}  // namespace pelmar
