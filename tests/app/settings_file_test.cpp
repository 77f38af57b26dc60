// The settings file: its bytes, the read-back of every field, and the rule that reading stops at
// the first record that fails.
#include <gtest/gtest.h>

#include <string>

#include "app/settings_file.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

const std::string kFixture = std::string(PELMAR_FIXTURES) + "/settings/two_members.ini";

// The values of the fixture file.
SettingsValues fixture_values() {
  SettingsValues v;
  v.members(1).task = "sample";
  v.members(1).data = "/data/sample.exp";
  v.members(1).par = "/data/sample.par";
  v.members(1).title = "alpha-Fe 300 K";
  v.timlim = 900;
  v.approximations_limit = 20;
  v.accuracy_q = 2;
  v.accuracy_alpha = 3;
  v.calibration_file = "/cal/fe.cal";
  v.calibration_folder = "/cal/";   // not written: the file is named
  v.editor_path = "vi";
  v.last_text_file = "";
  v.last_binary_file = "/bin/x.ms2";
  v.spectrometer_index = 3;
  v.fold_points[1] = 256.25f;
  v.fold_points[2] = -1.5f;
  v.fold_step = 0.05f;
  v.fold_step_count = 2000;
  v.decimal_comma = true;
  v.spectrum_count = 2;
  v.members(2).task = "s2";
  v.members(2).data = "/d/s2.exp";
  v.members(2).par = "/d/s2.par";
  v.members(2).title = "t2";
  return v;
}

void expect_same(const SettingsValues& a, const SettingsValues& b) {
  for (int k = 1; k <= kMaxSpectra; ++k) {
    EXPECT_EQ(a.members(k).task.view(), b.members(k).task.view()) << k;
    EXPECT_EQ(a.members(k).data.view(), b.members(k).data.view()) << k;
    EXPECT_EQ(a.members(k).par.view(), b.members(k).par.view()) << k;
    EXPECT_EQ(a.members(k).title.view(), b.members(k).title.view()) << k;
  }
  EXPECT_EQ(a.timlim, b.timlim);
  EXPECT_EQ(a.approximations_limit, b.approximations_limit);
  EXPECT_EQ(a.accuracy_q, b.accuracy_q);
  EXPECT_EQ(a.accuracy_alpha, b.accuracy_alpha);
  EXPECT_EQ(a.calibration_file.view(), b.calibration_file.view());
  EXPECT_EQ(a.editor_path.view(), b.editor_path.view());
  EXPECT_EQ(a.last_text_file.view(), b.last_text_file.view());
  EXPECT_EQ(a.last_binary_file.view(), b.last_binary_file.view());
  EXPECT_EQ(a.spectrometer_index, b.spectrometer_index);
  EXPECT_EQ(a.fold_points, b.fold_points);
  EXPECT_EQ(a.fold_step, b.fold_step);
  EXPECT_EQ(a.fold_step_count, b.fold_step_count);
  EXPECT_EQ(a.decimal_comma, b.decimal_comma);
  EXPECT_EQ(a.spectrum_count, b.spectrum_count);
}

// The fixture's records, each without its line end.
std::vector<std::string> fixture_records() {
  const std::string bytes = read_bytes(kFixture);
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(bytes.substr(start, end - start));
  return out;
}

std::string join(const std::vector<std::string>& records, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < records.size(); ++i) out += records[i] + "\r\n";
  return out;
}

// Writes the fixture to path with record `index` (from 0) replaced by `record`.
void write_fixture_with(const std::string& path, std::size_t index, const std::string& record) {
  auto records = fixture_records();
  records[index] = record;
  write_bytes(path, join(records, records.size()));
}

TEST(SettingsFile, WrittenBytesMatchTheFixture) {
  TempDir dir;
  const std::string path = dir.file("Mirlex.ini");
  ASSERT_EQ(write_settings_file(path, fixture_values()), 1);
  EXPECT_EQ(read_bytes(path), read_bytes(kFixture));
}

TEST(SettingsFile, FixtureReadsBackIntoEveryField) {
  SettingsValues v;
  EXPECT_EQ(read_settings_file(kFixture, v), 22);
  SettingsValues expected = fixture_values();
  expected.calibration_folder = "";
  expect_same(v, expected);
  EXPECT_EQ(v.calibration_folder.view(), "");
}

