// Block sizes, test windows, the missing-point question and the reversed marking of a task.
#include "spectra/channel_checks.h"

#include <gtest/gtest.h>

#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using testing_support::ScriptedBoxes;

// Each pair is a channel count and the block size expected for it, placed on both sides of every
// step: 249 gives 0 and 250 gives 64, 499 gives 64 and 500 gives 128, 999 gives 128 and 1000 gives
// 256, 1999 gives 256 and 2000 gives 512. 2048 still gives 512.
TEST(ChannelChecks, BlockSizeByChannelCount) {
  const struct { int n, f; } cases[] = {{1, 0},     {249, 0},    {250, 64},   {499, 64},
                                        {500, 128}, {999, 128},  {1000, 256}, {1999, 256},
                                        {2000, 512}, {2048, 512}};
  for (const auto& c : cases) EXPECT_EQ(block_size(c.n), c.f) << c.n;
}

// For N = 1024 the windows are 192-320 and 704-832 (h = f div 4) or 188-324 and 700-836
// (h = f div 4 + 4): one count just inside and one just outside each edge.
TEST(ChannelChecks, TestWindowsOfBothHalfWidths) {
  // The second argument of start is the extra half-width: 0 for the first row and 4 for the
  // second. Every window edge gets one count just inside it and one just outside.
  const struct { int extra, a_first, a_last, b_first, b_last; } cases[] = {
      {0, 192, 320, 704, 832}, {4, 188, 324, 700, 836}};
  for (const auto& c : cases) {
    ChannelSums s;
    s.start(1024, c.extra);
    // Counts of 1 in the first window and 10 in the second keep the two sums apart. Only the two
    // inside channels of each group may count, so a = 2 and b = 20 prove that both edges are
    // inclusive.
    for (int i : {c.a_first - 1, c.a_first, c.a_last, c.a_last + 1}) s.add(i, 1);
    for (int i : {c.b_first - 1, c.b_first, c.b_last, c.b_last + 1}) s.add(i, 10);
    EXPECT_EQ(s.a, 2.0) << c.extra;
    EXPECT_EQ(s.b, 20.0) << c.extra;
    EXPECT_EQ(s.e, 0.0) << "N = 4f keeps no end sum";
  }
}

// For N = 1023, f is 256, so N is one short of 4f. Channel i holds count i, so e comes out as a
// sum of channel numbers. The expected value shows that it covers the first five and the last five
// channels: 15 + 5105 = 5120.
TEST(ChannelChecks, EndSumOnlyWhenOneChannelShort) {
  ChannelSums s;
  s.start(1023, 0);
  for (int i = 1; i <= 1023; ++i) s.add(i, i);
  // 1+2+3+4+5 + 1019+1020+1021+1022+1023
  EXPECT_EQ(s.e, 15.0 + 5105.0);
}

// The question comes up for 255, 511, 1023 and 2047 channels, each one short of a multiple of four
// blocks. It does not come up for 254, 249, 1000 or 1024. Answering No must return false and leave
// the channel count as it was.
TEST(ChannelChecks, MissingPointAskedOnlyForOneChannelShort) {
  const struct { int n; bool asked; } cases[] = {{255, true},  {511, true},   {1023, true},
                                                 {2047, true}, {1000, false}, {1024, false},
                                                 {254, false}, {249, false}};
  for (const auto& c : cases) {
    // A box is expected only in the asked cases. In the others the script holds no expectation, so
    // any box shown would fail the test.
    ScriptedBoxes boxes;
    if (c.asked) boxes.expect("Question", "Append the missing point?", platform::kIdNo);
    ChannelSums s;
    s.start(c.n, 0);
    ImportedChannels ch;
    ch.channel_count = static_cast<std::int16_t>(c.n);
    EXPECT_FALSE(offer_missing_point(s, ch));
    EXPECT_EQ(ch.channel_count, c.n);
    if (c.asked) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].buttons, platform::kYesNo);
      EXPECT_EQ(boxes.shown()[0].icon, platform::kIconQuestion);
    }
  }
}

