// Reading the spectra of a series member: EXP in free and fixed form, TXT, WIS, the read statuses
// and the flags of the spectrum.
#include "spectra/spectrum_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "spectra/binary_fixtures.h"
#include "spectra/exp_file.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;

// Exp sets neither data-kind flag; Txt and Wis each set one flag in read().
enum class Kind { Exp, Txt, Wis };

class SpectrumData : public testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    reset_shared_records();
    fit_control.point_count = 77;
    series_files.task_names(1) = "probe";
  }
  void TearDown() override {
    // Every member's data unit is closed after each test, so a unit left open when a check stops a
    // test does not carry into the next one.
    for (int k = 1; k <= kMaxSpectra; ++k) unit(data_unit(k)).close();
  }
  // Writes the file, opens the member's data unit on it and reads member k.
  void read(const std::string& text, Kind kind = Kind::Exp, int k = 1,
            const std::string& name = "m.exp") {
    // The path is kept so that a test can read the same file a second time with read_exp_file.
    path = dir.file(name);
    write_bytes(path, text);
    ASSERT_EQ(unit(data_unit(k)).open(path, FileStatus::Old, FileAction::Read), kIoOk);
    state_flags.data_kind_text = kind == Kind::Txt;
    state_flags.data_kind_wis = kind == Kind::Wis;
    read_spectrum_data(k);
    unit(data_unit(k)).close();
  }
  // These accessors take point j of member k, both 1-based: the x value, the measured count and
  // the weight.
  float x(int j, int k = 1) const { return spectrum_points.x(k, j); }
  float y(int j, int k = 1) const { return spectrum_points.measured(k, j); }
  float w(int j, int k = 1) const { return spectrum_points.weight(k, j); }
  TempDir dir;
  std::string path;
};

// Point 1 ends in a weight of 1: it is data, not the marker record " 1".
TEST_F(SpectrumData, ExpFreeFormPointsWeightsAndTitle) {
  // Points are stored by their number, not by their order. "4 7" comes before point 3 and, having
  // only two numbers, gives x = 4 (the channel), y = 7 and weight 1. "3 0.5 98" has no weight and
  // gets 1.
  read(" 4 Fe foil\r\n 1\r\n 1 -1.5 100.5 1\r\n 2 -0.5 99 2\r\n 4 7\r\n 3 0.5 98\r\n 0\r\n 0\r\n");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 4);
  EXPECT_EQ(fit_control.fit_title.trimmed(), "Fe foil");
  EXPECT_EQ(series_files.titles(1).view(), "Fe foil");
  const float ex[] = {-1.5f, -0.5f, 0.5f, 4.0f}, ey[] = {100.5f, 99.0f, 98.0f, 7.0f},
              ew[] = {1.0f, 2.0f, 1.0f, 1.0f};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(x(j), ex[j - 1]) << j;
    EXPECT_EQ(y(j), ey[j - 1]) << j;
    EXPECT_EQ(w(j), ew[j - 1]) << j;
  }
  // With only bare " 0" end records, no measuring time is read, so it stays 0 and the spectrum is
  // not a calibration one.
  EXPECT_TRUE(state_flags.velocity_calibrated);
  EXPECT_FALSE(state_flags.calibration_spectrum);
  EXPECT_EQ(shell.measuring_time, 0.0);
  // (100.5 + 99 + 98 + 7) / 10 = 30.45 is below (7 + 100.5) / 2 = 53.75.
  EXPECT_TRUE(state_flags.emission_spectrum);
}

TEST_F(SpectrumData, ExpFixedForm) {
  // In the fixed form, the point count fills columns 1-3 ("  3") and the title starts directly at
  // column 4; point 2 has no weight and gets 1.
  read("  3Fixed title\r\n  1\r\n  1     -1.5    100.0      2.0\r\n  2      0.5     90.5\r\n"
       "  3      7.0\r\n  0\r\n");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 3);
  EXPECT_EQ(series_files.titles(1).view(), "Fixed title");
  EXPECT_EQ(x(1), -1.5f);
  EXPECT_EQ(y(1), 100.0f);
  EXPECT_EQ(w(1), 2.0f);
  EXPECT_EQ(x(2), 0.5f);
  EXPECT_EQ(y(2), 90.5f);
  EXPECT_EQ(w(2), 1.0f);
  EXPECT_EQ(x(3), 3.0f) << "a record of two numbers is channel and count";
  EXPECT_EQ(y(3), 7.0f);
}

