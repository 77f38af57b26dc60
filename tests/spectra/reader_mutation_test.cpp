// Every reader of outside data against many damaged copies of a valid file (bytes changed,
// inserted, cut off): each read ends with result 0 or 1, and what it reports stays within the
// capacities.  Run under the sanitizers this proves that no reader reads or writes out of bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/fit_control.h"
#include "platform/hooks.h"
#include "spectra/binary_fixtures.h"
#include "spectra/mcs_reader.h"
#include "spectra/ms_reader.h"
#include "spectra/spectrum_data.h"
#include "spectra/text_data_reader.h"
#include "spectra/web_reader.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;

// Seeds run from 1 to 150, and seed % 4 picks the kind of damage, so each of the four kinds is
// applied to 37 or 38 copies of every file.
constexpr int kCopies = 150;

// A damaged copy: a few bytes changed, a run inserted, or the end cut off, chosen by the seed.
std::string damaged(const std::string& good, std::uint32_t seed) {
  // Every position, length and replacement byte comes from these 64 noise bytes: even indices
  // choose positions and odd indices choose the bytes written.
  const std::string noise = random_bytes(64, seed);
  std::string b = good;
  auto pick = [&](std::size_t j, std::size_t range) {
    // A noise byte times 257 spans 0..65535 before the modulo; for example, byte 3 gives 771,
    // which becomes position 771 % 600 = 171 in the header case. The cast keeps bytes above 127
    // from turning negative, and a range of 0 yields 0 instead of dividing by zero.
    return range == 0 ? 0 : static_cast<unsigned char>(noise[j % noise.size()]) * 257u % range;
  };
  switch (seed % 4) {
    case 0:
      // Up to six single bytes are overwritten anywhere in the file; the empty check keeps the
      // loop from writing to position 0 of an empty string.
      for (int j = 0; j < 6 && !b.empty(); ++j) b[pick(2 * j, b.size())] = noise[2 * j + 1];
      break;
    case 1:
      // A run of 1 to 40 noise bytes goes in at any position from 0 to the end; the range size + 1
      // lets the run be appended after the last byte.
      b.insert(pick(0, b.size() + 1), noise.substr(0, 1 + pick(1, 40)));
      break;
    case 2:
      // Cutting to a length of 0..size can leave an empty file, or an unchanged one when the pick
      // equals the size.
      b.resize(pick(3, b.size() + 1));
      break;
    default:
      // The header bytes are where a reader takes its counts and lengths from.
      for (int j = 0; j < 4 && !b.empty(); ++j) b[pick(2 * j, std::min<std::size_t>(b.size(), 600))] = noise[2 * j + 1];
      break;
  }
  return b;
}

class ReaderMutation : public testing::Test {
 protected:
  void SetUp() override {
    // Questions are answered by their default button (Yes) without a test script.
    platform::hooks().message_box = [](const platform::MessageBoxRequest& r) {
      return platform::default_answer(r);
    };
  }
  // Results other than 0 and 1 fail the test. On 1, the reported channel count must lie in
  // 1..kMaxPoints, and every counts entry after it up to kMaxRawPoints must still be zero, so
  // counts stored past the reported length would show.
  void expect_channels_within_capacity(int result, std::uint32_t seed) {
    if (result != 1) {
      EXPECT_EQ(result, 0) << seed;
      return;
    }
    EXPECT_GE(imported_channels.channel_count, 1) << seed;
    EXPECT_LE(imported_channels.channel_count, kMaxPoints) << seed;
    // ASSERT stops at the first nonzero channel and returns from this helper only, so a bad copy
    // reports one channel instead of thousands and the seed loop goes on.
    for (int i = imported_channels.channel_count + 1; i <= kMaxRawPoints; ++i)
      ASSERT_EQ(imported_channels.counts(i), 0) << seed << " channel " << i;
  }
  TempDir dir;
};

