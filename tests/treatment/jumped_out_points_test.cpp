// Repair of jumped-out points near the ends of a spectrum, and the quality figures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/jumped_out_points.h"
#include "treatment/spectrum_quality.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

TEST(JumpedOutPoints, RawCountsAreRepairedOnlyNearTheEnds) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, float>> set;        // point, count on a flat 100
    std::vector<std::pair<int, float>> expected;   // point, count after the repair
    bool repaired;
  } cases[] = {
      {"second point jumped", {{1, 100}, {2, 5000}, {3, 102}, {4, 101}}, {{2, 100}}, true},
      {"first point jumped", {{1, 5000}, {2, 100}, {3, 102}}, {{1, 102}}, true},
      {"spike at point 5", {{3, 90}, {5, 5000}}, {{5, 90}}, true},
      {"spike at point N-4", {{38, 110}, {36, 5000}}, {{36, 110}}, true},
      {"last point jumped", {{40, 5000}, {39, 100}, {38, 98}}, {{40, 98}}, true},
      {"spike in the middle stays", {{12, 5000}, {29, 5000}}, {{12, 5000}, {29, 5000}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> counts(40, 100.0f);
    for (auto [i, v] : c.set) counts[i - 1] = v;
    std::vector<float> expected = counts;
    for (auto [i, v] : c.expected) expected[i - 1] = v;
    EXPECT_EQ(repair_raw_counts(counts.data(), 40), c.repaired);
    EXPECT_EQ(counts, expected);
  }
  // Negative counts have no standard deviation: no test holds, nothing changes.
  std::vector<float> negative(40, -100.0f);
  negative[1] = 5000.0f;
  EXPECT_FALSE(repair_raw_counts(negative.data(), 40));
  EXPECT_EQ(negative[1], 5000.0f);
}

TEST(JumpedOutPoints, ModelModeReplacesOutliersOnTheBaselineOnly) {
  // A relative spectrum at level 1 with weights 1e6 (three standard deviations 0.003); the model
  // dips at points 5..16, so the end regions are 1..4 and 17..20.
  std::vector<float> y(20, 1.0f), w(20, 1.0e6f);
  std::vector<double> line(20, 1.0);
  for (int i = 5; i <= 16; ++i) line[i - 1] = 0.9;
  y[1] = 1.05f;    // point 2: jumped out
  y[9] = 1.05f;    // point 10: inside the line region, kept
  y[19] = 0.99f;   // point 20: jumped out
  ASSERT_TRUE(repair_model_points(y.data(), w.data(), line.data(), 20, 1.0, 1.0e6));
  EXPECT_EQ(y[1], 1.0f);
  EXPECT_FLOAT_EQ(w[1], 1.05e6f);
  EXPECT_EQ(y[9], 1.05f);
  EXPECT_EQ(y[19], 1.0f);
  EXPECT_FLOAT_EQ(w[19], 0.99e6f);
  std::vector<float> clean(20, 1.0f);
  EXPECT_FALSE(repair_model_points(clean.data(), w.data(), line.data(), 20, 1.0, 1.0e6));

  // A relative spectrum is measured against its baseline 1, not against a model level of 0.998:
  // 1.0025 lies within 0.003 of 1 (though 0.0045 from 0.998) and stays; 0.9965 is replaced by
  // the level, its weight times 0.9965 / 0.998.
  std::vector<float> near(20, 1.0f), near_w(20, 1.0e6f);
  near[0] = 1.0025f;
  near[19] = 0.9965f;
  ASSERT_TRUE(repair_model_points(near.data(), near_w.data(), line.data(), 20, 0.998, 1.0e6));
  EXPECT_EQ(near[0], 1.0025f);
  EXPECT_EQ(near_w[0], 1.0e6f);
  EXPECT_EQ(near[19], 0.998f);
  EXPECT_FLOAT_EQ(near_w[19], 1.0e6f * 0.9965f / 0.998f);
  // Counts at a level of 1.5e6 are measured against that level (three standard deviations
  // 3674): 1.5e6 + 3000 stays, 1.5e6 − 4000 is replaced.
  std::vector<float> counts(20, 1.5e6f), counts_w(20, 1.0f);
  counts[0] = 1.503e6f;
  counts[19] = 1.496e6f;
  ASSERT_TRUE(repair_model_points(counts.data(), counts_w.data(), line.data(), 20, 1.5e6, 1.0));
  EXPECT_EQ(counts[0], 1.503e6f);
  EXPECT_EQ(counts[19], 1.5e6f);
}

struct RawTask {
  TempDir dir;
  std::string original;
  explicit RawTask(int spike_at) {
    original = " 100 spiky\r\n 1\r\n";
    raw_spectrum.point_count = 100;
    for (int j = 1; j <= 100; ++j) {
      const int count = j == spike_at ? 9000 : 100;
      original += " " + std::to_string(j) + " " + std::to_string(j) + " " + std::to_string(count) + "\r\n";
      raw_spectrum.x(j) = static_cast<float>(j);
      raw_spectrum.y(j) = static_cast<float>(count);
    }
    original += " 0\r\n";
    write_bytes(dir.file("spiky.exp"), original);
    series_files = SeriesFiles{};
    series_files.data_folder = dir.path().string() + "/";
    series_files.task_names(1) = "spiky";
    series_files.titles(1) = "spiky";
    series_files.data_files(1) = dir.file("spiky.exp");
    state_flags.experiment_only_mode = true;
    state_flags.velocity_calibrated = false;
  }
};

TEST(JumpedOutPoints, RepairRewritesTheDataFileAfterItsBackup) {
  RawTask t(5);
  ASSERT_EQ(repair_jumped_out_points(1), 1);
  std::string expected = " 100 spiky\r\n 1\r\n";
  for (int j = 1; j <= 100; ++j) expected += " " + std::to_string(j) + " " + std::to_string(j) + " 100\r\n";
  expected += " 0\r\n 0\r\n";
  EXPECT_EQ(read_bytes(t.dir.file("spiky.exp")), expected);
  EXPECT_EQ(read_bytes(t.dir.file("spiky.bkd")), t.original);
  EXPECT_TRUE(state_flags.data_backup_pending);
  EXPECT_EQ(run_state.display_state, kDisplayImported);
  EXPECT_EQ(series_files.watched_data_file.view(), t.dir.file("spiky.exp"));
}

TEST(JumpedOutPoints, TheUserKeepsTheRepairOrGetsTheBackupBack) {
  for (int answer : {platform::kIdYes, platform::kIdNo}) {
    RawTask t(5);
    ASSERT_EQ(repair_jumped_out_points(1), 1);
    const std::string repaired = read_bytes(t.dir.file("spiky.exp"));
    ScriptedBoxes boxes;
    boxes.expect("Question", "Continue?\nBackup in the file spiky.bkd.", answer);
    EXPECT_EQ(keep_or_undo_repair(1), answer == platform::kIdYes ? 1 : 0);
    EXPECT_FALSE(state_flags.data_backup_pending);
    if (answer == platform::kIdYes) {
      EXPECT_EQ(read_bytes(t.dir.file("spiky.exp")), repaired);
    } else {
      EXPECT_EQ(read_bytes(t.dir.file("spiky.exp")), t.original);
      EXPECT_EQ(raw_spectrum.y(5), 9000.0f);   // the spectrum shown as it was
    }
  }
  EXPECT_EQ(keep_or_undo_repair(1), -1);   // nothing pending: no question
}

// Another program holds a file the repair or its undoing would write, and the user gives up the
// wait: nothing is written.  The repair of a spectrum whose backup is held leaves the data file
// and the backup as they were; No to "Continue?" with the data file held leaves the repaired file
// in place, the same file on the disk, with its backup beside it.
TEST(JumpedOutPoints, AWaitGivenUpWritesNothing) {
  for (const bool undoing : {false, true}) {
    SCOPED_TRACE(undoing ? "No to Continue?, the data file held" : "a repair, the backup held");
    RawTask t(5);
    write_bytes(t.dir.file("spiky.bkd"), "an older backup\r\n");
    if (undoing) {
      ASSERT_EQ(repair_jumped_out_points(1), 1);
    }
    const std::string held = t.dir.file(undoing ? "spiky.exp" : "spiky.bkd");
    const std::string data = read_bytes(t.dir.file("spiky.exp")), backup = read_bytes(t.dir.file("spiky.bkd"));
    struct stat before {};
    ASSERT_EQ(::stat(t.dir.file("spiky.exp").c_str(), &before), 0);
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    {
      ScriptedBoxes boxes;
      if (undoing) boxes.expect("Question", "Continue?\nBackup in the file spiky.bkd.", platform::kIdNo);
      boxes.expect("Error", held + " is in use by another application!", platform::kIdCancel);
      EXPECT_EQ(undoing ? keep_or_undo_repair(1) : repair_jumped_out_points(1), undoing ? 1 : 0);
    }
    ::close(holder);
    EXPECT_EQ(read_bytes(t.dir.file("spiky.exp")), data);
    EXPECT_EQ(read_bytes(t.dir.file("spiky.bkd")), backup);
    struct stat after {};
    ASSERT_EQ(::stat(t.dir.file("spiky.exp").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(state_flags.data_backup_pending);
  }
}

TEST(JumpedOutPoints, CleanOrVelocitySpectraAreLeftAsTheyAre) {
  {
    RawTask t(0);
    ScriptedBoxes boxes;
    boxes.expect("Error", "No points are jumped out.");
    EXPECT_EQ(repair_jumped_out_points(1), 0);
    EXPECT_EQ(read_bytes(t.dir.file("spiky.exp")), t.original);
    EXPECT_FALSE(std::filesystem::exists(t.dir.file("spiky.bkd")));
    EXPECT_FALSE(state_flags.data_backup_pending);
  }
  for (bool velocity : {true, false}) {
    RawTask t(5);
    state_flags.velocity_calibrated = velocity;
    if (!velocity) raw_spectrum.y(7) = 1.0025f;   // a normalised value: not a whole count
    ScriptedBoxes boxes;
    boxes.expect("Error", "Only a spectrum of counts on the channel scale can be repaired.");
    EXPECT_EQ(repair_jumped_out_points(1), 0);
    EXPECT_EQ(read_bytes(t.dir.file("spiky.exp")), t.original);
    EXPECT_FALSE(std::filesystem::exists(t.dir.file("spiky.bkd")));
  }
}

TEST(SpectrumQuality, FiguresFromBaselineDepthAndWeights) {
  // B = 125400: R = 125000, sqrt(B) = 354.1186, D = 124160.58, E = 25400 - 354.1186.
  QualityFigures q = quality_figures(1254000.0, 100000.0, 125400.0, 0.0, 100);
  EXPECT_EQ(q.statistics, 125000);
  EXPECT_NEAR(q.effect_percent, 20.172168, 1e-5);
  EXPECT_NEAR(q.quality, 71.079513, 1e-5);
  EXPECT_EQ(quality_text(q), "Statistics: \t  125000\nEffect:     \t  20.2%\nQuality:  \t  71.1");
  // Mean weight 2 doubles B and the extremes.
  q = quality_figures(1254000.0, 100000.0, 125400.0, 200.0, 100);
  EXPECT_EQ(q.statistics, 251000);
  EXPECT_NEAR(q.effect_percent, 20.196654, 1e-5);
  EXPECT_NEAR(q.quality, 100.790651, 1e-5);
  // D <= 0 (B up to 12.25) gives 0 for both; a negative B gives no fault.
  for (double b_sum : {122.5, 0.0, -50.0}) {
    q = quality_figures(b_sum, 1.0, 20.0, 0.0, 20);
    EXPECT_EQ(q.quality, 0.0);
    EXPECT_EQ(q.effect_percent, 0.0);
  }
  // Rounded in 64 bits, written in a wider field.
  q = quality_figures(3.0e10, 0.0, 3.0e9, 0.0, 20);
  EXPECT_EQ(q.statistics, 3000000000LL);
  EXPECT_EQ(quality_text(q).substr(0, 23), "Statistics: \t3000000000");
}

TEST(SpectrumQuality, ReadsFreeAndFixedFilesAndShowsTheBox) {
  TempDir dir;
  // Free form, two columns: counts 1000 at points 3..12, extremes 800 (point 13) and 1000 over
  // points 3..N-2.
  std::string free_form = " 16   free\r\n 1\r\n";
  for (int j = 1; j <= 16; ++j)
    free_form += " " + std::to_string(j) + " " + std::to_string(j == 13 ? 800 : 1000) + "\r\n";
  free_form += " 0\r\n";
  // Fixed columns (I3,3F9.0): x, y and weight 2.
  std::string fixed = " 16fixed\r\n";
  for (int j = 1; j <= 16; ++j) {
    char record[40];
    std::snprintf(record, sizeof record, "%3d%9.3f%9.1f%9.1f", j, -1.0 + 0.1 * j, j == 13 ? 800.0 : 1000.0, 2.0);
    fixed += std::string(record) + "\r\n";
  }
  fixed += "  0\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
    float x13;
  } cases[] = {
      // B = 1000: E = 200 - 31.62, D = 1000 - 110.68.
      {"free.exp", free_form, "Statistics: \t    1000\nEffect:     \t  18.9%\nQuality:  \t   5.6", 13.0f},
      // Mean weight 2: B = 2000, extremes 1600 and 2000.
      {"fixed.exp", fixed, "Statistics: \t    2000\nEffect:     \t  19.3%\nQuality:  \t   8.3", 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(dir.file(c.name), c.bytes);
    series_files.data_files(1) = dir.file(c.name);
    ScriptedBoxes boxes;
    boxes.expect("Characteristics", c.text);
    EXPECT_EQ(spectrum_quality(1), 1);
    EXPECT_EQ(raw_spectrum.point_count, 16);
    EXPECT_FLOAT_EQ(raw_spectrum.x(13), c.x13);
    EXPECT_EQ(raw_spectrum.y(13), 800.0f);
  }
  series_files.data_files(1) = dir.file("missing.exp");
  EXPECT_EQ(spectrum_quality(1), 0);
  write_bytes(dir.file("empty.exp"), "");
  series_files.data_files(1) = dir.file("empty.exp");
  EXPECT_EQ(spectrum_quality(1), 0);
}

}  // namespace
}  // namespace pelmar