TEST_F(SpectrumData, HeaderStatuses) {
  // Each case gives the header, the expected status and the point count left afterwards; 77 means
  // the sentinel survived a refusal. " 2048 full" is accepted at the capacity although no points
  // follow. For " 100000 huge", columns 1-3 hold " 10", so N is 10.
  const struct { std::string text; int status; int point_count; } cases[] = {
      {" 2048 full\r\n 0\r\n", kReadDone, 2048},
      {" 2049 one too many\r\n", kReadTooManyPoints, 77},
      // Columns 5 and 6 hold digits: the fixed form, N from columns 1-3.
      {" 100000 huge\r\n", kReadDone, 10},
      {" 0 none\r\n", kReadBadPointCount, 77},
      {" -5 negative\r\n", kReadBadPointCount, 77},
      {" abc\r\n", kReadWrongFormat, 77},
      {"    \r\n 1\r\n", kReadWrongFormat, 77},
      {"", kReadWrongFormat, 77},
  };
  for (const auto& c : cases) {
    // SetUp is called by hand to restore the start state and the sentinel 77 before each case.
    SetUp();
    read(c.text);
    EXPECT_EQ(run_state.read_status, c.status) << c.text;
    EXPECT_EQ(fit_control.point_count, c.point_count) << c.text;
  }
  // Each refusal status maps to a fixed user message, spelling included.
  EXPECT_EQ(read_status_text(kReadBadPointCount), "Error in the number of points declaration.");
  EXPECT_EQ(read_status_text(kReadTooManyPoints), "Inacceptable number of experimental points.");
  EXPECT_EQ(read_status_text(kReadBadPointNumber), "Error in the point number.");
  EXPECT_EQ(read_status_text(kReadWrongFormat), "Wrong file format.");
}

TEST_F(SpectrumData, PointNumberOutsideTheSpectrum) {
  // Point 3 exceeds N = 2, and point -1 is negative. Either one stops the read at that record, so
  // point 2, which comes after it, is never stored.
  const char* cases[] = {" 2 t\r\n 1 1 10\r\n 3 3 30\r\n 2 2 20\r\n",
                         " 2 t\r\n 1 1 10\r\n -1 3 30\r\n 2 2 20\r\n"};
  for (const char* text : cases) {
    SetUp();
    read(text);
    EXPECT_EQ(run_state.read_status, kReadBadPointNumber);
    EXPECT_EQ(y(1), 10.0f) << "points read before stay";
    EXPECT_EQ(y(2), 0.0f);
  }
  SetUp();
  // A point number that is not a number gives the wrong-format status, not the bad-point-number
  // status.
  read(" 2 t\r\n x 1 10\r\n");
  EXPECT_EQ(run_state.read_status, kReadWrongFormat) << "a record without a point number";
}

TEST_F(SpectrumData, EndRecordsAndMeasuringTime) {
  // marked_ranges(2) is preset so the test can see whether a read resets it.
  shell.marked_ranges(2) = 5;
  read(" 2 t\r\n 1\r\n 1 1 10\r\n 2 2 20\r\n 0\r\n 0\r\n");
  EXPECT_FALSE(state_flags.calibration_spectrum);
  EXPECT_EQ(shell.measuring_time, 0.0);
  EXPECT_EQ(shell.marked_ranges(2), 5);

  // There is no SetUp between the reads. The second end record here carries a measuring time,
  // which marks a calibration spectrum, clears marked_ranges(2) and ends the read, so the later "2
  // 2 99" leaves y(2) at 20.
  read(" 2 t\r\n 1\r\n 1 1 10\r\n 2 2 20\r\n 0\r\n 0 86400.000\r\n 2 2 99\r\n");
  EXPECT_TRUE(state_flags.calibration_spectrum);
  EXPECT_EQ(shell.measuring_time, 86400.0);
  EXPECT_EQ(shell.marked_ranges(2), 0);
  EXPECT_EQ(y(2), 20.0f) << "nothing after the measuring time is read";
}

TEST_F(SpectrumData, TwoNumberRecordAndOldPointsCleared) {
  // All kMaxPoints counts of member 1 are preset to 55. After reading N = 6 with only point 5
  // present, every other entry reads 0, even entry 2048, far past N.
  for (int j = 1; j <= kMaxPoints; ++j) spectrum_points.measured(1, j) = 55.0f;
  read(" 6 t\r\n 5 123456\r\n");
  EXPECT_EQ(x(5), 5.0f);
  EXPECT_EQ(y(5), 123456.0f);
  EXPECT_EQ(y(4), 0.0f);
  EXPECT_EQ(y(2048), 0.0f);
}

