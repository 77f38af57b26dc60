// The experimental-data file: the three writers byte for byte against hand-written files, and the
// reader on free and fixed forms and on broken input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/state_records.h"
#include "spectra/exp_file.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// PELMAR_FIXTURES is a compile-time definition naming the folder of hand-written files. The files
// for this reader sit in its exp subfolder.
std::string fixture(const char* name) { return std::string(PELMAR_FIXTURES) + "/exp/" + name; }

// Runs a writer on a new file and returns the bytes written.
template <typename Writer>
std::string written_bytes(const TempDir& dir, Writer writer) {
  // Every call writes out.exp in the same folder, opened with Replace, so each call overwrites the
  // last. The unit is closed before the bytes are read back so that everything written is on disk.
  RecordFile unit;
  const std::string path = dir.file("out.exp");
  EXPECT_EQ(unit.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  writer(unit);
  unit.close();
  return read_bytes(path);
}

TEST(ExpWriters, WeightedFileMatchesHandWrittenBytes) {
  TempDir dir;
  const float x[] = {-10.0f, 0.0f, 9.5f, 100.0f};
  const float y[] = {1.0f, 12.5f, 123.4f, 1000.0f};
  const float w[] = {0.49f, 0.5f, 1.0f, 2.6f};
  const std::string bytes = written_bytes(dir, [&](RecordFile& u) {
    write_exp_weighted(u, TitleText("alpha-Fe 295 K"), 4, x, y, w);
  });
  EXPECT_EQ(bytes, read_bytes(fixture("weighted.exp")));
}

TEST(ExpWriters, XyFileUsesTheVelocityRuleAndSevenDecimals) {
  TempDir dir;
  const float x[] = {-12.34567f, -1.234567f, 1.234567f, 12.34567f};
  const float y[] = {0.9876543f, 1.0f, 9.9999f, 10.0f};
  const std::string bytes =
      written_bytes(dir, [&](RecordFile& u) { write_exp_xy(u, TitleText("relative"), 4, x, y); });
  EXPECT_EQ(bytes, read_bytes(fixture("xy.exp")));
}

// The expected bytes of this fixture check two things. The title of exactly 64 characters is not
// cut, and the counts 1234.9 and -0.7 are written truncated, as 1234 and 0.
TEST(ExpWriters, CountsAreTruncatedTowardZeroAndA64CharacterTitleIsKept) {
  TempDir dir;
  const std::string title64 = "0123456789012345678901234567890123456789012345678901234567890123";
  const float x[] = {1.0f, 2.0f, 3.0f};
  const float y[] = {1234.9f, -0.7f, 0.0f};
  const std::string bytes =
      written_bytes(dir, [&](RecordFile& u) { write_exp_counts(u, TitleText(title64), 3, x, y); });
  EXPECT_EQ(bytes, read_bytes(fixture("counts64.exp")));

  // Columns 5 and 6 of this header are filled, so it reads in fixed form: the title from column 4.
  TitleText title;
  int n = 0;
  std::vector<float> rx(16), ry(16);
  // A capacity of 16 is more than the 3 points in the file, so the count read is not limited by
  // it.
  ASSERT_EQ(read_exp_file(fixture("counts64.exp"), title, n, rx.data(), ry.data(), 16), 1);
  EXPECT_EQ(title.view(), title64);
  EXPECT_EQ(n, 3);
}

// The expected bytes show four CR LF records. The header holds the point count with a blank on
// each side and an empty title, then come the record " 1", one data record " 1 5 5", and the end
// record " 0". exp_second_end_record gives " 0" for a zero time and otherwise appends the value
// with three decimals.
TEST(ExpWriters, EmptyTitleGivesBlankNBlankAndTheSecondEndRecord) {
  TempDir dir;
  const float v[] = {5.0f};
  const std::string bytes =
      written_bytes(dir, [&](RecordFile& u) { write_exp_counts(u, TitleText(), 1, v, v); });
  EXPECT_EQ(bytes, " 1 \r\n 1\r\n 1 5 5\r\n 0\r\n");
  EXPECT_EQ(exp_second_end_record(0.0), " 0");
  EXPECT_EQ(exp_second_end_record(3600.25), " 0 3600.250");
}

// Spectra of 100 points and more always have free-form headers; each writer's file reads back to
// its values within the decimals written.
TEST(ExpReader, ReadsBackWhatEachWriterWrote) {
  constexpr int kN = 128;
  std::vector<float> x(kN), rel(kN), counts(kN), w(kN, 1.0f);
  for (int i = 0; i < kN; ++i) {
    // x runs from -10.24 in steps of 0.16, up to 10.08 at i = 127.
    x[i] = -10.24f + 0.16f * static_cast<float>(i);
    rel[i] = 1.0f - 0.003f * static_cast<float>(i % 7);
    counts[i] = 1000000.0f + 37.0f * static_cast<float>(i);
  }
  counts[4] = 0.0f;   // a channel with no counts
  const std::string title = "alpha-Fe 295 K";
  TempDir dir;
  struct Written { const char* name; std::string bytes; const std::vector<float>* y; float x_tol; };
  const Written files[] = {
      {"counts", written_bytes(dir, [&](RecordFile& u) {
         // The counts writer is given the counts as both its x and its y. That is why, for this
         // file, both read columns are compared with the counts, within 0.5.
         write_exp_counts(u, TitleText(title), kN, counts.data(), counts.data()); }), &counts, 0.5f},
      {"xy", written_bytes(dir, [&](RecordFile& u) {
         write_exp_xy(u, TitleText(title), kN, x.data(), rel.data()); }), &rel, 1e-5f},
      {"weighted", written_bytes(dir, [&](RecordFile& u) {
         write_exp_weighted(u, TitleText(title), kN, x.data(), rel.data(), w.data()); }), &rel, 1e-5f},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.file(std::string(f.name) + ".exp");
    // written_bytes reuses out.exp, so each writer's bytes are written again under their own name
    // before they are read.
    write_bytes(path, f.bytes);
    TitleText read_title;
    int n = 0;
    // The buffers are prefilled with -1, so a slot the reader never wrote cannot pass for an
    // expected value.
    std::vector<float> rx(kMaxRawPoints, -1.0f), ry(kMaxRawPoints, -1.0f);
    ASSERT_EQ(read_exp_file(path, read_title, n, rx.data(), ry.data(), kMaxRawPoints), 1);
    EXPECT_EQ(read_title.view(), title);
    ASSERT_EQ(n, kN);
    const bool counts_file = f.y == &counts;
    for (int i = 0; i < kN; ++i) {
      EXPECT_NEAR(rx[i], counts_file ? counts[i] : x[i], f.x_tol) << i;
      EXPECT_NEAR(ry[i], (*f.y)[i], counts_file ? 0.5f : 1e-6f) << i;
    }
    EXPECT_EQ(ry[4], (*f.y)[4]);   // a zero count reads back as 0, not as the channel number
    // read_exp_file sets the shared flag from the scale it found: velocity for the xy and weighted
    // files, channels for the counts file.
    EXPECT_EQ(state_flags.velocity_calibrated, !counts_file);
  }
}

// n is the expected count, and -7 in it means unchanged, since the test presets n to -7. velocity
// is the expected scale; points holds the expected values of slots 1 onward in x and y.
struct ReadCase {
  const char* name;
  std::string bytes;
  int result;
  int n;
  std::string title;
  std::vector<std::pair<float, float>> points;   // expected (x, y) of points 1..
  bool velocity;
};

TEST(ExpReader, FreeAndFixedFormsAndBrokenRecords) {
  // The fixed form takes N from columns 1 to 3 and the title from column 4 on, which gives 102 and
  // "4title" for "1024title". Point 0 stops reading, so the later record for point 2 leaves that
  // slot at 0. Numbers outside 1..N, text, and 1e39, which exceeds the float range, are skipped. A
  // count of 9999 is above the capacity of 200 and fails the read.
  const ReadCase cases[] = {
      {"channel spectrum of two-number records", " 3 a b\r\n 1\r\n 1 100\r\n 2 200\r\n 3 300\r\n 0\r\n",
       1, 3, "a b", {{1, 100}, {2, 200}, {3, 300}}, false},
      {"velocity scale", " 2 v\n 1\n 1 -12.5 1.0\n 2 12.5 0.98\n 0\n", 1, 2, "v",
       {{-12.5f, 1.0f}, {12.5f, 0.98f}}, true},
      {"first x of 1 is the channel scale", " 1 c\n 1\n 1 1.0 7\n 0\n", 1, 1, "c", {{1, 7}}, false},
      {"no end record", " 2 t\n 1\n 1 -1 5\n 2 1 6", 1, 2, "t", {{-1, 5}, {1, 6}}, true},
      {"reading stops at point number 0", " 2 t\n 1\n 1 -1 5\n 0\n 2 1 6\n", 1, 2, "t",
       {{-1, 5}, {0, 0}}, true},
      {"point numbers outside 1..N and bad records are skipped",
       " 2 t\n 1\n 9 1 1\n -3 1 1\n x y z\n 1 -2 3.5\n 2 4 abc\n 2 4 8\n 1 1e39 2\n 0\n", 1, 2, "t",
       {{-2, 3.5f}, {4, 8}}, true},
      {"four digits in column 1 are the fixed form",
       "1024title\n  1  -4.0     2.0\n", 1, 102, "4title", {{-4, 2}}, true},
      {"two-digit N with the title at once is fixed",
       " 64 Title\n  1   -1.5    10.0\n  2    1.5    20.0\n", 1, 64, " Title", {{-1.5f, 10}, {1.5f, 20}},
       true},
      {"fixed form record with blank y is a two-number record",
       " 64 Tt\n  2    7.0\n  0\n", 1, 64, " Tt", {{0, 0}, {2, 7}}, false},
      {"trailing blanks of the title are dropped", " 1 a name   \n 1 -1 2\n", 1, 1, "a name", {{-1, 2}},
       true},
      {"empty file", "", 0, -7, "", {}, false},
      {"point count beyond the capacity", " 9999 big\n 1\n 1 1 1\n", 0, -7, "", {}, false},
      {"point count not a number", " abc def\n", 0, -7, "", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("in.exp");
    write_bytes(path, c.bytes);
    // The title and n are preset so that a failed read can be seen to leave both untouched.
    TitleText title("unchanged");
    int n = -7;
    std::vector<float> x(200, 0.0f), y(200, 0.0f);
    // The shared flag is preset to the opposite of the expected scale, so a pass shows that
    // read_exp_file really set it.
    state_flags.velocity_calibrated = !c.velocity;
    // The reader returns the scale and leaves the shared flag alone; read_exp_file sets it.
    {
      TitleText alone_title;
      int alone_n = 0;
      std::vector<float> alone_x(200), alone_y(200);
      const ExpFileRead alone = read_exp(path, alone_title, alone_n, alone_x.data(), alone_y.data(), 200);
      EXPECT_EQ(alone.result, c.result);
      if (c.result == 1) {
        EXPECT_EQ(alone.velocity_calibrated, c.velocity);
      }
      EXPECT_EQ(state_flags.velocity_calibrated, !c.velocity);
    }
    // The same file is read a second time, now through read_exp_file, which also fills the
    // caller's title and n.
    ASSERT_EQ(read_exp_file(path, title, n, x.data(), y.data(), 200), c.result);
    EXPECT_EQ(n, c.n);
    if (c.result == 0) {
      EXPECT_EQ(title.view(), "unchanged");
      continue;
    }
    EXPECT_EQ(title.view(), c.title);
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_FLOAT_EQ(x[i], c.points[i].first) << "point " << i + 1;
      EXPECT_FLOAT_EQ(y[i], c.points[i].second) << "point " << i + 1;
    }
    EXPECT_EQ(state_flags.velocity_calibrated, c.velocity);
  }
}

TEST(ExpReader, MissingFileGivesZeroWithoutMessage) {
  TitleText title;
  int n = 5;
  float x[1], y[1];
  EXPECT_EQ(read_exp_file("/nonexistent/pelmar/a.exp", title, n, x, y, 1), 0);
  EXPECT_EQ(n, 5);
}

// The cases show that a blank followed by a point count of 100 or more is the free form. A
// two-digit count, or a header with no leading blank, is the fixed form.
TEST(ExpHeader, FormIsTold) {
  EXPECT_TRUE(exp_header_is_free_form(" 512 alpha"));
  EXPECT_TRUE(exp_header_is_free_form(" 2048 alpha"));
  EXPECT_TRUE(exp_header_is_free_form(" 100 x"));
  EXPECT_FALSE(exp_header_is_free_form("1024title"));
  EXPECT_FALSE(exp_header_is_free_form(" 64 Title"));
}

}  // namespace

