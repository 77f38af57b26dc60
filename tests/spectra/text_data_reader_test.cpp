// Text spectrometer files for import: ".dat" in its three forms, TXT, WIS and WS5, the title
// rules, the capacities, the reversed-scale question and broken files.
#include "spectra/text_data_reader.h"

#include <gtest/gtest.h>

#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "spectra/binary_fixtures.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;

// lines(3, 5, 2) gives "5", "7" and "9", one per record; a step of 0 repeats the first value.
std::string lines(int count, int first, int step) {   // one count per record
  std::string s;
  for (int j = 0; j < count; ++j) s += std::to_string(first + j * step) + "\r\n";
  return s;
}

class TextDataReader : public testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    // Every field is preset to a value that a read must change, or must leave alone when it
    // refuses: measuring time 7, calibration on, title "caller title", n = -1, and all x and y at
    // 99, so that cleared entries show as 0.
    reset_shared_records();
    series_files.task_names(1) = "probe";
    // The data file path ends in the task name; the reversed-scale test expects both to be renamed
    // together.
    series_files.data_files(1) = "x/probe.exp";
    state_flags.experiment_only_mode = false;
    shell.measuring_time = 7.0;
    state_flags.calibration_spectrum = true;
    title = "caller title";
    n = -1;
    for (int j = 1; j <= kMaxRawPoints; ++j) x(j) = y(j) = 99.0f;
  }
  int read(const std::string& name, const std::string& text, bool reversed_check = false) {
    write_bytes(dir.file(name), text);
    // This always reads member 1; the last argument switches the reversed-scale check.
    return read_data_file_info(1, dir.file(name), title, n, x, y, reversed_check);
  }
  TempDir dir;
  TitleText title;
  int n = 0;
  Array1<float, kMaxRawPoints> x, y;
};

TEST_F(TextDataReader, TxtWithDecimalCommaEndsAtZero) {
  ScriptedBoxes boxes;
  // The file keeps its upper-case name; the title comes from its lower-case copy.
  ASSERT_EQ(read("Probe.TXT", "100\r\n  120,5\r\n\t7<x/>\r\n0\r\n130\r\n"), 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(y(1), 100.0f);
  EXPECT_EQ(y(2), 120.5f);
  EXPECT_EQ(y(3), 7.0f);
  EXPECT_EQ(x(3), 3.0f);
  EXPECT_EQ(y(4), 0.0f) << "entries after the count are cleared";
  EXPECT_EQ(x(4), 0.0f);
  EXPECT_EQ(title.view(), "probe");
  // A TXT file is not a calibration spectrum: the preset flag and the measuring time of 7 are both
  // cleared.
  EXPECT_FALSE(state_flags.calibration_spectrum);
  EXPECT_EQ(shell.measuring_time, 0.0);
}

TEST_F(TextDataReader, TxtEndsAtARecordThatIsNoNumber) {
  ASSERT_EQ(read("a.txt", "5\r\n6\r\nend\r\n7\r\n"), 1);
  EXPECT_EQ(n, 2);
}

TEST_F(TextDataReader, WisPointCountIsAPowerOfTwo) {
  // Counts of 1030, 512 and 40 give 1024, 512 and 32 points, each a power of two not above the
  // count; 20 counts stay 20.
  const struct { int counts, n; } cases[] = {{1030, 1024}, {512, 512}, {40, 32}, {20, 20}};
  for (const auto& c : cases) {
    SetUp();
    ScriptedBoxes boxes;   // increasing counts: the second window is heavier, nothing asked
    ASSERT_EQ(read("m.wis", "<wis>\r\n<comment>Fe FOIL 295K</comment>\r\n" + lines(c.counts, 1, 1),
                   true), 1);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(y(c.n), static_cast<float>(c.n));
    EXPECT_EQ(y(c.n + 1), 0.0f) << "counts past the point count are not kept";
    EXPECT_EQ(title.view(), "fe foil 295k");
  }
}

TEST_F(TextDataReader, Ws5XmlAndCountsOnlyForms) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\r\n<wissoft>\r\n<comment>Sample A</comment>\r\n"
      "<data channels=\"40\">\r\n" + lines(39, 101, 1) + "140</data>\r\n</wissoft>\r\n";
  // The file holds 40 counts, 101..140, matching its channels attribute; 32 points are kept, the
  // last being 132.
  ASSERT_EQ(read("s.ws5", xml), 1);
  EXPECT_EQ(n, 32);
  EXPECT_EQ(y(1), 101.0f);
  EXPECT_EQ(y(32), 132.0f);
  EXPECT_EQ(title.view(), "sample a");

  SetUp();
  // Seventy counts, 5, 7, ..., 143, come without any header: 64 points are kept, the last being 5
  // + 63 * 2 = 131, and the title is the file name without its extension.
  ASSERT_EQ(read("counts.ws5", lines(70, 5, 2)), 1);
  EXPECT_EQ(n, 64);
  EXPECT_EQ(y(64), 131.0f);
  EXPECT_EQ(title.view(), "counts");

  // A comment of one character is no comment; the title is the file name.
  SetUp();
  ASSERT_EQ(read("short.wis", "<comment>x</comment>\r\n" + lines(32, 1, 1)), 1);
  EXPECT_EQ(title.view(), "short");
}