// The fit's reader and the stand-alone reader take the same points from the same records: a y of
// 0 is a channel without counts, only a record without a y is channel and count.
TEST_F(SpectrumData, BothReadersTakeTheSamePointsFromARecord) {
  // Each case lists the expected x and y of point 2. The same file is then read by read_exp_file
  // into 0-based arrays of capacity 8, where point 2 sits at index 1.
  const struct {
    const char* what;
    const char* file;
    float x2, y2;
  } cases[] = {
      {"free form, y of 0", " 3 t\r\n 1\r\n 1 -1.5 10\r\n 2 -0.5 0\r\n 3 0.5 12\r\n 0\r\n", -0.5f, 0.0f},
      {"free form, two numbers", " 3 t\r\n 1\r\n 1 1 10\r\n 2 11\r\n 3 3 12\r\n 0\r\n", 2.0f, 11.0f},
      {"fixed form, y of 0", "  3Fixed title\r\n  1\r\n  1     -1.5     10.0\r\n  2     -0.5      0.0\r\n  0\r\n",
       -0.5f, 0.0f},
      {"fixed form, blank y", "  3Fixed title\r\n  1\r\n  1     -1.5     10.0\r\n  2     11.0\r\n  0\r\n", 2.0f, 11.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    read(c.file);
    EXPECT_EQ(x(2), c.x2);
    EXPECT_EQ(y(2), c.y2);
    TitleText title;
    int n = 0;
    // The arrays start at -1, so an entry the reader never writes cannot pass for 0.
    std::vector<float> xs(8, -1.0f), ys(8, -1.0f);
    ASSERT_EQ(read_exp_file(path, title, n, xs.data(), ys.data(), 8), 1);
    EXPECT_EQ(xs[1], c.x2);
    EXPECT_EQ(ys[1], c.y2);
  }
}

TEST_F(SpectrumData, TxtCountsInListForm) {
  // Counts may share a record and carry a trailing comma. The 0 ends the list, so 130 is never
  // read and point_count is 2; x is the channel number and the weight is 1.
  read("100 120,\r\n0 130\r\n", Kind::Txt, 1, "m.txt");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 2);
  EXPECT_EQ(x(2), 2.0f);
  EXPECT_EQ(y(2), 120.0f);
  EXPECT_EQ(w(2), 1.0f);
  EXPECT_EQ(series_files.titles(1).view(), "?\?-?\?-probe");
  EXPECT_FALSE(state_flags.velocity_calibrated);

  SetUp();
  // A first count of 0 ends the list before any point, which gives the bad-point-count status.
  read("0\r\n5\r\n", Kind::Txt, 1, "m.txt");
  EXPECT_EQ(run_state.read_status, kReadBadPointCount);

  SetUp();
  std::string many;
  // 3000 counts in one record are cut to 2048 points.
  for (int j = 0; j < 3000; ++j) many += "7 ";
  read(many, Kind::Txt, 1, "m.txt");
  EXPECT_EQ(fit_control.point_count, 2048);
}

// A laser calibration measurement: 2 (max - min) > max.
TEST_F(SpectrumData, CalibrationTestOfTextCounts) {
  // For 1000 400 700, 2 * (1000 - 400) = 1200 > 1000, so it is a calibration; for 1000 600 700, 2
  // * 400 = 800, so it is not. A calibration clears the preset measuring time of 12; otherwise the
  // time stays.
  const struct { const char* counts; bool calibration; } cases[] = {
      {"1000 400 700\r\n", true}, {"1000 600 700\r\n", false}};
  for (const auto& c : cases) {
    SetUp();
    shell.measuring_time = 12.0;
    read(c.counts, Kind::Txt, 1, "m.txt");
    EXPECT_EQ(state_flags.calibration_spectrum, c.calibration) << c.counts;
    EXPECT_EQ(shell.measuring_time, c.calibration ? 0.0 : 12.0)
        << "no measuring time of another file is kept";
  }
}

