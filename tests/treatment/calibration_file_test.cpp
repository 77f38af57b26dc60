/*
 * Tests the calibration file. It checks that the four values are written as two fixed-column
 * records ending in CR LF and that reading them back gives the same values. It checks which values
 * a writer refuses before touching the disk, and that a write blocked at the new file beside the
 * target leaves the old file as it was. It also checks that reading picks numbers from columns 4
 * to 21 and ignores the rest of the line, and that broken or missing files return 0 with an error
 * box while the caller's values stay as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/calibration_file.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

TEST(CalibrationFile, WritesTwoRecordsByteForByteAndReadsThemBack) {
  TempDir dir;
  const std::string path = dir.file("a.cal");
  const CalibrationValues v{0.123456, 0.000123, 256.5, 0.0123};
  ASSERT_EQ(write_calibration_file(path, v), 0);
  // Each record is 21 characters: three blanks, then two nine-column fields. The first record
  // holds the constant and its error with six decimals. The second holds the zero channel and its
  // error with four decimals.
  EXPECT_EQ(read_bytes(path), "    0.123456 0.000123\r\n    256.5000   0.0123\r\n");
  CalibrationValues back;
  // The reader returns 1 when both records were read and 0 otherwise, as the broken-file test
  // below shows.
  ASSERT_EQ(read_calibration_file(path, back), 1);
  EXPECT_DOUBLE_EQ(back.constant, 0.123456);
  EXPECT_DOUBLE_EQ(back.constant_error, 0.000123);
  EXPECT_DOUBLE_EQ(back.zero_channel, 256.5);
  EXPECT_DOUBLE_EQ(back.zero_channel_error, 0.0123);
}

TEST(CalibrationFile, RecordsRoundToTheirFieldsAndOverflowToAsterisks) {
  // 0.1234567 in columns 5-12 and 0.0001234 as 0.000123 in 14-21; the middle 512.56789 as
  // 512.5679 in 5-12 and its error in 16-21.
  const CalibrationValues v{0.1234567, 0.0001234, 512.56789, 0.0123};
  EXPECT_EQ(calibration_record_1(v), "    0.123457 0.000123");
  EXPECT_EQ(calibration_record_2(v), "    512.5679   0.0123");
  // 123456.0 with four decimals needs 11 characters, more than its nine columns, so the field is
  // filled with nine asterisks.
  EXPECT_EQ(calibration_record_2(CalibrationValues{0, 0, 123456.0, 0}), "   *********   0.0000");
}

// What a writer refuses: a number of asterisks, a number its field rounds to 0 (0.0000004 is
// 0.000000 in F9.6, 0.00004 is 0.0000 in F9.4), and numbers the reader refuses.  Exact zeros of
// the errors are numbers like any other.
TEST(CalibrationFile, AWriterRefusesNumbersTheFileWouldNotGiveBack) {
  // Each case pairs a set of values with the start of the refusal expected for it. The test
  // compares only a prefix because the full message goes on past it.
  const struct {
    CalibrationValues v;
    const char* refusal;  // empty: written
  } cases[] = {
      {{0.04, 0.0, 257.0, 0.0}, ""},
      {{0.04, 0.0000006, 257.0, 0.00006}, ""},  // 0.000001 and 0.0001
      {{4e-32, 0.0, 257.0, 0.05}, "The calibration constant 4e-32 is written as 0.000000 in its field"},
      {{0.04, 0.0000004, 257.0, 0.05}, "The error of the calibration constant 4e-07 is written as 0.000000"},
      {{0.04, 0.00004, 0.00004, 0.05}, "The zero channel 4e-05 is written as 0.0000"},
      {{150.0, 0.0, 257.0, 0.05}, "The calibration constant 150 does not fit its field"},
      {{-0.04, 0.0, 257.0, 0.05}, "The calibration file would hold a negative calibration constant"},
      {{0.04, 0.0, 257.0, -0.05}, "The calibration file would hold a negative error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.constant);
    // The refusal is computed from the values alone, before any file is opened.
    const std::string refusal = calibration_write_refusal(c.v);
    if (*c.refusal == '\0')
      EXPECT_EQ(refusal, "");
    else
      EXPECT_TRUE(refusal.starts_with(c.refusal)) << refusal;
  }
}

TEST(CalibrationFile, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("lab.cal");
  write_bytes(path, "old");
  // The file's folder cannot take the new file beside it: a folder stands in its way.
  std::filesystem::create_directory(path + ".new");
  // A nonzero return reports the failure. The check on the next line shows that the target keeps
  // its three old bytes.
  EXPECT_NE(write_calibration_file(path, CalibrationValues{0.1, 0, 256, 0}), 0);
  EXPECT_EQ(read_bytes(path), "old");
  std::filesystem::remove(path + ".new");
  EXPECT_EQ(write_calibration_file(path, CalibrationValues{0.1, 0, 256, 0}), 0);
  EXPECT_EQ(read_bytes(path), "    0.100000 0.000000\r\n    256.0000   0.0000\r\n");
  // A successful write leaves no helper file behind.
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(CalibrationFile, FieldsAreReadFromColumnsFourToTwentyOne) {
  TempDir dir;
  const std::string path = dir.file("b.cal");
  // Numbers written by hand in the columns, one without a decimal point, LF record ends.
  write_bytes(path, "xyz   0.25     0.001 junk\n         511      1.5\n");
  CalibrationValues v;
  ASSERT_EQ(read_calibration_file(path, v), 1);
  EXPECT_DOUBLE_EQ(v.constant, 0.25);
  EXPECT_DOUBLE_EQ(v.constant_error, 0.001);
  EXPECT_DOUBLE_EQ(v.zero_channel, 511.0);
  EXPECT_DOUBLE_EQ(v.zero_channel_error, 1.5);
}

TEST(CalibrationFile, BrokenFilesAreReportedAndChangeNothing) {
  // The broken inputs are an empty file, a file with only the first record, and a file whose first
  // field is not a number.
  const char* broken[] = {"", "    0.123456 0.000123\r\n", "    abc      0.1\r\n   1   1\r\n"};
  for (const char* bytes : broken) {
    SCOPED_TRACE(bytes);
    TempDir dir;
    const std::string path = dir.file("c.cal");
    write_bytes(path, bytes);
    ScriptedBoxes boxes;
    boxes.expect("Error", "Calibration will not be done: error in the calibration file!");
    // These values are preset so the test can show that a failed read leaves them unchanged.
    CalibrationValues v{1, 2, 3, 4};
    EXPECT_EQ(read_calibration_file(path, v), 0);
    EXPECT_EQ(v.constant, 1);
    // The box has the caption "Error" but carries the warning icon.
    EXPECT_EQ(boxes.shown().at(0).icon, platform::kIconWarning);
  }
  ScriptedBoxes boxes;
  boxes.expect("Error", "Calibration will not be done");
  CalibrationValues v;
  // A file that cannot be opened takes the same path: it returns 0 with a box whose text includes
  // the expected part.
  EXPECT_EQ(read_calibration_file("/nonexistent/pelmar/x.cal", v), 0);
}

}  // namespace