// The question is asked only when the first window sum a is strictly greater than b; a tie does
// not ask. Answering No must return false and leave the task name without an added "r".
TEST(ChannelChecks, ReversedQuestionOnlyWhenFirstWindowHeavier) {
  const struct { double a, b; bool asked; } cases[] = {
      {5.0, 4.0, true}, {4.0, 4.0, false}, {3.0, 4.0, false}};
  for (const auto& c : cases) {
    ScriptedBoxes boxes;
    if (c.asked)
      boxes.expect("Attention!",
                   "Spectrum has probably reversed velocity scale orientation!\n\n"
                   "Do you agree to be marked as 'reversed'?",
                   platform::kIdNo);
    SeriesFiles files;
    files.task_names(1) = "probe";
    ChannelSums s;
    s.start(1024, 0);
    s.a = c.a;
    s.b = c.b;
    EXPECT_FALSE(offer_reversed_marking(s, files));
    EXPECT_EQ(files.task_names(1).view(), "probe");
    if (c.asked) {
      EXPECT_EQ(boxes.shown()[0].icon, platform::kIconWarning);
    }
  }
  // Below 250 channels there are no windows: nothing is asked.
  ScriptedBoxes none;
  SeriesFiles files;
  ChannelSums s;
  // 200 channels gives block size 0, as the first test shows, so there are no windows. The
  // question is not asked even though a is greater than b.
  s.start(200, 0);
  s.a = 1.0;
  EXPECT_FALSE(offer_reversed_marking(s, files));
}

// The "r" goes in before the last dot of the file name, and the extension is replaced by the
// suffix's own. A name with no extension gets the whole suffix appended. A dot in a folder name is
// not taken as an extension. A name that already ends in r, in either case, comes back unchanged,
// extension included.
TEST(ChannelChecks, ReversedFileNames) {
  const struct { const char* in; const char* suffix; const char* out; } cases[] = {
      {"x/probe.exp", "r.exp", "x/prober.exp"},
      {"x/prober.exp", "r.exp", "x/prober.exp"},
      {"x/PROBER.EXP", "r.exp", "x/PROBER.EXP"},
      {"x/probe.txt", "r.dat", "x/prober.dat"},
      {"x/probe", "r.exp", "x/prober.exp"},
      {"x.d/probe", "r.exp", "x.d/prober.exp"},
      {"c:\\data.1\\probe", "r.exp", "c:\\data.1\\prober.exp"},
      {"a.b.exp", "r.exp", "a.br.exp"},
  };
  for (const auto& c : cases) EXPECT_EQ(reversed_file_name(c.in, c.suffix), c.out) << c.in;
}

// A second call must not add a second "r". With the last argument true, the last text file is
// renamed as well, and it takes the .dat extension.
TEST(ChannelChecks, MarkingRenamesTaskAndFilesOnce) {
  SeriesFiles files;
  files.task_names(1) = "probe";
  files.data_files(1) = "x/probe.exp";
  files.last_text_file = "x/probe.txt";
  mark_task_reversed(files, 1, true);
  EXPECT_EQ(files.task_names(1).view(), "prober");
  EXPECT_EQ(files.data_files(1).view(), "x/prober.exp");
  EXPECT_EQ(files.last_text_file.view(), "x/prober.dat");
  mark_task_reversed(files, 1, true);
  EXPECT_EQ(files.task_names(1).view(), "prober");
  EXPECT_EQ(files.data_files(1).view(), "x/prober.exp");
  EXPECT_EQ(files.last_text_file.view(), "x/prober.dat");

  // A name that already ends in "r" keeps it; empty names stay empty; the text file is left alone
  // when not asked for.
  SeriesFiles copper;
  copper.task_names(3) = "copper";
  copper.last_text_file = "x/copper2.txt";
  mark_task_reversed(copper, 3, false);
  EXPECT_EQ(copper.task_names(3).view(), "copper");
  EXPECT_TRUE(copper.data_files(3).empty());
  EXPECT_EQ(copper.last_text_file.view(), "x/copper2.txt");
}

// Answering Yes appends point 512 and sets its count to the mean of the ten end channels. Here
// that is -1234 / 10 = -123.4, stored as -123.
TEST(ChannelChecks, YesToMissingPointAppendsTruncatedMean) {
  ScriptedBoxes boxes;
  boxes.expect("Question", "Append the missing point?", platform::kIdYes);
  ChannelSums s;
  s.start(511, 0);
  ImportedChannels ch;
  ch.channel_count = 511;
  s.e = -1234.0;   // the mean -123.4 is truncated toward zero
  EXPECT_TRUE(offer_missing_point(s, ch));
  EXPECT_EQ(ch.channel_count, 512);
  EXPECT_EQ(ch.counts(512), -123);
}

}  // namespace
}  // namespace pelmar