TEST_F(SpectrumData, WisHeaderCommentAndCounts) {
  // Lines before the first number are skipped. Counts may share a record, and the last one carries
  // </data>, which gives 500, 510, 490 and 505. The comment, lower-cased, becomes the title.
  read("<wis>\r\n<comment>FE FOIL 295K</comment>\r\nsome text\r\n  500\r\n510 490\r\n505</data>\r\n"
       "</wis>\r\n",
       Kind::Wis, 1, "m.wis");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 4);
  EXPECT_EQ(y(1), 500.0f);
  EXPECT_EQ(y(4), 505.0f);
  EXPECT_EQ(series_files.titles(1).view(), "fe foil 295k");

  SetUp();
  // A one-character comment is not used, so the title falls back to the task-name form.
  read("<comment>x</comment>\r\n500\r\n510\r\n", Kind::Wis, 1, "m.wis");
  EXPECT_EQ(series_files.titles(1).view(), "?\?-?\?-probe");

  // A comment is not the title of a calibration measurement.
  SetUp();
  // 1000 and 400 give 2 * 600 = 1200 > 1000, a calibration measurement.
  read("<comment>laser</comment>\r\n1000\r\n400\r\n", Kind::Wis, 1, "m.wis");
  EXPECT_EQ(series_files.titles(1).view(), "?\?-?\?-probe");
}

TEST_F(SpectrumData, WisWithoutCountsChangesNothing) {
  fit_control.fit_title = "kept";
  // A WIS file without counts is accepted with status done, but the point count and the title stay
  // as they were.
  read("<wis>\r\n<comment>new one</comment>\r\n</wis>\r\n", Kind::Wis, 1, "m.wis");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 77);
  EXPECT_EQ(fit_control.fit_title.trimmed(), "kept");
  EXPECT_FALSE(unit(data_unit(1)).is_open());
}

// Member 1 decides the emission test of a series; its first ten counts against the middle of its
// count range.
TEST_F(SpectrumData, EmissionDecidedByMemberOne) {
  // The absorption file starts with ten counts of 200, then 100: the first ten summed and divided
  // by 10 give 200, above the middle (200 + 100) / 2 = 150. The emission file swaps them, giving
  // 100, which is below 150.
  std::string absorption = " 20 a\r\n", emission = " 20 e\r\n";
  for (int j = 1; j <= 20; ++j) {
    absorption += " " + std::to_string(j) + " " + std::to_string(j <= 10 ? 200 : 100) + "\r\n";
    emission += " " + std::to_string(j) + " " + std::to_string(j <= 10 ? 100 : 200) + "\r\n";
  }
  read(absorption);
  EXPECT_FALSE(state_flags.emission_spectrum);
  read(emission);
  EXPECT_TRUE(state_flags.emission_spectrum);
  // Member 2 is still read in full (title and counts), but it does not change the flag.
  read(absorption, Kind::Exp, 2);
  EXPECT_TRUE(state_flags.emission_spectrum) << "member 2 leaves the flag of member 1";
  EXPECT_EQ(series_files.titles(2).view(), "a");
  EXPECT_EQ(y(11, 2), 100.0f);
}

TEST_F(SpectrumData, VelocityFlagFromMemberOne) {
  // Member 1 with x of -3.5 and 3.5 sets the flag, member 3 leaves it, and member 1 read again
  // with 0.5 and 2 clears it.
  read(" 2 t\r\n 1 -3.5 10\r\n 2 3.5 20\r\n");
  EXPECT_TRUE(state_flags.velocity_calibrated);
  read(" 2 t\r\n 1 1 10\r\n 2 2 20\r\n", Kind::Exp, 3);
  EXPECT_TRUE(state_flags.velocity_calibrated);
  read(" 2 t\r\n 1 0.5 10\r\n 2 2 20\r\n");
  EXPECT_FALSE(state_flags.velocity_calibrated);
}

TEST_F(SpectrumData, HostileFilesStayWithinCapacity) {
  // The cases are random bytes, values beyond float range, nan and inf, and a 20000-digit number.
  // Each one is read as every kind under the name h.dat, and only the point-count bounds are
  // required.
  const std::string cases[] = {random_bytes(6000, 3), random_bytes(50, 4),
                               " 5 t\r\n 1 1e39 1e39 1e39\r\n 2 nan inf 5\r\n",
                               std::string(20000, '7') + "\r\n"};
  for (const auto& text : cases) {
    for (Kind kind : {Kind::Exp, Kind::Txt, Kind::Wis}) {
      SetUp();
      ScriptedBoxes none;
      read(text, kind, 1, "h.dat");
      EXPECT_GE(fit_control.point_count, 1);
      EXPECT_LE(fit_control.point_count, kMaxPoints);
    }
  }
}

}  // namespace
}  // namespace pelmar
