// Ortec MCS files built byte by byte: header fields, counts, zeros, the two questions and every
// kind of broken file.
#include "spectra/mcs_reader.h"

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

// Header fields the builder writes. A length left at -1 takes the size of its text. Any other
// value is written as given, so a length byte can disagree with the text that follows, as
// IdentificationLengths needs.
struct McsHeader {
  int n = 0;                  // bytes 10-11
  int marker = 0xAA;          // byte 62
  std::string detector;       // length byte 64, text from 65
  std::string sample;         // length byte 128, text from 129
  int detector_length = -1;   // -1: the length of the text
  int sample_length = -1;
};

// Starts from 256 bytes of 0x55 so that ignored fields are not zero. It writes the channel count
// low byte first, then the marker and both length-prefixed identifications, then each count as a
// little-endian 32-bit value from byte 256. A 63-character detector text fills bytes 65 to 127,
// just short of the sample length byte at 128.
std::string mcs_bytes(const McsHeader& h, const std::vector<std::int32_t>& counts) {
  std::string b(256, '\x55');   // filler in the ignored fields
  b[10] = static_cast<char>(h.n & 0xFF);
  // Only 16 bits of n are kept: -1 becomes 0xFFFF and 100000 becomes 0x86A0. Both are above 2048,
  // and both are negative when read as signed 16-bit values.
  b[11] = static_cast<char>((h.n >> 8) & 0xFF);
  b[62] = static_cast<char>(h.marker);
  b[64] = static_cast<char>(h.detector_length < 0 ? h.detector.size() : h.detector_length);
  b.replace(65, h.detector.size(), h.detector);
  b[128] = static_cast<char>(h.sample_length < 0 ? h.sample.size() : h.sample_length);
  b.replace(129, h.sample.size(), h.sample);
  for (std::int32_t c : counts) put_le_i32(b, c);
  return b;
}

class McsReader : public testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    reset_shared_records();
    // Every channel is set to 99 as if left by an earlier import, so a test can see which channels
    // the reader clears.
    for (int i = 1; i <= kMaxRawPoints; ++i) imported_channels.counts(i) = 99;   // an earlier import
    series_files.task_names(1) = "probe";
    series_files.data_files(1) = dir.file("probe.exp");
    // These old identifications, like the task name and EXP file above, let refusals be checked as
    // leaving the records unchanged.
    series_files.mcs_sample_id = "old sample";
    series_files.mcs_detector_id = "old detector";
  }
  // Always writes probe.mcs, replacing the previous case's file, so every expected error message
  // names that same path.
  std::string write(const std::string& bytes) {
    const std::string path = dir.file("probe.mcs");
    write_bytes(path, bytes);
    return path;
  }
  TempDir dir;
};

TEST_F(McsReader, ReadsCountsWithInnerZerosAndIdentifications) {
  McsHeader h;
  h.n = 5;
  h.detector = "Det-7";
  h.sample = "hematite 300K";
  const std::string path = write(mcs_bytes(h, {0, 7, 0, 9, 3}));
  ScriptedBoxes boxes;
  EXPECT_EQ(read_mcs_file(path), 1);
  EXPECT_EQ(imported_channels.channel_count, 5);
  // Channels 2 and 4 are zero inside the spectrum and must be kept. Channel 6, beyond N = 5, must
  // read 0 rather than the 99 from SetUp.
  const int expected[] = {0, 7, 0, 9, 3, 0};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(imported_channels.counts(i), expected[i - 1]) << i;
  EXPECT_EQ(imported_channels.counts(4096), 0) << "no count of an earlier import is left";
  EXPECT_EQ(series_files.mcs_detector_id.view(), "Det-7");
  EXPECT_EQ(series_files.mcs_sample_id.view(), "hematite 300K");
}

