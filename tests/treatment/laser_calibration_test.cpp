// The laser calibration on noise-free fringe counts, the refusals of input it cannot use, the
// geometry-correction dialog driven as a user drives it, and the result box with the file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "resources/laser_correction_dialog.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/geometry_correction.h"
#include "treatment/laser_calibration.h"
#include "treatment/reference_calibration.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;

// Fringe counts y = c |x - m| on channels 1..n.
struct Fringes {
  std::vector<float> x, y, fit;
  Fringes(int n, double c, double m) : x(n), y(n), fit(n) {
    for (int j = 1; j <= n; ++j) {
      x[j - 1] = static_cast<float>(j);
      y[j - 1] = static_cast<float>(c * std::fabs(j - m));
    }
  }
};

// A V of slope 10 fringes per channel with its apex at channel 256 must come back exactly: the
// constant is that slope times s, and the apex is the middle. Both click orders are tried and give
// the same sorted window, so the four clicks need not come in channel order.
TEST(LaserCalibration, NoiseFreeVGivesTheApexAndTheSlopeExactly) {
  // 512 channels split at 256; T = 2 s gives s = 512 * 0.0003160457 / 2 mm/s per fringe count.
  const float s = 512.0f * kFringeDisplacementMm / 2.0f;
  for (const std::array<int, 4>& clicks :
       {std::array<int, 4>{100, 200, 300, 400}, std::array<int, 4>{400, 100, 300, 200}}) {
    Fringes f(512, 10.0, 256.0);
    LaserCalibrationRun run;
    // An empty string means the input was accepted. On acceptance `y` and `fit` are rewritten in
    // place as velocities. On a refusal the string names the reason and `y` is left untouched.
    ASSERT_EQ(calibrate_fringe_counts(512, f.x.data(), f.y.data(), f.fit.data(), clicks, 2.0, run), "");
    EXPECT_EQ(run.window, (std::array<int, 4>{100, 200, 300, 400}));
    EXPECT_FLOAT_EQ(run.result.calibration_constant, 10.0f * s);
    EXPECT_FLOAT_EQ(run.result.calibration_middle, 256.0f);
    EXPECT_EQ(run.result.constant_error, 0.0f);
    EXPECT_EQ(run.result.middle_error, 0.0f);
    EXPECT_EQ(run.objective, 0.0f);
    EXPECT_EQ(run.split_point, 256.0f);
    // Velocities: channel 1 is 255 fringes per channel below the apex; the y range is the first
    // half's (0 at channel 256 up to channel 1).
    EXPECT_FLOAT_EQ(f.y[0], 2550.0f * s);
    EXPECT_FLOAT_EQ(f.fit[511], 2560.0f * s);
    // The reported range covers only the first half. It runs from 0 at the apex (channel 256) up
    // to 2550 s at channel 1, not up to the 2560 s of channel 512.
    EXPECT_FLOAT_EQ(run.result.y_min, 0.0f);
    EXPECT_FLOAT_EQ(run.result.y_max, 2550.0f * s);
  }
}

// The expected split point is m for every n. With n = 2048 or 2000 it is 1024, with 1000 it is
// 512, with 999 it is 256 and with 250 it is 128. The V is built to meet there, so the fitted
// middle must equal the split.
TEST(LaserCalibration, SplitPointFollowsThePointCount) {
  // Lines meeting at the split point give it back as the middle, whatever the half sizes.
  for (const auto& [n, m] : {std::pair{2048, 1024}, std::pair{2000, 1024}, std::pair{1000, 512},
                             std::pair{999, 256}, std::pair{250, 128}}) {
    SCOPED_TRACE(n);
    Fringes f(n, 3.0, m);
    LaserCalibrationRun run;
    // The two windows lie on either side of m. For n = 2000 and m = 1024 they are channels
    // 256..512 and 1034..1536.
    const std::array<int, 4> w{m / 4, m / 2, m + 10, m + m / 2};
    ASSERT_EQ(calibrate_fringe_counts(n, f.x.data(), f.y.data(), f.fit.data(), w, 1.0, run), "");
    EXPECT_EQ(run.split_point, static_cast<float>(m));
    EXPECT_FLOAT_EQ(run.result.calibration_middle, static_cast<float>(m));
  }
}