TEST_F(TextDataReader, DatHeaderForm) {
  // The junk line before the header is skipped. "3 -2 12" gives x = -2, while a two-number record
  // takes its point number as x. The 0 record ends the read, so "5 99" is ignored, and the header
  // title keeps its case.
  ASSERT_EQ(read("h.dat", "junk line\r\n 4 Fe foil 295K\r\n 1\r\n 1 10\r\n 2 11\r\n 3 -2 12\r\n"
                          " 4 13\r\n 0\r\n 5 99\r\n"), 1);
  EXPECT_EQ(n, 4);
  const float ex[] = {1, 2, -2, 4}, ey[] = {10, 11, 12, 13};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(x(j), ex[j - 1]) << j;
    EXPECT_EQ(y(j), ey[j - 1]) << j;
  }
  EXPECT_EQ(title.view(), "Fe foil 295K");
  EXPECT_FALSE(state_flags.calibration_spectrum);
}

TEST_F(TextDataReader, DatHeaderOfTheCountAloneKeepsTheTitle) {
  // A header holding only the count supplies no title, so the caller's title stays.
  ASSERT_EQ(read("h.dat", "2\r\n1 5\r\n2 6\r\n"), 1);
  EXPECT_EQ(title.view(), "caller title");
  EXPECT_EQ(n, 2);
}

TEST_F(TextDataReader, DatLaserCalibrationForm) {
  // The second record holds the measuring time with its unit, the next two records are skipped,
  // and the counts follow one per record. The title comes from the lower-cased file name, not from
  // the header.
  ASSERT_EQ(read("Laser1.dat", " 3 laser run\r\n 86400.5 s\r\n skipped\r\n skipped too\r\n"
                               "500\r\n400\r\n450\r\n"), 1);
  EXPECT_TRUE(state_flags.calibration_spectrum);
  EXPECT_DOUBLE_EQ(shell.measuring_time, 86400.5);
  EXPECT_EQ(title.view(), "laser1");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(y(2), 400.0f);
  EXPECT_EQ(x(3), 3.0f);
}

TEST_F(TextDataReader, DatBlockForm) {
  std::string text;
  // 128 rows, each a start address and eight counts, make 1024 points, and each count equals its
  // channel.
  for (int r = 0; r < 128; ++r) {
    text += std::to_string(r * 8);
    for (int j = 1; j <= 8; ++j) text += " " + std::to_string(r * 8 + j);
    text += "\r\n";
    if (r == 5) text += "garbage 1 2\r\n";   // not an address and 8 counts: skipped
  }
  ASSERT_EQ(read("Block.dat", text), 1);
  EXPECT_EQ(n, 1024);
  EXPECT_EQ(y(1), 1.0f);
  EXPECT_EQ(y(1024), 1024.0f);
  EXPECT_EQ(x(1024), 1024.0f);
  EXPECT_EQ(title.view(), "block");
}

TEST_F(TextDataReader, RefusedDatFiles) {
  // Every case must return 0 and leave both n and the caller's title untouched.
  const char* cases[] = {
      "",                                // no header
      "no count here\r\nnor here\r\n",
      "100000 huge\r\n1 5\r\n",          // above the capacity
      "2049 one too many\r\n",
      "-3 negative\r\n",
      "3 t\r\n1 5\r\n4 6\r\n",           // point number above N
      "3 t\r\n-1 5\r\n",                 // point number below 0
      "3 t\r\n2 abc\r\n",                // a count that is no number
      "3 t\r\n2.5 s\r\n\r\n\r\nxyz\r\n",   // a calibration count that is no number
      "3 t\r\n0.0 s\r\n",                // a measuring time of 0
  };
  for (const char* text : cases) {
    SetUp();
    ScriptedBoxes none;
    EXPECT_EQ(read("bad.dat", text), 0) << text;
    EXPECT_EQ(n, -1);
    EXPECT_EQ(title.view(), "caller title");
  }
  ScriptedBoxes none;
  // A file that does not exist is refused as well.
  EXPECT_EQ(read_data_file_info(1, dir.file("absent.txt"), title, n, x, y, true), 0);
}