TEST_F(McsReader, IdentificationLengths) {
  // Lengths up to 63 keep that many characters, and 200 keeps 63, the room between the length byte
  // and the next field.
  const struct { int length; std::size_t kept; } cases[] = {{0, 0}, {3, 3}, {63, 63}, {200, 63}};
  for (const auto& c : cases) {
    McsHeader h;
    h.n = 1;
    h.detector = std::string(63, 'd');
    h.sample = std::string(63, 's');
    h.detector_length = c.length;
    h.sample_length = c.length;
    ScriptedBoxes boxes;
    ASSERT_EQ(read_mcs_file(write(mcs_bytes(h, {1}))), 1);
    EXPECT_EQ(series_files.mcs_detector_id.view(), std::string(c.kept, 'd'));
    EXPECT_EQ(series_files.mcs_sample_id.view(), std::string(c.kept, 's'));
  }
}

// Zeros at the end of the spectrum end the reading, present or not up to channel N; a file that
// ends before channel N without them is truncated.
TEST_F(McsReader, TrailingZerosEndTheSpectrum) {
  // With N = 6, a file ending in zeros is accepted, even before channel 6, and the missing
  // channels read 0. A file stopping early on a nonzero count (4, 5, 6 or 4, 0, 6) is refused, as
  // is one with no counts at all.
  const struct { std::vector<std::int32_t> counts; int result; } cases[] = {
      {{4, 5, 0, 0, 0, 0}, 1},
      {{4, 5, 0, 0}, 1},
      {{4, 5, 0}, 1},
      {{4, 0, 6, 0}, 1},
      {{4, 5, 6}, 0},
      {{4, 0, 6}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    McsHeader h;
    h.n = 6;
    ScriptedBoxes boxes;
    if (c.result == 0) boxes.expect("Error", "Error in file " + dir.file("probe.mcs"));
    EXPECT_EQ(read_mcs_file(write(mcs_bytes(h, c.counts))), c.result) << c.counts.size();
    if (c.result == 0) continue;
    EXPECT_EQ(imported_channels.channel_count, 6);
    for (int i = 1; i <= 6; ++i) {
      // Channels past the end of the file are expected as 0, not the 99 that SetUp left there.
      const std::int32_t want = i <= static_cast<int>(c.counts.size()) ? c.counts[i - 1] : 0;
      EXPECT_EQ(imported_channels.counts(i), want) << i;
    }
  }
}

TEST_F(McsReader, ChannelCountLimits) {
  const struct { int n; int result; } cases[] = {
      {2048, 1}, {2049, 0}, {0, 0}, {-1, 0}, {100000, 0}, {32767, 0}};
  for (const auto& c : cases) {
    SetUp();
    McsHeader h;
    h.n = c.n;   // 100000 keeps its low 16 bits, a negative count
    // 2048 and 2049 get a full set of counts, so the refusal of 2049 comes from the count alone.
    // The other cases, 32767 included, get only four counts.
    std::vector<std::int32_t> counts(c.n > 0 && c.n <= 4096 ? c.n : 4, 5);
    ScriptedBoxes boxes;
    // The path is left out of the expected text here.
    if (c.result == 0) boxes.expect("Error", "Error in file ");
    EXPECT_EQ(read_mcs_file(write(mcs_bytes(h, counts))), c.result) << c.n;
    if (c.result == 1) {
      EXPECT_EQ(imported_channels.channel_count, 2048);
      EXPECT_EQ(imported_channels.counts(2048), 5);
    } else {
      EXPECT_EQ(imported_channels.channel_count, 0) << "a refused count is not stored";
    }
  }
}

TEST_F(McsReader, BrokenFiles) {
  McsHeader h;
  h.n = 8;
  const std::string good = mcs_bytes(h, {1, 2, 3, 4, 5, 6, 7, 8});
  // 100 and 255 bytes both end inside the 256-byte header. 256 + 4 * 5 + 2 = 278 bytes hold five
  // whole counts and half of the sixth.
  const std::string cases[] = {
      "",                            // empty
      good.substr(0, 100),           // header cut
      good.substr(0, 255),           // header one byte short
      good.substr(0, 256 + 4 * 5 + 2),   // a count cut in the middle
      random_bytes(700, 12345),      // random bytes
  };
  for (const auto& bytes : cases) {
    SetUp();
    ScriptedBoxes boxes;
    boxes.expect("Error", "Error in file " + dir.file("probe.mcs"));
    EXPECT_EQ(read_mcs_file(write(bytes)), 0) << bytes.size();
    // Each broken file shows exactly one warning box and leaves the sample identification and task
    // name from SetUp.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, platform::kIconWarning);
    EXPECT_EQ(series_files.mcs_sample_id.view(), "old sample");
    EXPECT_EQ(series_files.task_names(1).view(), "probe");
  }
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + dir.file("absent.mcs"));
  EXPECT_EQ(read_mcs_file(dir.file("absent.mcs")), 0);
}