TEST_F(ReaderMutation, BinaryReaders) {
  // This builds a valid MCS image: a 256-byte header with the channel count 1024 little-endian in
  // bytes 10 and 11, followed by the 1024 little-endian counts appended in the loop below.
  std::string mcs(256, '\0');
  mcs[10] = 0x00;
  mcs[11] = 0x04;   // 1024 channels
  mcs[62] = static_cast<char>(0xAA);
  mcs[64] = 5;
  mcs[128] = 7;
  // The web image starts with 432 filler bytes, then ten int32 header values (the first is 1024),
  // then ten float32 values, and then the 1024 float32 values from the loop.
  std::string web(432, 'h');
  put_le_i32(web, 1024);
  for (int j = 2; j <= 10; ++j) put_le_i32(web, 0);
  for (int j = 1; j <= 10; ++j) put_le_f32(web, j == 4 ? 1000.0f : 0.5f);
  // The ms1 image holds only 1024 big-endian counts; its companion a.ini, written below, states
  // channels=1024.
  std::string ms;
  for (int i = 1; i <= 1024; ++i) {
    // Counts cycle through 1000..1049 (i % 50), so every valid channel is nonzero and cannot be
    // mistaken for a cleared one.
    put_le_i32(mcs, 1000 + i % 50);
    put_le_f32(web, 1.0f + static_cast<float>(i % 50) / 1000.0f);
    put_be_i32(ms, 1000 + i % 50);
  }
  // The table refers to the three images and wraps each reader; each name gives its reader the
  // extension it is called with.
  const struct { const char* name; const std::string& good; std::function<int(const std::string&)> read; } readers[] = {
      {"a.mcs", mcs, read_mcs_file}, {"a.b", web, read_web_file}, {"a.ms1", ms, read_ms_file}};
  write_bytes(dir.file("a.ini"), "comment=mutated\r\nchannels=1024\r\n");
  for (const auto& r : readers) {
    int accepted = 0;
    for (std::uint32_t seed = 1; seed <= kCopies; ++seed) {
      // Both shared records are reset before every copy, so counts left by an earlier copy cannot
      // decide the zero check past channel_count.
      imported_channels = ImportedChannels{};
      series_files = SeriesFiles{};
      // The task name is "a", the base name of every file written here.
      series_files.task_names(1) = "a";
      write_bytes(dir.file(r.name), damaged(r.good, seed));
      const int result = r.read(dir.file(r.name));
      accepted += result == 1;
      expect_channels_within_capacity(result, seed);
    }
    // The copies reach both outcomes.
    EXPECT_GT(accepted, 0) << r.name;
    // Without an accepted copy the capacity checks would never run, and without a refused one no
    // damage would have reached a refusal.
    EXPECT_LT(accepted, kCopies) << r.name;
  }
  // The companion file damaged as well.
  for (std::uint32_t seed = 1; seed <= kCopies; ++seed) {
    // Here only a.ini is damaged, while a.ms1 is rewritten intact each time; series_files is not
    // reset, so it keeps the task name "a" from the loop above.
    imported_channels = ImportedChannels{};
    write_bytes(dir.file("a.ini"), damaged("comment=mutated\r\nchannels=1024\r\n", seed));
    write_bytes(dir.file("a.ms1"), ms);
    expect_channels_within_capacity(read_ms_file(dir.file("a.ms1")), seed);
  }
}

TEST_F(ReaderMutation, TextReaders) {
  // These are valid text images of 64 points. The dat image has a header (N = 64 and a title), the
  // marker " 1" and "channel count" records; txt has counts only; wis puts the <wis> and comment
  // lines before the counts. Counts run from 1000 to 1008 (j % 9).
  std::string dat = " 64 title\r\n 1\r\n", txt, wis = "<wis>\r\n<comment>Fe</comment>\r\n";
  // Each exp record carries the point number, x = j.5, the count and weight 1, and the file ends
  // with two " 0" records.
  std::string exp = " 64 title\r\n 1\r\n";
  for (int j = 1; j <= 64; ++j) {
    const std::string count = std::to_string(1000 + j % 9);
    dat += " " + std::to_string(j) + " " + count + "\r\n";
    exp += " " + std::to_string(j) + " " + std::to_string(j) + ".5000000 " + count + " 1\r\n";
    txt += count + "\r\n";
    wis += count + "\r\n";
  }
  exp += " 0\r\n 0\r\n";
  const struct { const char* name; const std::string& good; } files[] = {
      {"a.dat", dat}, {"a.txt", txt}, {"a.wis", wis}, {"a.ws5", wis}};
  for (const auto& f : files) {
    int accepted = 0;
    for (std::uint32_t seed = 1; seed <= kCopies; ++seed) {
      TitleText title;
      int n = -1;
      Array1<float, kMaxRawPoints> x, y;
      // Even seeds read in experiment-only mode and odd seeds do not, so both capacities are
      // checked: kMaxRawPoints in that mode and kMaxPoints otherwise.
      state_flags.experiment_only_mode = seed % 2 == 0;
      write_bytes(dir.file(f.name), damaged(f.good, seed));
      // The last argument turns the reversed-scale check on, so a damaged copy can reach the
      // question, which the hook set in SetUp answers Yes.
      const int result = read_data_file_info(1, dir.file(f.name), title, n, x, y, true);
      accepted += result == 1;
      if (result == 1) {
        EXPECT_GE(n, 1) << f.name << seed;
        EXPECT_LE(n, state_flags.experiment_only_mode ? kMaxRawPoints : kMaxPoints) << f.name << seed;
      } else {
        EXPECT_EQ(result, 0);
      }
    }
    EXPECT_GT(accepted, 0) << f.name;
    EXPECT_LT(accepted, kCopies) << f.name;
  }
  state_flags.experiment_only_mode = true;   // no rescaling of the series member
  // A member's kind is chosen by the two data-kind flags, not by its extension; an EXP member has
  // both flags false.
  const struct { const char* name; const std::string& good; bool text, wis; } members[] = {
      {"m.exp", exp, false, false}, {"m.txt", txt, true, false}, {"m.wis", wis, false, true}};
  for (const auto& m : members) {
    for (std::uint32_t seed = 1; seed <= kCopies; ++seed) {
      // A refused read leaves point_count at this 1, so the bounds below only constrain what an
      // accepted read stores.
      fit_control.point_count = 1;
      write_bytes(dir.file(m.name), damaged(m.good, seed));
      // The copy is read as member 2, through that member's data unit, which is opened here and
      // closed after the read.
      ASSERT_EQ(unit(data_unit(2)).open(dir.file(m.name), FileStatus::Old, FileAction::Read), kIoOk);
      state_flags.data_kind_text = m.text;
      state_flags.data_kind_wis = m.wis;
      read_spectrum_data(2);
      unit(data_unit(2)).close();
      EXPECT_GE(fit_control.point_count, 1) << m.name << seed;
      EXPECT_LE(fit_control.point_count, kMaxPoints) << m.name << seed;
      EXPECT_TRUE(run_state.read_status >= 0 && run_state.read_status <= 4);
    }
  }
}

}  // namespace
}  // namespace pelmar