TEST_F(TextDataReader, CapacityDependsOnExperimentOnlyMode) {
  const struct { bool experiment_only; int n; } cases[] = {{false, 2048}, {true, 4096}};
  for (const auto& c : cases) {
    SetUp();
    state_flags.experiment_only_mode = c.experiment_only;
    // 5000 equal counts are cut to the capacity: 2048 normally and 4096 in experiment-only mode. A
    // .dat header at the capacity is accepted even with no points, and one above it is refused.
    ASSERT_EQ(read("long.txt", lines(5000, 1, 0)), 1);
    EXPECT_EQ(n, c.n);
    ASSERT_EQ(read("long.dat", std::to_string(c.n) + " t\r\n"), 1);
    ASSERT_EQ(read("long.dat", std::to_string(c.n + 1) + " t\r\n"), 0);
  }
}

// 64 counts: f = 16, h = 4, windows 12-20 and 44-52.  A dip in the second window asks.
TEST_F(TextDataReader, ReversedScaleQuestion) {
  std::string text, dat = "64 t\r\n";
  for (int j = 1; j <= 64; ++j) {
    text += (j == 48 ? "50" : "100") + std::string("\r\n");
    dat += std::to_string(j) + (j == 48 ? " 50" : " 100") + "\r\n";
  }
  {
    ScriptedBoxes boxes;
    // The dip at count 48 lies in the second window. Answering Yes appends "r" to the task name
    // and to the data file's base name.
    boxes.expect("Attention!", "reversed velocity scale", platform::kIdYes);
    ASSERT_EQ(read("probe.txt", text, true), 1);
    EXPECT_EQ(series_files.task_names(1).view(), "prober");
    EXPECT_EQ(series_files.data_files(1).view(), "x/prober.exp");
  }
  SetUp();
  {
    ScriptedBoxes none;
    // No question is asked when the check is off, for a name already ending in R, or for a .dat
    // file, so the task name stays "probe".
    ASSERT_EQ(read("probe.txt", text, false), 1);
    ASSERT_EQ(read("probeR.txt", text, true), 1);
    ASSERT_EQ(read("probe.dat", dat, true), 1);
    EXPECT_EQ(series_files.task_names(1).view(), "probe");
  }
}

TEST_F(TextDataReader, EmissionFlag) {
  // Ten counts of 100 followed by ten of 200 give 1000 / 10 = 100, below the middle (100 + 200) /
  // 2 = 150, which is emission; reversed, 200 is above 150.
  const struct { std::string counts; bool emission; } cases[] = {
      {lines(10, 100, 0) + lines(10, 200, 0), true},    // baseline low: peaks upward
      {lines(10, 200, 0) + lines(10, 100, 0), false},   // baseline high: absorption dips
      {"3\r\n", true},   // the sum is divided by 10 also for one count: 0.3 < 3
  };
  for (const auto& c : cases) {
    SetUp();
    ASSERT_EQ(read("e.txt", c.counts), 1);
    EXPECT_EQ(state_flags.emission_spectrum, c.emission) << c.counts;
  }
}

TEST_F(TextDataReader, HostileTextsStayWithinCapacity) {
  // The cases are random bytes, a 100000-digit number, a value beyond float range, nan and an
  // oversized comment, each read under three extensions. Refusal is allowed, but an accepted read
  // must keep n within 1..kMaxPoints.
  const std::string cases[] = {
      random_bytes(5000, 1), random_bytes(100, 2), std::string(100000, '9') + "\r\n",
      "1e39\r\n5\r\n", "nan\r\n", "<comment>" + std::string(1000, 'c') + "</comment>\r\n5\r\n"};
  for (const auto& text : cases) {
    for (const char* name : {"r.txt", "r.wis", "r.dat"}) {
      SetUp();
      ScriptedBoxes boxes;
      const int result = read(name, text);
      if (result == 1) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, kMaxPoints);
      }
    }
  }
}

}  // namespace
}  // namespace pelmar