namespace {

TEST(ExpReader, HostileBytesNeverWritePastTheCapacity) {
  using namespace pelmar;
  // The same linear congruential step as random_bytes, kept local so that the seed carries over
  // from round to round.
  std::uint32_t seed = 12345;
  auto next = [&] { seed = seed * 1664525u + 1013904223u; return seed >> 24; };
  const std::string alphabet = " 0123456789.-+eE,\t\r\n*/x";
  // Even rounds draw from number characters, separators and line ends, which easily form records
  // that look valid. Odd rounds use raw bytes. Each body is up to 255 × 8 = 2040 bytes long.
  for (int round = 0; round < 200; ++round) {
    testing_support::TempDir dir;
    std::string bytes = " 4 hostile\r\n";
    const int length = static_cast<int>(next()) * 8;
    for (int i = 0; i < length; ++i)
      bytes += (round % 2) ? static_cast<char>(next()) : alphabet[next() % alphabet.size()];
    const std::string path = dir.file("h.exp");
    testing_support::write_bytes(path, bytes);
    TitleText title;
    int n = 0;
    std::vector<float> x(4, 0.0f), y(4, 0.0f);   // exactly the capacity: ASan sees any overrun
    // Whatever follows the header, the read must succeed with the declared 4 points.
    EXPECT_EQ(read_exp_file(path, title, n, x.data(), y.data(), 4), 1);
    EXPECT_EQ(n, 4);
  }
}

}  // namespace