// The folding points come back with the three decimals and the step with the four that the
// folding dialog shows; a step written with three decimals (by an earlier version) reads as well.
TEST(SettingsFile, FoldingPointsComeBackWithThreeDecimalsAndTheStepWithFour) {
  TempDir dir;
  SettingsValues v;
  v.fold_points[0] = 512.3456f;
  v.fold_points[25] = 0.0004f;
  v.fold_step = 0.12349f;
  ASSERT_EQ(write_settings_file(dir.file("s.ini"), v), 1);
  SettingsValues back;
  read_settings_file(dir.file("s.ini"), back);
  EXPECT_EQ(back.fold_points[0], 512.346f);
  EXPECT_EQ(back.fold_points[25], 0.0f);
  EXPECT_EQ(back.fold_step, 0.1235f);
  write_fixture_with(dir.file("old.ini"), 14, "   0.050");
  EXPECT_EQ(read_settings_file(dir.file("old.ini"), back), 22);
  EXPECT_EQ(back.fold_step, 0.05f);
}

TEST(SettingsFile, AbsentFileChangesNothing) {
  SettingsValues v = fixture_values();
  EXPECT_EQ(read_settings_file("/nonexistent/folder/Mirlex.ini", v), -1);
  expect_same(v, fixture_values());
}

// A file holding only its first records restores those; everything later keeps its default.
TEST(SettingsFile, ReadingStopsAtTheFirstRecordThatFails) {
  const auto records = fixture_records();
  TempDir dir;
  const std::string path = dir.file("Mirlex.ini");

  write_bytes(path, join(records, 4));
  SettingsValues v;
  EXPECT_EQ(read_settings_file(path, v), 4);
  EXPECT_EQ(v.members(1).task.view(), "sample");
  EXPECT_EQ(v.members(1).par.view(), "/data/sample.par");
  EXPECT_EQ(v.timlim, 900);
  EXPECT_EQ(v.approximations_limit, 50);
  EXPECT_EQ(v.editor_path.view(), "NOTEPAD.EXE");
  EXPECT_EQ(v.spectrum_count, 1);

  // A non-numeric approximation limit: records 1-4 stay, 5 on keep their defaults.
  auto damaged = records;
  damaged[4] = "  abc ";
  write_bytes(path, join(damaged, damaged.size()));
  v = SettingsValues{};
  EXPECT_EQ(read_settings_file(path, v), 4);
  EXPECT_EQ(v.timlim, 900);
  EXPECT_EQ(v.approximations_limit, 50);
  EXPECT_EQ(v.accuracy_q, 1);
  EXPECT_EQ(v.calibration_file.view(), "");
  EXPECT_EQ(v.members(2).task.view(), "");
}

TEST(SettingsFile, AFoldingPointOfAsterisksKeepsTheValuesBeforeIt) {
  auto records = fixture_records();
  records[13].replace(16, 8, "********");   // the third value
  TempDir dir;
  write_bytes(dir.file("s.ini"), join(records, records.size()));
  SettingsValues v;
  EXPECT_EQ(read_settings_file(dir.file("s.ini"), v), 13);
  EXPECT_EQ(v.spectrometer_index, 3);
  EXPECT_EQ(v.fold_points[0], 512.5f);
  EXPECT_EQ(v.fold_points[1], 256.25f);
  EXPECT_EQ(v.fold_points[2], 512.5f);   // the default
  EXPECT_EQ(v.fold_step, 0.04f);
  EXPECT_EQ(v.decimal_comma, false);
}

// The spectrometer index picks one of the 26 folding points: an index outside 1..26 fails its
// record, so that no folding point outside the table is read or written later.
TEST(SettingsFile, ASpectrometerIndexOutside1To26FailsItsRecord) {
  struct Case {
    const char* record;
    int index;   // the index taken; 0: the record is refused
  } cases[] = {{"  0", 0}, {" 27", 0}, {" -1", 0}, {"999", 0}, {"  1", 1}, {" 26", 26}};
  TempDir dir;
  const std::string path = dir.file("s.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    write_fixture_with(path, 12, c.record);
    SettingsValues v;
    const int read = read_settings_file(path, v);
    if (c.index == 0) {
      EXPECT_EQ(read, 12);
      EXPECT_EQ(v.spectrometer_index, 1);
      EXPECT_EQ(v.fold_points[1], 512.5f);   // records after it keep their defaults
    } else {
      EXPECT_GT(read, 12);
      EXPECT_EQ(v.spectrometer_index, c.index);
    }
  }
}