TEST(LaserCalibration, NoisyLinesHaveErrorsAndAMiddleBetweenThem) {
  // Alternating +-1 fringe on the V: the fit keeps the apex near 256 with non-zero errors.
  Fringes f(512, 10.0, 256.0);
  // Odd channels get +1 fringe and even channels −1. The two lines no longer fit exactly, so both
  // errors and the objective become non-zero, while the apex stays within 0.05 of 256.
  for (int j = 0; j < 512; ++j) f.y[j] += (j % 2 == 0) ? 1.0f : -1.0f;
  LaserCalibrationRun run;
  ASSERT_EQ(calibrate_fringe_counts(512, f.x.data(), f.y.data(), f.fit.data(), {20, 230, 280, 500},
                                    1.0, run), "");
  EXPECT_NEAR(run.result.calibration_middle, 256.0, 0.05);
  EXPECT_GT(run.result.constant_error, 0.0f);
  EXPECT_GT(run.result.middle_error, 0.0f);
  EXPECT_GT(run.objective, 0.0f);
}

// Each refusal is matched by a piece of its message. The input counts must come back unchanged. A
// first window running from 1 to 400 crosses the split at 256 and is refused with a reason that
// mentions errors.
TEST(LaserCalibration, RefusesInputItCannotUseAndChangesNothing) {
  struct Case {
    const char* what;
    int n;
    std::array<int, 4> window;
    double time;
    double slope;
    const char* reason;
  } cases[] = {
      {"one-channel window", 512, {100, 100, 300, 400}, 1.0, 10.0, "at least two channels"},
      {"click left of channel 1", 512, {0, 100, 300, 400}, 1.0, 10.0, "between 1 and 512"},
      {"click right of channel N", 512, {10, 100, 300, 513}, 1.0, 10.0, "between 1 and 512"},
      {"too few points", 249, {10, 50, 150, 200}, 1.0, 10.0, "at least 250 points"},
      {"no measuring time", 512, {10, 100, 300, 400}, 0.0, 10.0, "measuring time"},
      {"flat counts", 512, {10, 100, 300, 400}, 1.0, 0.0, "do not meet"},
      {"window A wider than the half", 512, {1, 400, 450, 512}, 1.0, 10.0, "errors"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fringes f(c.n, c.slope, 256.0);
    // A slope of 0 would give all zeros, so the counts are set to a constant 500 instead. Two flat
    // lines then have no crossing, and the run is refused.
    if (c.slope == 0.0) std::fill(f.y.begin(), f.y.end(), 500.0f);
    const std::vector<float> before = f.y;
    LaserCalibrationRun run;
    const std::string reason =
        calibrate_fringe_counts(c.n, f.x.data(), f.y.data(), f.fit.data(), c.window, c.time, run);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(f.y, before);
  }
}

TEST(LaserCalibration, ClicksMarkChannelsWithinTheSpectrum) {
  // A click position is truncated to a channel and clamped into 1..512. So 100.9 gives 100, 511.99
  // gives 511, and 0.4, −37 and NaN give 1, while 600.5 gives 512.
  const std::pair<double, int> cases[] = {{100.9, 100}, {1.2, 1}, {0.4, 1}, {-37.0, 1},
                                          {511.99, 511}, {512.0, 512}, {600.5, 512}, {NAN, 1}};
  for (const auto& [x, channel] : cases) EXPECT_EQ(calibration_mark(x, 512), channel) << x;
}

// The routine takes the spectrum in row 2 and the four marked ranges from the shell, here given
// out of order. On success it writes the marks back sorted (10, 200, 300, 400), copies the middle
// into the background model and clears the experiment-only flag.
TEST(LaserCalibration, RoutineWorksOnTheShownSpectrumAndReportsARefusal) {
  fit_control.point_count = 512;
  for (int j = 1; j <= 512; ++j) {
    spectrum_points.x(2, j) = static_cast<float>(j);
    spectrum_points.measured(2, j) = static_cast<float>(4.0 * std::fabs(j - 256.0));
  }
  shell.measuring_time = 1.0;
  shell.marked_ranges(1) = 300;
  shell.marked_ranges(2) = 400;
  shell.marked_ranges(3) = 10;
  shell.marked_ranges(4) = 200;
  state_flags.experiment_only_mode = true;
  ASSERT_EQ(laser_velocity_calibration(2), 1);
  EXPECT_FLOAT_EQ(laser_calibration.calibration_middle, 256.0f);
  EXPECT_EQ(background_model.spectrum_middle, 256.0f);
  EXPECT_EQ(shell.marked_ranges(1), 10);
  EXPECT_EQ(shell.marked_ranges(4), 400);
  EXPECT_FALSE(state_flags.experiment_only_mode);

  // After the sort the marks are 10, 200, 300, 400. Setting the second to 10 makes the first
  // window a single channel, so the run is refused with an error box and returns 0.
  shell.marked_ranges(2) = 10;
  ScriptedBoxes boxes;
  boxes.expect("Error", "at least two channels");
  EXPECT_EQ(laser_velocity_calibration(2), 0);
}

// The dialog as a user fills it; its result and the messages it showed.
int run_geometry_dialog(std::vector<std::pair<int, std::string>> typed, int* focus = nullptr) {
  // The script is registered now and runs later, inside `lasercorr_box`, so `typed` is captured by
  // value. If OK was refused because a field was bad, the dialog is still open: the focus is read
  // first, then Cancel closes it.
  platform::push_dialog_user("LaserCorrBox", [=](platform::Dialog& d) {
    EXPECT_EQ(d.item_text(resources::kLaserSourceDiameter), "  0.0");
    for (const auto& [id, text] : typed) d.user_type(id, text);
    d.user_click(platform::kIdOk);
    if (focus != nullptr) *focus = d.focus();
    if (d.is_open()) d.user_click(platform::kIdCancel);
  });
  return lasercorr_box();
}

TEST(GeometryCorrection, DialogComputesTheCorrectionOrReportsEachBadField) {
  shell.measuring_time = 12.5;
  using namespace resources;
  EXPECT_EQ(run_geometry_dialog({{kLaserSourceDiameter, "8"}, {kLaserAbsorberDiameter, "12"},
                                 {kLaserDistance, "50"}}),
            1);
  // The correction is (8² + 12²) / (16 × 50²) = 208 / 40000 = 0.0052. The next test relies on this
  // same value.
  EXPECT_FLOAT_EQ(geometry_correction.correction, (64.0f + 144.0f) / 40000.0f);

  {  // A negative value and a letter: two messages, the focus on the last field, Cancel.
    ScriptedBoxes boxes;
    // The −1 and the letter are each rejected with their own box. The focus is left on the
    // distance field, the last bad one, and Cancel then makes the dialog return 0.
    boxes.expect("Error", "Bad numerical value!").expect("Error", "Bad numerical value!");
    int focus = 0;
    EXPECT_EQ(run_geometry_dialog({{kLaserAbsorberDiameter, "-1"}, {kLaserDistance, "x"}}, &focus), 0);
    EXPECT_EQ(focus, kLaserDistance);
  }
  // A zero field suppresses the correction; a decimal comma is accepted.
  EXPECT_EQ(run_geometry_dialog({{kLaserSourceDiameter, "8,5"}, {kLaserAbsorberDiameter, "0"},
                                 {kLaserDistance, "50"}}),
            1);
  // The absorber diameter of 0 gives a correction of 0. The source diameter typed as "8,5" is
  // still stored as 8.5.
  EXPECT_EQ(geometry_correction.correction, 0.0f);
  EXPECT_FLOAT_EQ(geometry_correction.source_diameter, 8.5f);
}

TEST(GeometryCorrection, ResultBoxAppliesTheCorrectionAndTheFileHoldsTheCorrectedConstant) {
  TempDir dir;
  laser_calibration.calibration_constant = 0.1234567f;
  laser_calibration.constant_error = 0.0001234f;
  laser_calibration.calibration_middle = 512.56789f;
  laser_calibration.middle_error = 0.0123f;
  shell.measuring_time = 3600.0;
  // The fields are source diameter, absorber diameter, distance and correction. They are the
  // values the dialog test computed.
  geometry_correction = GeometryCorrection{8.0f, 12.0f, 50.0f, 0.0052f};
  const std::string chosen = dir.file("lab.cal");
  platform::FileDialogRequest asked;
  // The hook answers the save dialog with the temp path in place of a real dialog, and records the
  // request so its title can be checked.
  platform::hooks().file_dialog = [&](const platform::FileDialogRequest& r) {
    asked = r;
    platform::FileDialogResult result;
    result.chosen = true;
    result.paths = {chosen};
    return result;
  };
  ScriptedBoxes boxes;
  boxes.expect("Result", "Measuring time of callibration:  \t   3600.000 [s]\n\nCalibration constant:   \t 0.12345670\t± 0.00012340 [mm/s/channel]\nSpectrum middle:\t\t 512.567871\t± 0.012300 [channel]\n\nGeometry correction\n   source diameter:  \t\t        8.0\t[mm]");
  EXPECT_EQ(write_calibration_result(), 1);
  EXPECT_NE(boxes.shown().at(0).text.find("correction:  \t\t     -0.520\t[%]\n"), std::string::npos);
  // The box shows the constant twice: first as measured, then multiplied by 1 − 0.0052. The
  // correction itself appears as −0.520 %.
  EXPECT_NE(boxes.shown().at(0).text.find("\nCalibration constant:   \t 0.12281472\t"), std::string::npos);
  EXPECT_EQ(asked.title, "Save in the calibration file");
  // 0.1234567 * 0.9948 = 0.12281472; 0.0001234 * 0.9948 = 0.00012276.
  EXPECT_EQ(read_bytes(chosen), "    0.122815 0.000123\r\n    512.5679   0.0123\r\n");
  // Restoring the hooks keeps this file-dialog lambda, and its references to locals, away from
  // later tests.
  platform::reset_hooks();
}

// The results of a calibration, by the laser or by a reference absorber, put one blank between
// the sign "±" and every error, whatever blanks the error's field leaves before it.
TEST(CalibrationResults, EveryErrorStandsOneBlankFromItsSign) {
  LaserCalibration laser;
  laser.calibration_constant = 0.0405f;
  laser.constant_error = 0.00001f;
  laser.calibration_middle = 127.274384f;
  laser.middle_error = 0.049487f;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"laser", calibration_result_text(laser, GeometryCorrection{}, 0.0)},
      {"iron", reference_calibration_text(ReferenceAbsorber::Iron, {0.0405, 0.00001, 127.274384, 0.049487}, "")},
  };
  for (const auto& c : cases) {
    EXPECT_NE(c.text.find("Calibration constant:   \t 0.04050000\t± 0.00001000 [mm/s/channel]\n"),
              std::string::npos)
        << c.what << ": " << c.text;
    EXPECT_NE(c.text.find("Spectrum middle:\t\t 127.274384\t± 0.049487 [channel]"), std::string::npos)
        << c.what << ": " << c.text;
  }
}

TEST(GeometryCorrection, ANumberTooWideForItsFieldIsNamedAndNothingIsSaved) {
  // 150 mm/s per channel: the field of the constant holds 99.999999 at most.
  laser_calibration.calibration_constant = 150.0f;
  laser_calibration.constant_error = 0.01f;
  laser_calibration.calibration_middle = 256.0f;
  laser_calibration.middle_error = 0.01f;
  geometry_correction = GeometryCorrection{};
  int dialogs = 0;
  platform::hooks().file_dialog = [&dialogs](const platform::FileDialogRequest&) {
    ++dialogs;
    return platform::FileDialogResult{};
  };
  ScriptedBoxes boxes;
  boxes.expect("Result", "Calibration constant:");
  boxes.expect("Error", "The calibration constant 150 does not fit its field of nine characters");
  EXPECT_EQ(write_calibration_result(), 0);
  EXPECT_EQ(dialogs, 0);
  platform::reset_hooks();
}

}  // namespace
}  // namespace pelmar