// Channel i holds 1000 + i, channel 1 one more: the appended channel 1024 is the truncated mean
// (1008 + 1002 + 1003 + 1004 + 1005 + 2019 + 2020 + 2021 + 2022 + 2023) / 10 = 15127 / 10.
TEST_F(McsReader, MissingPointAppendedOnYes) {
  McsHeader h;
  h.n = 1023;
  std::vector<std::int32_t> counts;
  for (int i = 1; i <= 1023; ++i) counts.push_back(1000 + i);
  // Channel 1 becomes 1008, making the sum 15127, so the truncation to 1512 can be seen.
  counts[0] += 7;
  ScriptedBoxes boxes;
  boxes.expect("Question", "Append the missing point?", platform::kIdYes);
  EXPECT_EQ(read_mcs_file(write(mcs_bytes(h, counts))), 1);
  EXPECT_EQ(imported_channels.channel_count, 1024);
  EXPECT_EQ(imported_channels.counts(1023), 2023);
  EXPECT_EQ(imported_channels.counts(1024), 1512);

  // The same file answered No keeps 1023 channels, and channel 1024, set to 99 by SetUp, must read
  // 0.
  SetUp();
  ScriptedBoxes no;
  no.expect("Question", "Append the missing point?", platform::kIdNo);
  EXPECT_EQ(read_mcs_file(write(mcs_bytes(h, counts))), 1);
  EXPECT_EQ(imported_channels.channel_count, 1023);
  EXPECT_EQ(imported_channels.counts(1024), 0);
}

TEST_F(McsReader, BadMarkerRefusedAfterTheQuestion) {
  McsHeader h;
  h.n = 1023;
  // 0xAB replaces the 0xAA marker. The expected boxes put the missing-point question before the
  // error, so the file is refused only after that question is asked.
  h.marker = 0xAB;
  ScriptedBoxes boxes;
  boxes.expect("Question", "Append the missing point?", platform::kIdNo)
      .expect("Error", "Error in file " + dir.file("probe.mcs"));
  EXPECT_EQ(read_mcs_file(write(mcs_bytes(h, std::vector<std::int32_t>(1023, 50)))), 0);
}

// N = 256: block 64, windows 48-80 and 176-208.  A heavier first window asks; Yes renames the
// task and its EXP file, No leaves them.
TEST_F(McsReader, ReversedScaleQuestion) {
  McsHeader h;
  h.n = 256;
  // Channels 48 and 80 are the edges of the first window and ask. 47 and 81 lie just outside it.
  // 176 is heavy in the second window, which never asks.
  const struct { int heavy_channel; bool asked; int answer; const char* task; } cases[] = {
      {80, true, platform::kIdYes, "prober"},
      {48, true, platform::kIdNo, "probe"},
      {47, false, 0, "probe"},
      {81, false, 0, "probe"},
      {176, false, 0, "probe"},
  };
  for (const auto& c : cases) {
    SetUp();
    std::vector<std::int32_t> counts(256, 100);
    counts[c.heavy_channel - 1] = 200;
    ScriptedBoxes boxes;
    if (c.asked) boxes.expect("Attention!", "reversed velocity scale", c.answer);
    EXPECT_EQ(read_mcs_file(write(mcs_bytes(h, counts))), 1) << c.heavy_channel;
    EXPECT_EQ(series_files.task_names(1).view(), c.task);
    // Yes appends r to the task name and to the EXP file name, and every other case keeps
    // probe.exp.
    const std::string exp = std::string(c.task) == "prober" ? "prober.exp" : "probe.exp";
    EXPECT_EQ(series_files.data_files(1).view(), dir.file(exp));
  }
}

}  // namespace
}  // namespace pelmar
