// 'MS' data files with their companion ini files: title and channel count from the companion,
// binning of the values, the limits, and broken files.
#include "spectra/ms_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "spectra/binary_fixtures.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;

std::string ms_bytes(const std::vector<std::int32_t>& values) {
  std::string b;
  for (std::int32_t v : values) put_be_i32(b, v);
  return b;
}

std::vector<std::int32_t> sequence(int count) {   // 1, 2, 3, ...
  std::vector<std::int32_t> v;
  for (int j = 1; j <= count; ++j) v.push_back(j);
  return v;
}

class MsReader : public testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    reset_shared_records();
    for (int i = 1; i <= kMaxRawPoints; ++i) imported_channels.counts(i) = 99;
    series_files.task_names(1) = "run7";
    series_files.titles(1) = "old title";
    series_files.mcs_sample_id = "old sample";
  }
  // The data file run7.ms1 with its companion run7.ini.
  std::string write(const std::string& ini, const std::vector<std::int32_t>& values) {
    write_bytes(dir.file("run7.ini"), ini);
    write_bytes(data(), ms_bytes(values));
    return data();
  }
  std::string data() const { return dir.file("run7.ms1"); }
  TempDir dir;
};

// channels=4 and 8 values: channel i = v(2i-1) + v(2i) = 3, 7, 11, 15.
TEST_F(MsReader, TitleChannelsAndBinning) {
  ScriptedBoxes boxes;
  EXPECT_EQ(read_ms_file(write("[run]\r\ncomment=   Fe sample  \r\nchannels=4\r\n", sequence(8))), 1);
  EXPECT_EQ(series_files.titles(1).view(), "   Fe sample");
  EXPECT_EQ(imported_channels.channel_count, 4);
  const int expected[] = {3, 7, 11, 15, 0};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(imported_channels.counts(i), expected[i - 1]) << i;
  EXPECT_TRUE(series_files.mcs_sample_id.empty());
}

// M = 1536 values, N = 512: three values per channel; channel 1 = 1+2+3, channel 512 =
// 1534+1535+1536.  M = 1000 < N = 1024: every channel 0, no message.  M = 1001 values, N = 500:
// two per channel, the last value dropped.
TEST_F(MsReader, BinningByWholeMultiples) {
  const struct { int n, m, first, last; } cases[] = {
      {512, 1536, 6, 4605}, {1024, 1000, 0, 0}, {500, 1001, 3, 1999}, {2048, 2048, 1, 2048}};
  for (const auto& c : cases) {
    SetUp();
    ScriptedBoxes boxes;   // increasing counts, or all 0: no question
    std::vector<std::int32_t> values = sequence(c.m);
    EXPECT_EQ(read_ms_file(write("channels=" + std::to_string(c.n) + "\n", values)), 1) << c.m;
    EXPECT_EQ(imported_channels.channel_count, c.n);
    EXPECT_EQ(imported_channels.counts(1), c.first);
    EXPECT_EQ(imported_channels.counts(c.n), c.last);
    EXPECT_EQ(imported_channels.counts(c.n + 1), 0);
  }
}

TEST_F(MsReader, ChannelsKeyValues) {
  const struct { const char* ini; int result; int n; } cases[] = {
      {"channels=0\n", 1, 1024},
      {"channels=  512 extra\n", 1, 512},
      {"channels=2048\n", 1, 2048},
      {"[x]\nnothing here\n", 1, 6},   // the count of the previous import
      {"channels=2049\n", 0, 6},
      {"channels=65537\n", 0, 6},      // would wrap to 1 in 16 bits
      {"channels=123456789\n", 0, 6},
      {"channels=-5\n", 0, 6},
      {"channels=abc\n", 0, 6},
      {"channels=\n", 0, 6},
      {"channels 1024\n", 0, 6},
  };
  for (const auto& c : cases) {
    SetUp();
    imported_channels.channel_count = 6;
    ScriptedBoxes boxes;
    if (c.result == 0) boxes.expect("Error", "Error in file " + dir.file("run7.ini"));
    EXPECT_EQ(read_ms_file(write(c.ini, std::vector<std::int32_t>(2048, 3))), c.result) << c.ini;
    EXPECT_EQ(imported_channels.channel_count, c.n) << c.ini;
  }
  // No channels line and no import before: no channel count.
  SetUp();
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + dir.file("run7.ini"));
  EXPECT_EQ(read_ms_file(write("comment=x\n", sequence(4))), 0);
}

