// 'WEB' B files built byte by byte: header lines, scale and offset, early end, limits and broken
// files.
#include "spectra/web_reader.h"

#include <gtest/gtest.h>

#include <limits>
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

std::string web_bytes(std::int32_t n, float offset, float scale, const std::vector<float>& values) {
  std::string b;
  for (int j = 1; j <= 6; ++j) {
    std::string line = "header line " + std::to_string(j);
    line.resize(72, ' ');
    b += line;
  }
  put_le_i32(b, n);
  for (int j = 2; j <= 10; ++j) put_le_i32(b, 1000 + j);
  const float reals[10] = {9.0f, 8.0f, offset, scale, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f};
  for (float r : reals) put_le_f32(b, r);
  for (float v : values) put_le_f32(b, v);
  return b;
}

class WebReader : public testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    reset_shared_records();
    for (int i = 1; i <= kMaxRawPoints; ++i) imported_channels.counts(i) = 99;
    series_files.task_names(1) = "probe";
    series_files.mcs_sample_id = "old sample";
    series_files.mcs_detector_id = "old detector";
  }
  std::string write(const std::string& bytes) {
    write_bytes(path(), bytes);
    return path();
  }
  std::string path() const { return dir.file("probe.b"); }
  TempDir dir;
};

// Count = trunc(v * 1000 + 0.5): 12.3456 -> 12346.1 -> 12346; 2 -> 2000.5 -> 2000;
// -0.25 -> -249.5 -> -249 (toward zero).
TEST_F(WebReader, ScalesValuesIntoCounts) {
  ScriptedBoxes boxes;
  EXPECT_EQ(read_web_file(write(web_bytes(3, 0.5f, 1000.0f, {12.3456f, 2.0f, -0.25f}))), 1);
  EXPECT_EQ(imported_channels.channel_count, 3);
  EXPECT_EQ(imported_channels.counts(1), 12346);
  EXPECT_EQ(imported_channels.counts(2), 2000);
  EXPECT_EQ(imported_channels.counts(3), -249);
  EXPECT_EQ(imported_channels.counts(4), 0);
  for (int j = 1; j <= 6; ++j) {
    std::string line = "header line " + std::to_string(j);
    line.resize(72, ' ');
    EXPECT_EQ(series_files.web_header_lines(j).view(), line);
  }
  EXPECT_TRUE(series_files.mcs_sample_id.empty());
  EXPECT_TRUE(series_files.mcs_detector_id.empty());
}

TEST_F(WebReader, ZeroValueEndsTheChannels) {
  ScriptedBoxes boxes;
  EXPECT_EQ(read_web_file(write(web_bytes(6, 0.0f, 1.0f, {5.0f, 6.0f, 0.0f, 8.0f}))), 1);
  EXPECT_EQ(imported_channels.channel_count, 6);
  const int expected[] = {5, 6, 0, 0, 0, 0};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(imported_channels.counts(i), expected[i - 1]) << i;
}

TEST_F(WebReader, RefusedHeaders) {
  const struct { std::int32_t n; float scale; int result; } cases[] = {
      {2048, 1.0f, 1}, {2049, 1.0f, 0}, {0, 1.0f, 0}, {-3, 1.0f, 0},
      {100000, 1.0f, 0}, {4, 0.0f, 0}, {4, -0.0f, 0},
      {4, std::numeric_limits<float>::infinity(), 0},
      {4, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SetUp();
    ScriptedBoxes boxes;
    if (c.result == 0) boxes.expect("Error", "Error in file " + path());
    const int values = c.n >= 1 && c.n <= 2048 ? c.n : 4;
    EXPECT_EQ(read_web_file(write(web_bytes(c.n, 0.0f, c.scale, std::vector<float>(values, 3.0f)))),
              c.result) << c.n << " " << c.scale;
    if (c.result == 1) {
      EXPECT_EQ(imported_channels.counts(2048), 3);
    } else if (c.n >= 1 && c.n <= 2048) {
      // The header lines read before the refusal stay.
      EXPECT_EQ(series_files.web_header_lines(6).view().substr(0, 13), "header line 6");
    }
  }
}

// A file that passes the header never asks about a missing point; the windows of N = 1023 are
// 188-324 and 700-836 (h = f div 4 + 4), so a heavier channel 188 asks about the scale.
TEST_F(WebReader, OnlyTheReversedQuestion) {
  {
    ScriptedBoxes none;
    EXPECT_EQ(read_web_file(write(web_bytes(1023, 0.0f, 1.0f, std::vector<float>(1023, 7.0f)))), 1);
  }
  std::vector<float> values(1023, 7.0f);
  values[188 - 1] = 9.0f;
  ScriptedBoxes boxes;
  boxes.expect("Attention!", "reversed velocity scale", platform::kIdYes);
  EXPECT_EQ(read_web_file(write(web_bytes(1023, 0.0f, 1.0f, values))), 1);
  EXPECT_EQ(series_files.task_names(1).view(), "prober");
}

TEST_F(WebReader, BrokenFiles) {
  const std::string good = web_bytes(8, 0.0f, 1.0f, std::vector<float>(8, 3.0f));
  const float huge = 1e30f;
  const std::string cases[] = {
      "",
      good.substr(0, 300),                 // inside the text lines
      good.substr(0, 432 + 40 + 20),       // inside the reals
      good.substr(0, 511),                 // header one byte short
      good.substr(0, 512 + 4 * 5),         // counts missing
      good.substr(0, 512 + 4 * 5 + 3),     // a value cut
      web_bytes(4, 0.0f, 1e10f, {1.0f, huge, 1.0f, 1.0f}),   // product beyond 4-byte reals
      web_bytes(4, 0.0f, 1.0f, {1.0f, 3e9f, 1.0f, 1.0f}),    // count beyond 4 bytes
      web_bytes(4, 0.0f, 1.0f, {1.0f, std::numeric_limits<float>::signaling_NaN(), 1.0f, 1.0f}),
      web_bytes(4, std::numeric_limits<float>::infinity(), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}),
      random_bytes(3000, 777),
  };
  for (const auto& bytes : cases) {
    SetUp();
    ScriptedBoxes boxes;
    boxes.expect("Error", "Error in file " + path());
    EXPECT_EQ(read_web_file(write(bytes)), 0) << bytes.size();
    EXPECT_EQ(series_files.mcs_sample_id.view(), "old sample");
  }
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + dir.file("absent.b"));
  EXPECT_EQ(read_web_file(dir.file("absent.b")), 0);
}

}  // namespace
}  // namespace pelmar
