// Velocity calibration from a laser-interferometer measurement: a straight line fitted to one
// marked stretch of fringe counts on each side of the spectrum middle gives the calibration
// constant (mm/s per channel) and the spectrum middle (the channel of zero velocity).
#pragma once

#include <array>
#include <string>

namespace pelmar {

// Drive travel in mm per counted fringe.
inline constexpr float kFringeDisplacementMm = 0.0003160457f;

// The results of the last calibration; the errors are three standard deviations.  The measuring
// time and the four marked channels are shell.measuring_time and shell.marked_ranges.
struct LaserCalibration {
  float calibration_constant = 0.0f;   // mm/s per channel
  float constant_error = 0.0f;
  float calibration_middle = 0.0f;     // channel
  float middle_error = 0.0f;
  float y_min = 0.0f, y_max = 0.0f;    // value range of the first half, for the graph
};

extern LaserCalibration laser_calibration;

// What one calibration computes besides the LaserCalibration fields.
struct LaserCalibrationRun {
  LaserCalibration result;
  float split_point = 0.0f;   // M: points 1..M are the first half
  float objective = 0.0f;     // residual sum of squares of both halves, (mm/s)^2
  std::array<int, 4> window{};   // the marked channels in ascending order
};

// The calculation on points 1..n (x[0], y[0] is point 1): y holds the fringe counts and receives
// the velocities in mm/s, fit receives the fitted line of each half.  `window` holds the four
// marked channels in any order, T the measuring time in seconds.  Returns an empty text when
// done, else the reason the input cannot be calibrated (nothing is then changed).
std::string calibrate_fringe_counts(int n, const float* x, float* y, float* fit,
                                    const std::array<int, 4>& window, double measuring_time,
                                    LaserCalibrationRun& run);

// The channel a click at data value x marks: x truncated toward zero, kept within 1..n (a click
// left of the first or right of the last channel marks that channel).
int calibration_mark(double x, int n);

// Calibrates spectrum k (the spectrum shown) with the marked channels and the measuring time:
// sets laser_calibration, the spectrum middle of the background model, the objective, the
// sorted marks; the measured values become velocities and the model values the fitted lines;
// the program leaves experiment-only mode and the main window is repainted.  Returns 1 when
// done, 0 after a message (caption "Error") telling why the input cannot be calibrated.
int laser_velocity_calibration(int k);

}  // namespace pelmar
