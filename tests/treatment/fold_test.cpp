/*
 * Tests folding spectrometer counts and writing the folded spectrum. fold_counts takes the counts
 * and a request: stored point, search flag, step and step count. It adds each channel to its
 * mirror image about the point, interpolating linearly between channels, and fills the folded
 * counts and the point used only when it returns kFoldDone. With the search on, it tries offsets
 * around the stored point. It refuses points and ranges that would read too far outside a padded
 * sweep. fold_spectrum applies this to raw_spectrum and the current data file, writes the result,
 * and on refusal or write failure leaves the file, the spectrum and the stored point unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/fold.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

// Counts that differ from channel to channel without any symmetry.
std::vector<float> ramp_counts(int n) {
  std::vector<float> c(static_cast<std::size_t>(n));
  // The values are 1000 + (ch * 37 % 101) + ch; for example channel 1 gives 1038 and channel 2
  // gives 1076. No two mirror partners are equal by design.
  for (int ch = 1; ch <= n; ++ch) c[static_cast<std::size_t>(ch - 1)] = 1000.0f + (ch * 37 % 101) + ch;
  return c;
}

// Channels are numbered from 1, as in the fold code.
float count(const std::vector<float>& c, int ch) { return c[static_cast<std::size_t>(ch - 1)]; }

TEST(Fold, StoredPointAddsEachChannelToItsMirrorPartner) {
  const std::vector<float> c = ramp_counts(1024);
  struct Case {
    double point;
    std::function<double(int m)> expected;
  };
  const Case cases[] = {
      {512.5, [&](int m) { return count(c, m) + count(c, 1025 - m); }},
      {512.0,
       [&](int m) { return m == 512 ? 2.0 * count(c, 512) : count(c, m) + count(c, 1024 - m); }},
      // Between two channels the mirror image is interpolated linearly.
      {512.25,
       [&](int m) {
         // About 512.25 the mirror 1024.5 - m falls halfway between channels 1024 - m and 1025 -
         // m.
         return count(c, m) + 0.5 * (count(c, 1024 - m) + count(c, 1025 - m));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.point);
    std::vector<double> folded;
    double point = 0.0;
    // With the search off, the point returned is the stored point unchanged.
    ASSERT_EQ(fold_counts(c, {k.point, false, 0.04, 1000}, folded, point), kFoldDone);
    EXPECT_EQ(point, k.point);
    // 1024 channels fold into 512 points.
    ASSERT_EQ(folded.size(), 512u);
    for (int m = 1; m <= 512; ++m) EXPECT_NEAR(folded[m - 1], k.expected(m), 1e-9) << m;
  }
}

TEST(Fold, OddChannelCountsAndPaddingBeyondTheSweep) {
  const std::vector<float> odd = ramp_counts(1023);
  std::vector<double> folded;
  double point = 0.0;
  // 1023 channels about 512 give 511 points. The mirror of channel 1 is 1023.
  ASSERT_EQ(fold_counts(odd, {512.0, false, 0.04, 1000}, folded, point), kFoldDone);
  EXPECT_EQ(folded.size(), 511u);
  EXPECT_DOUBLE_EQ(folded[0], count(odd, 1) + count(odd, 1023));

  // 600 channels folded about 305: channel 6 is the first point, and its mirror, channel 604,
  // lies after the sweep, where channel 598 stands in.  Channel 3 stands in before channel 1.
  const std::vector<float> c = ramp_counts(600);
  ASSERT_EQ(fold_counts(c, {305.0, false, 0.04, 1000}, folded, point), kFoldDone);
  ASSERT_EQ(folded.size(), 300u);
  EXPECT_DOUBLE_EQ(folded[0], count(c, 6) + count(c, 598));
  // The last folded point is channel 305 itself, counted twice.
  EXPECT_DOUBLE_EQ(folded[299], 2.0 * count(c, 305));
  ASSERT_EQ(fold_counts(c, {295.0, false, 0.04, 1000}, folded, point), kFoldDone);
  EXPECT_DOUBLE_EQ(folded[0], count(c, 3) + count(c, 594));   // channel -4 and its mirror
}

// A sweep of six absorption lines mirror-symmetric about `centre`, on a baseline that drifts
// by a one-period sine over the sweep.
std::vector<float> sweep(int n, double centre, double drift) {
  // Each line is a Lorentzian 4000 deep with a half-width of 3 channels, placed at centre ±
  // offset.
  std::vector<float> c(static_cast<std::size_t>(n));
  const double offsets[] = {60.0, 110.0, 160.0, 230.0, 300.0, 380.0};
  for (int ch = 1; ch <= n; ++ch) {
    // The drift is antisymmetric about the centre, so folding about the true centre cancels it.
    double y = 20000.0 + drift * std::sin(2.0 * std::numbers::pi * (ch - centre) / n);
    for (double d : offsets)
      for (double side : {-1.0, 1.0}) {
        const double u = (ch - (centre + side * d)) / 3.0;
        y -= 4000.0 / (1.0 + u * u);
      }
    c[static_cast<std::size_t>(ch - 1)] = static_cast<float>(y);
  }
  return c;
}

TEST(Fold, SearchFindsTheMirrorPointWithinOneStep) {
  struct Case {
    int n;
    double centre, stored, drift;
  };
  const Case cases[] = {{1024, 515.3, 512.5, 0.0}, {1024, 515.3, 512.5, 300.0},
                        {1024, 509.87, 512.5, 0.0}, {512, 257.62, 256.5, 150.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.centre);
    std::vector<double> folded;
    double point = 0.0;
    ASSERT_EQ(fold_counts(sweep(k.n, k.centre, k.drift), {k.stored, true, 0.04, 1000}, folded,
                          point),
              kFoldDone);
    // The search must land within one step, 0.04, of the true centre.
    EXPECT_NEAR(point, k.centre, 0.04);
  }
}

TEST(Fold, WithoutTrialsOrWithAFlatObjectiveTheFirstOffsetWins) {
  const std::vector<float> flat(1024, 500.0f);
  struct Case {
    int steps;
    double step, expected;
  };
  // On a flat sweep every trial ties, so the first trial wins at stored - (steps / 2 - 1) * step.
  // For 1000 steps of 0.01 that is 512.5 - 4.99. For 1 step it is 512.5 + 0.02, for 0 steps 512.5
  // + 0.04, and for 10 steps of 0.5 it is 512.5 - 2.
  const Case cases[] = {{1000, 0.01, 512.5 - 499 * 0.01}, {1, 0.04, 512.5 + 0.5 * 0.04},
                        {0, 0.04, 512.5 + 0.04}, {10, 0.5, 512.5 - 4 * 0.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.steps);
    std::vector<double> folded;
    double point = 0.0;
    ASSERT_EQ(fold_counts(flat, {512.5, true, k.step, k.steps}, folded, point), kFoldDone);
    EXPECT_NEAR(point, k.expected, 1e-9);
  }
}

TEST(Fold, PointsAndRangesThatWouldReadOutsideThePaddedSweepAreRefused) {
  struct Case {
    int n;
    FoldRequest request;
    int status;
  };
  const Case cases[] = {
      {1024, {100.0, false, 0.04, 1000}, kFoldOutOfRange},   // half a sweep before channel 1
      {1024, {1000.0, false, 0.04, 1000}, kFoldOutOfRange},  // mirrors after position 1050
      {1024, {512.5, true, 0.1, 10000}, kFoldOutOfRange},    // trials 500 channels away
      {1024, {512.5, true, -0.1, 10000}, kFoldOutOfRange},
      {1024, {-3.0e30, false, 0.04, 1000}, kFoldOutOfRange},
      {1024, {512.5, true, 1.0e30, 1000}, kFoldOutOfRange},
      {1041, {520.5, false, 0.04, 1000}, kFoldOutOfRange},  // more channels than the array
      {3, {2.0, false, 0.04, 1000}, kFoldTooFewChannels},
      {1024, {1030.0, true, 0.04, 10}, kFoldOutOfRange},  // stored point after the sweep
      {1024, {30.0, true, 0.04, 1000}, kFoldOutOfRange},  // mirrors before position 1
      {1024, {528.45, false, 0.04, 1000}, kFoldDone},     // mirrors up to position 1050
      {1024, {528.5, false, 0.04, 1000}, kFoldOutOfRange},
      {1040, {520.0, false, 0.04, 1000}, kFoldDone},
      // At most half of the folded points may take a count of the padding: about 385.0 the 256
      // points of a 512-channel sweep (channels 130..385) take 128 (the mirrors of channels
      // 130..257 lie past channel 512), about 385.5 they take 129.
      {512, {385.0, false, 0.04, 1000}, kFoldDone},
      {512, {385.5, false, 0.04, 1000}, kFoldOutOfRange},
      {512, {511.0, false, 0.04, 1000}, kFoldOutOfRange},  // 254 of 256 from the padding
      {512, {512.4, false, 0.04, 1000}, kFoldOutOfRange},  // 255 of 256
      {512, {512.5, false, 0.04, 1000}, kFoldOutOfRange},  // mirror half from channel 513 on
      {512, {784.0, false, 0.04, 1000}, kFoldOutOfRange},  // both halves after the sweep
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.n << " " << k.request.stored_point);
    // These preset values show that a refused fold leaves both outputs unchanged.
    std::vector<double> folded{1.0};
    double point = -1.0;
    EXPECT_EQ(fold_counts(ramp_counts(k.n), k.request, folded, point), k.status);
    if (k.status != kFoldDone) {
      EXPECT_EQ(folded, std::vector<double>{1.0});
      EXPECT_EQ(point, -1.0);
    }
  }
}

class FoldSpectrum : public ::testing::Test {
 protected:
  // The fixture selects spectrometer 3, so fold_points(3) is the point folded about.
  void SetUp() override {
    path = dir.file("sweep.exp");
    series_files.data_files(1) = path;
    series_files.titles(1) = "Fe foil";
    tool_settings.spectrometer_index = 3;
    for (int i = 1; i <= 26; ++i) tool_settings.fold_points(i) = 512.5f;
  }
  void load(const std::vector<float>& counts) {
    // load sets x to the channel numbers and y to the counts, as if the sweep had been imported.
    raw_spectrum.point_count = static_cast<int>(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
      raw_spectrum.x(static_cast<int>(i) + 1) = static_cast<float>(i + 1);
      raw_spectrum.y(static_cast<int>(i) + 1) = counts[i];
    }
  }
  TempDir dir;
  std::string path;
};

TEST_F(FoldSpectrum, WritesTheFoldedSpectrumByteForByte) {
  write_bytes(path, "the raw sweep");
  load({10, 20, 30, 41, 50, 60, 70, 81});
  // The mirror of m is 8.5 - m. Channel 1 gives 10 + (70 + 81) / 2 = 85.5, written as 85. Channel
  // 4 gives 41 + (41 + 50) / 2 = 86.5, written as 86.
  tool_settings.fold_points(3) = 4.25f;   // fractional sums: truncated in the file only
  // No box is scripted, so the fold must show none.
  ScriptedBoxes boxes;
  ASSERT_EQ(fold_spectrum(1, true), 1);
  // Point m = c(m) + (c(8 - m) + c(9 - m)) / 2.
  EXPECT_EQ(read_bytes(path),
            " 4 Fe foil\r\n 1\r\n 1 1 85\r\n 2 2 85\r\n 3 3 85\r\n 4 4 86\r\n 0\r\n 0\r\n");
  // raw_spectrum is replaced by the four folded points, with fractions kept in memory.
  EXPECT_EQ(raw_spectrum.point_count, 4);
  EXPECT_FLOAT_EQ(raw_spectrum.y(1), 85.5f);
  EXPECT_FLOAT_EQ(raw_spectrum.y(4), 86.5f);
  EXPECT_FLOAT_EQ(raw_spectrum.x(4), 4.0f);
  EXPECT_EQ(run_state.display_state, kDisplayImported);
  EXPECT_FLOAT_EQ(tool_settings.fold_points(3), 4.25f);   // no search: the point stays
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(FoldSpectrum, ACalibrationSweepKeepsItsMeasuringTimeAndASearchShowsItsPoint) {
  load({10, 20, 30, 40, 40, 30, 20, 10});
  state_flags.calibration_spectrum = true;
  shell.measuring_time = 12.5;
  tool_settings.fold_points(3) = 4.5f;
  tool_settings.fold_point_computation = 1;
  tool_settings.fold_step = 0.25f;
  // With 2 steps the first trial is 4.5 - (1 - 1) * 0.25, the stored point itself.
  tool_settings.fold_step_count = 2;   // one trial, at the stored point
  ScriptedBoxes boxes;
  boxes.expect("Folding", "Resulting folding point:    4.500");
  ASSERT_EQ(fold_spectrum(1, false), 1);
  // The sweep is symmetric about 4.5, so each point doubles its channel. The last line carries the
  // measuring time because this is a calibration sweep.
  EXPECT_EQ(read_bytes(path),
            " 4 Fe foil\r\n 1\r\n 1 1 20\r\n 2 2 40\r\n 3 3 60\r\n 4 4 80\r\n 0\r\n 0 12.500\r\n");
  EXPECT_EQ(boxes.shown().at(0).icon, platform::kIconInformation);
  // A calibration sweep leaves the display state at 0, whereas a normal fold sets
  // kDisplayImported.
  EXPECT_EQ(run_state.display_state, 0);
}

TEST_F(FoldSpectrum, ARefusedFoldOrAFailedWriteChangesNothing) {
  write_bytes(path, "the raw sweep");
  load(ramp_counts(1024));
  tool_settings.fold_point_computation = 1;
  tool_settings.fold_points(3) = 100.0f;
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "too far from the middle");
    // A search starting at 100 is refused, with a box that includes "too far from the middle".
    EXPECT_EQ(fold_spectrum(1, true), 0);
  }
  tool_settings.fold_points(3) = 512.5f;
  tool_settings.fold_point_computation = 0;
  // A folder standing where the new file would go makes the write fail.
  std::filesystem::create_directory(path + ".new");   // the new file cannot be written
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "Error in file " + path);
    EXPECT_EQ(fold_spectrum(1, true), 0);
  }
  // After both failures the data file, the spectrum and the stored point are unchanged.
  EXPECT_EQ(read_bytes(path), "the raw sweep");
  EXPECT_EQ(raw_spectrum.point_count, 1024);
  EXPECT_FLOAT_EQ(tool_settings.fold_points(3), 512.5f);
  EXPECT_EQ(run_state.display_state, 0);
}

}  // namespace