TEST(SettingsFile, AnOverwideFoldingPointIsWrittenAsAsterisks) {
  SettingsValues v;
  v.fold_points[4] = 123456.0f;
  const auto records = settings_records(v);
  EXPECT_EQ(records[13].substr(32, 8), "********");
  EXPECT_EQ(records[13].size(), 208u);
}

TEST(SettingsFile, MissingMemberRecordsLeaveEmptyNamesAndKeepTheCount) {
  TempDir dir;
  write_fixture_with(dir.file("s.ini"), 17, "  3");
  SettingsValues v;
  read_settings_file(dir.file("s.ini"), v);
  EXPECT_EQ(v.spectrum_count, 3);
  EXPECT_EQ(v.members(2).data.view(), "/d/s2.exp");
  EXPECT_EQ(v.members(2).title.view(), "t2");
  EXPECT_EQ(v.members(3).task.view(), "");
  EXPECT_EQ(v.members(3).data.view(), "");
}

// A series count out of 1..16 fails record 18 with a warning naming the file: the reading ends
// there, the series keeps one member and no member record behind it is read.
TEST(SettingsFile, ASpectrumCountOutside1To16FailsItsRecordWithAWarning) {
  struct Case {
    const char* record;
    int count;  // the count taken; 0: the record is refused
  } cases[] = {{"  0", 0}, {" -5", 0}, {" 17", 0}, {" 40", 0}, {"  1", 1}, {" 16", 16}};
  TempDir dir;
  const std::string path = dir.file("s.ini");
  for (const auto& c : cases) {
    write_fixture_with(path, 17, c.record);
    SettingsValues v;
    testing_support::ScriptedBoxes boxes;
    if (c.count == 0)
      boxes.expect("Warning", "File " + path + ":\nNumber of spectra " + std::to_string(std::stoi(c.record)) +
                                  " is out of the range 1 to 16!");
    EXPECT_EQ(read_settings_file(path, v), c.count == 0 ? 17 : 18 + 4 * (c.count > 1)) << c.record;
    EXPECT_EQ(v.spectrum_count, c.count == 0 ? 1 : c.count) << c.record;
    EXPECT_EQ(v.members(2).task.view(), c.count > 1 ? "s2" : "") << c.record;
    EXPECT_EQ(v.decimal_comma, true) << "the records before the count are kept";
  }
}

TEST(SettingsFile, RecordEightWithAFinalSeparatorIsTheCalibrationFolder) {
  auto records = fixture_records();
  records[7] = std::string("/cal/data/\0", 11);
  TempDir dir;
  write_bytes(dir.file("s.ini"), join(records, records.size()));
  SettingsValues v;
  read_settings_file(dir.file("s.ini"), v);
  EXPECT_EQ(v.calibration_folder.view(), "/cal/data/");
  EXPECT_EQ(v.calibration_file.view(), "");

  // Written back, the folder fills record 8 while no file is named.
  EXPECT_EQ(settings_records(v)[7], std::string("/cal/data/\0", 11));
}

TEST(SettingsFile, TextRecordsWithoutNulAreCutToTheirField) {
  auto records = fixture_records();
  records[0] = std::string(150, 'j');    // task names hold 100 characters
  records[11] = "title without an end mark";
  TempDir dir;
  write_bytes(dir.file("s.ini"), join(records, records.size()));
  SettingsValues v;
  EXPECT_EQ(read_settings_file(dir.file("s.ini"), v), 22);
  EXPECT_EQ(v.members(1).task.view(), std::string(100, 'j'));
  EXPECT_EQ(v.members(1).title.view(), "title without an end mark");
  // A full field has no room for its NUL and is written without it.
  EXPECT_EQ(settings_records(v)[0], std::string(100, 'j'));
}

TEST(SettingsFile, AFileThatCannotBeCreatedIsReported) {
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "File /nonexistent/folder/Mirlex.ini cannot be created! Its folder does not exist.");
  EXPECT_EQ(write_settings_file("/nonexistent/folder/Mirlex.ini", SettingsValues{}), 0);
  EXPECT_EQ(boxes.shown().front().icon, platform::kIconWarning);
}

}  // namespace
}  // namespace pelmar