TEST_F(MsReader, LongCommentIsCutAndEmptyKeepsTitle) {
  {
    ScriptedBoxes boxes;
    ASSERT_EQ(read_ms_file(write("comment=" + std::string(80, 'c') + "\nchannels=2\n", sequence(2))), 1);
    EXPECT_EQ(series_files.titles(1).view(), std::string(63, 'c'));
  }
  ScriptedBoxes boxes;
  ASSERT_EQ(read_ms_file(write("comment=    \nchannels=2\n", sequence(2))), 1);
  EXPECT_EQ(series_files.titles(1).view(), std::string(63, 'c'));
}

TEST_F(MsReader, CompanionOfTheReversedName) {
  write_bytes(dir.file("run7.ini"), "comment=plain\nchannels=2\n");
  write_bytes(dir.file("run7r.ms2"), ms_bytes({1, 2}));
  {
    ScriptedBoxes boxes;
    EXPECT_EQ(read_ms_file(dir.file("run7r.ms2")), 1);
    EXPECT_EQ(series_files.titles(1).view(), "plain");
  }
  // The companion of the full stem comes first.
  write_bytes(dir.file("run7r.ini"), "comment=marked\nchannels=2\n");
  ScriptedBoxes boxes;
  EXPECT_EQ(read_ms_file(dir.file("run7r.ms2")), 1);
  EXPECT_EQ(series_files.titles(1).view(), "marked");
  EXPECT_EQ(ms_companion_name("a.b/x", false), "a.b/x.ini");
  EXPECT_EQ(ms_companion_name("a/xR.ms1", true), "a/x.ini");
  EXPECT_EQ(ms_companion_name("a/x.ms1", true), "");
}

// channels=1023 and 1023 values i: the appended channel is
// (1+2+3+4+5 + 1019+1020+1021+1022+1023) / 10 = 5120 / 10 = 512.
TEST_F(MsReader, MissingPointAppendedOnYes) {
  ScriptedBoxes boxes;
  boxes.expect("Question", "Append the missing point?", platform::kIdYes);
  EXPECT_EQ(read_ms_file(write("channels=1023\n", sequence(1023))), 1);
  EXPECT_EQ(imported_channels.channel_count, 1024);
  EXPECT_EQ(imported_channels.counts(1024), 512);
}

// N = 1024 with the MS windows 188-324 and 700-836: a heavier channel 324 asks.
TEST_F(MsReader, ReversedQuestionWithWiderWindows) {
  std::vector<std::int32_t> values(1024, 10);
  values[324 - 1] = 11;
  series_files.data_files(1) = dir.file("run7_1.exp");
  ScriptedBoxes boxes;
  boxes.expect("Attention!", "reversed velocity scale", platform::kIdYes);
  EXPECT_EQ(read_ms_file(write("channels=1024\n", values)), 1);
  EXPECT_EQ(series_files.task_names(1).view(), "run7r");
  EXPECT_EQ(series_files.data_files(1).view(), dir.file("run7_1r.exp"));
}

TEST_F(MsReader, BrokenFiles) {
  const struct { std::string ini; std::string data; std::string at_fault; } cases[] = {
      {"channels=4\n", ms_bytes(sequence(2049)), "run7.ms1"},          // 2049 values
      {"channels=4\n", "", "run7.ms1"},                                 // empty data
      {"channels=4\n", ms_bytes(sequence(3)).substr(0, 10), "run7.ms1"},   // a value cut
      {"channels=1\n", ms_bytes({2147483647, 1}), "run7.ms1"},         // a channel beyond 4 bytes
      {"channels=4\n", random_bytes(4001, 99), "run7.ms1"},
      {random_bytes(600, 5), ms_bytes(sequence(8)), "run7.ini"},       // no channel count in it
      {"", ms_bytes(sequence(8)), "run7.ini"},
  };
  for (const auto& c : cases) {
    SetUp();
    write_bytes(dir.file("run7.ini"), c.ini);
    write_bytes(data(), c.data);
    ScriptedBoxes boxes;
    boxes.expect("Error", "Error in file " + dir.file(c.at_fault));
    EXPECT_EQ(read_ms_file(data()), 0) << c.at_fault << " " << c.data.size();
    EXPECT_EQ(series_files.mcs_sample_id.view(), "old sample");
  }
}

TEST_F(MsReader, MissingFiles) {
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "Error in file " + dir.file("run7.ini"));
    write_bytes(data(), ms_bytes(sequence(4)));
    EXPECT_EQ(read_ms_file(data()), 0);
  }
  // The title of the companion stays when the data file is missing.
  write_bytes(dir.file("lone.ini"), "comment=Lone\nchannels=4\n");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + dir.file("lone.ms3"));
  EXPECT_EQ(read_ms_file(dir.file("lone.ms3")), 0);
  EXPECT_EQ(series_files.titles(1).view(), "Lone");
}

}  // namespace
}  // namespace pelmar
