// pelmar-cli fit on the example tasks: every fit recovers the values that generated its spectra,
// the standard errors of a fit of raw counts and of a series of sixteen, Ctrl-C stops a fit as
// STOP does, a zero-approximation run, refusals and usage errors.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/check_command.h"
#include "cli/fit_command.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "fit/fit_protocol.h"
#include "fit/fit_statistics.h"
#include "fit/stop_tests.h"
#include "platform/hooks.h"
#include "results/physical_quantities.h"
#include "support/file_size_limit.h"
#include "support/sextet_counts.h"
#include "support/temp_dir.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/printed_parameters.h"
#include "support/run_captured.h"
#include "support/count_of.h"
#include "cli/running_series.h"

namespace pelmar {
namespace {

using testing_support::count_of;
using testing_support::endless_series;
using testing_support::example;
using testing_support::folder_files;
using testing_support::Printed;
using testing_support::printed_parameters;
using testing_support::read_bytes;
using testing_support::copy_tasks;
using testing_support::RunningSeries;
using testing_support::TempDir;
using testing_support::write_bytes;

int fit(std::vector<std::string> args, std::string* output = nullptr, std::string* errors = nullptr) {
  return testing_support::run_captured(cli::fit_command, std::move(args), output, errors);
}

std::string first_record(const std::string& path) {
  const std::string bytes = read_bytes(path);
  return bytes.substr(0, bytes.find("\r\n"));
}

// The fit of the tasks stopped as Ctrl-C stops it: the window is repainted after every
// approximation, and the second repaint brings the interrupt, after two approximations.
int fit_stopped_after_two(const std::vector<std::string>& args, std::string* output = nullptr) {
  int repaints = 0;
  platform::hooks().invalidate = [&repaints](const platform::Rect*, bool) {
    if (++repaints == 2) std::raise(SIGINT);
  };
  const int code = fit(args, output);
  platform::hooks().invalidate = [](const platform::Rect*, bool) {};
  return code;
}

std::string record_starting(const std::string& path, const std::string& start) {
  const std::string bytes = read_bytes(path);
  const std::size_t p = bytes.find("\r\n" + start);
  if (p == std::string::npos) return {};
  return bytes.substr(p + 2, bytes.find("\r\n", p + 2) - p - 2);
}

// A quantity of a component (0-based in the order of the results: sextets, doublets, singlets)
// of spectrum k, with the value that generated the spectrum.
struct Expected {
  int k;
  int component;
  const char* quantity;   // IS, QS, H, W (line width), FRACTION, R21, R31
  double truth;
};

struct ExampleFit {
  const char* name;
  std::vector<std::string> tasks;
  std::vector<std::string> options;
  std::vector<Expected> expected;
};

// Lorentzian areas pi h G / 2: the doublet (2 lines, h 0.07, G 0.90) and the singlet (h 0.10,
// G 0.85) of the tin example.
constexpr double kTinDoubletArea = 2 * 0.07 * 0.90;
constexpr double kTinSingletArea = 0.10 * 0.85;
constexpr double kTinDoubletFraction = kTinDoubletArea / (kTinDoubletArea + kTinSingletArea);

// The A and B sextets of the magnetite example: equal line ratios, so the area fraction is the
// ratio of h G (0.06 x 0.30 against 0.10 x 0.36), one third.
constexpr double kMagnetiteAFraction = 0.06 * 0.30 / (0.06 * 0.30 + 0.10 * 0.36);

class ExampleFits : public testing::TestWithParam<ExampleFit> {};

TEST_P(ExampleFits, RecoverTheGeneratingValuesWithinThreeStandardErrors) {
  const ExampleFit& e = GetParam();
  TempDir dir;
  std::vector<std::string> args = copy_tasks(dir, e.tasks);
  args.insert(args.end(), e.options.begin(), e.options.end());
  std::string output;
  ASSERT_EQ(fit(args, &output), cli::kFitDone) << output;
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << output;
  EXPECT_NE(output.find("STOPPED DUE TO"), std::string::npos);

  static PhysicalQuantities q;
  int derived_for = 0;
  for (const Expected& x : e.expected) {
    if (derived_for != x.k) {
      ASSERT_EQ(derive_physical_quantities(fit_control.param_count, x.k, covariance_matrix(x.k), q),
                kQuantitiesDerived);
      derived_for = x.k;
    }
    ASSERT_LT(x.component, q.component_total);
    const ComponentQuantities& c = q.components[static_cast<std::size_t>(x.component)];
    const std::string what = x.quantity;
    Quantity v;
    if (what == "IS") v = c.isomer_shift;
    if (what == "QS") v = c.quadrupole;
    if (what == "H") v = c.hyperfine_induction;
    if (what == "W") v = c.width[0];
    if (what == "FRACTION") v = {true, c.fraction_of_total.value, c.fraction_of_total.delta2};
    if (what == "R21") v = {c.has_ratios, c.ratio_21.value, c.ratio_21.delta2};
    if (what == "R31") v = {c.has_ratios, c.ratio_31.value, c.ratio_31.delta2};
    ASSERT_TRUE(v.present) << what;
    EXPECT_GT(v.error, 0.0f) << what;
    EXPECT_NEAR(v.value, x.truth, 3.0 * v.error) << "spectrum " << x.k << " component " << x.component << " " << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleFits,
    testing::Values(
        ExampleFit{"AlphaIron", {"alpha-fe"}, {},
                   {{1, 0, "H", 33.0}, {1, 0, "IS", 0.0}, {1, 0, "W", 0.28}, {1, 0, "R21", 2.0 / 3.0},
                    {1, 0, "R31", 1.0 / 3.0}}},
        ExampleFit{"AlphaIronInCounts", {"alpha-fe-counts"}, {},
                   {{1, 0, "H", 33.0}, {1, 0, "IS", 0.0}, {1, 0, "W", 0.28}, {1, 0, "R21", 2.0 / 3.0},
                    {1, 0, "R31", 1.0 / 3.0}}},
        ExampleFit{"Doublet", {"snp-doublet"}, {}, {{1, 0, "IS", -0.257}, {1, 0, "QS", 1.70}, {1, 0, "W", 0.25}}},
        ExampleFit{"TinSingletAndDoublet", {"tin-oxides"}, {},
                   {{1, 0, "IS", 2.70}, {1, 0, "QS", 1.40}, {1, 0, "W", 0.90}, {1, 0, "FRACTION", kTinDoubletFraction},
                    {1, 1, "IS", 0.02}, {1, 1, "W", 0.85}, {1, 1, "FRACTION", 1.0 - kTinDoubletFraction}}},
        ExampleFit{"MagnetiteTwoSextets", {"magnetite"}, {},
                   {{1, 0, "H", 49.0}, {1, 0, "IS", 0.27}, {1, 0, "W", 0.30}, {1, 0, "FRACTION", kMagnetiteAFraction},
                    {1, 1, "H", 46.0}, {1, 1, "IS", 0.66}, {1, 1, "W", 0.36},
                    {1, 1, "FRACTION", 1.0 - kMagnetiteAFraction}}},
        ExampleFit{"SeriesWithALinkedSplitting", {"fe3-295k", "fe3-80k"}, {"--link", "P01D01Q"},
                   {{1, 0, "IS", 0.35}, {1, 0, "QS", 0.70}, {1, 0, "W", 0.30},
                    {2, 0, "IS", 0.46}, {2, 0, "QS", 0.70}, {2, 0, "W", 0.32}}}),
    [](const testing::TestParamInfo<ExampleFit>& info) { return std::string(info.param.name); });

// ---- Standard errors of raw counts ------------------------------------------------------------

// The velocities and counts of an EXP file in free form (" i x y" between the marker record and
// the end record).
void read_exp_points(const std::string& path, std::vector<double>& v, std::vector<double>& y) {
  std::istringstream in(read_bytes(path));
  std::string record;
  std::getline(in, record);   // point count and title
  std::getline(in, record);   // marker
  while (std::getline(in, record)) {
    std::istringstream fields(record);
    int i = 0;
    double x = 0, count = 0;
    if (!(fields >> i >> x >> count) || i == 0) break;
    v.push_back(x);
    y.push_back(count);
  }
}

// The slots of the sextet in the order of the closed form.
const char* const kSextetNames[testing_support::kSextetSlots] = {"B1R1",    "HI1S01I", "HP2S01S", "HP3S01S",
                                                               "P01S01F", "P01S01I", "S01S01I"};

// The covariance of the closed-form sextet at spectrum k's fitted values, by the normal equations
// with the weights of counts, 1/counts.
std::vector<std::vector<long double>> independent_covariance(const std::string& exp_path, int k) {
  std::vector<double> v, y, w;
  read_exp_points(exp_path, v, y);
  for (double count : y) w.push_back(1.0 / count);
  std::array<long double, testing_support::kSextetSlots> p{};
  for (int i = 1; i <= testing_support::kSextetSlots; ++i) {
    EXPECT_EQ(parameter_table.names(i), std::string_view(kSextetNames[i - 1]));
    p[static_cast<std::size_t>(i - 1)] = parameter_table.values(i, k);
  }
  return testing_support::sextet_normal_equation_covariance(v, y, w, p);
}

TEST(CliFit, RawCountsPrintTheStandardErrorsOfTheNormalEquations) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"alpha-fe-counts"});
  std::string output;
  ASSERT_EQ(fit(args, &output), cli::kFitDone);
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << output;
  const auto cov = independent_covariance(dir.file("alpha-fe-counts.exp"), 1);
  const auto printed = printed_parameters(output, 1);
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(testing_support::kSextetSlots)) << output;
  auto sigma = [&](int i) { return std::sqrt(static_cast<double>(cov[i][i])); };
  for (int i = 0; i < testing_support::kSextetSlots; ++i) {
    const Printed& p = printed.at(kSextetNames[i]);
    EXPECT_NEAR(p.error, sigma(i), 1e-5 * sigma(i)) << kSextetNames[i] << "\n" << output;
  }
  // The baseline of 1.5e6 counts is known to a few tens of counts, not to nothing.
  EXPECT_GT(printed.at("B1R1").error, 10.0);

  // The quantities derived from the covariance follow it: on the velocity scale the field is the
  // splitting times 8.427827 T per mm/s, and both errors of the ratio (a2 + a5)/(a1 + a6) of lines
  // of one width are the error of r2 (the heights and the width cancel).
  static PhysicalQuantities q;
  ASSERT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q), kQuantitiesDerived);
  const ComponentQuantities& c = q.components[0];
  const struct {
    const char* what;
    double error, expected;
  } derived[] = {
      {"field", c.hyperfine_induction.error, 8.427827 * sigma(4)},
      {"isomer shift", c.isomer_shift.error, sigma(5)},
      {"width", c.width[0].error, sigma(6)},
      {"ratio 2:1 delta1", c.ratio_21.delta1, sigma(2)},
      {"ratio 2:1 delta2", c.ratio_21.delta2, sigma(2)},
      {"ratio 3:1 delta1", c.ratio_31.delta1, sigma(3)},
      {"ratio 3:1 delta2", c.ratio_31.delta2, sigma(3)},
  };
  for (const auto& d : derived) EXPECT_NEAR(d.error, d.expected, 1e-5 * d.expected) << d.what;
}

TEST(CliFit, EveryMemberOfASeriesOfSixteenHasTheErrorsOfItsSingleFit) {
  // Sixteen spectra of raw counts, each the example's counts with noise of its own seed added.
  TempDir dir;
  constexpr int kMembers = 16;
  std::vector<double> v, y;
  read_exp_points(example("alpha-fe-counts.exp"), v, y);
  const std::string par = read_bytes(example("alpha-fe-counts.par"));
  std::vector<std::string> series;
  for (int k = 1; k <= kMembers; ++k) {
    const std::string stem = "member" + std::to_string(k);
    std::mt19937_64 random(static_cast<std::uint64_t>(k));
    std::normal_distribution<double> noise;
    std::string exp = " " + std::to_string(v.size()) + " " + stem + "\r\n 1\r\n";
    for (std::size_t j = 0; j < y.size(); ++j) {
      char record[64];
      std::snprintf(record, sizeof record, " %zu %.5f %.0f\r\n", j + 1, v[j],
                    std::round(y[j] + std::sqrt(y[j]) * noise(random)));
      exp += record;
    }
    write_bytes(dir.file(stem + ".exp"), exp + " 0\r\n");
    write_bytes(dir.file(stem + ".par"), par);
    series.push_back(dir.file(stem + ".par"));
  }
  std::string output;
  ASSERT_EQ(fit(series, &output), cli::kFitDone);
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << output;
  std::vector<std::map<std::string, Printed>> in_series;
  for (int k = 1; k <= kMembers; ++k) in_series.push_back(printed_parameters(output, k));

  for (int k = 1; k <= kMembers; ++k) {
    SCOPED_TRACE(k);
    const std::string stem = "member" + std::to_string(k);
    write_bytes(dir.file(stem + ".par"), par);   // the single fit starts where the series did
    std::string single_output;
    ASSERT_EQ(fit({dir.file(stem + ".par")}, &single_output), cli::kFitDone);
    const auto single = printed_parameters(single_output, 1);
    ASSERT_EQ(single.size(), static_cast<std::size_t>(testing_support::kSextetSlots));
    for (const auto& [name, p] : single) {
      const Printed& s = in_series[static_cast<std::size_t>(k - 1)].at(name);
      // The series and the single fit stop at minima a little apart: the errors agree to ~1e-5.
      EXPECT_NEAR(s.error, p.error, 5e-5 * p.error) << name;
    }
  }
}

TEST(CliFit, ALinkedParameterIsOneParameterOfTheSeries) {
  TempDir dir;
  std::vector<std::string> args = copy_tasks(dir, {"fe3-295k", "fe3-80k"});
  ASSERT_EQ(fit(args), cli::kFitDone);
  const int slot = 3;
  ASSERT_EQ(parameter_table.names(slot), std::string_view("P01D01Q"));
  const float free1 = parameter_table.values(slot, 1), free2 = parameter_table.values(slot, 2);
  EXPECT_NE(free1, free2);

  args = copy_tasks(dir, {"fe3-295k", "fe3-80k"});
  args.insert(args.end(), {"--link", "P01D01Q"});
  ASSERT_EQ(fit(args), cli::kFitDone);
  EXPECT_EQ(parameter_table.values(slot, 1), parameter_table.values(slot, 2));
  EXPECT_NE(parameter_table.values(4, 1), parameter_table.values(4, 2));   // the shifts stay apart
  // Both parameter files carry the one value (and its error estimate).
  EXPECT_EQ(record_starting(dir.file("fe3-295k.par"), "P01D01Q"), record_starting(dir.file("fe3-80k.par"), "P01D01Q"));
}

std::tm fixed_local_time() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 12;
  return t;
}
std::int64_t fixed_clock_ms() { return 0; }

TEST(CliFit, ASeriesFitWritesTheSameFilesOnOneThreadAndOnFour) {
  // Four spectra (two of them copies under other names) with a linked splitting: the spectra
  // run side by side, and the linked parameter's sums gather terms from all four.
  set_protocol_time_source(&fixed_local_time);
  set_run_clock_source(&fixed_clock_ms);
  std::map<std::string, std::string> results[2];
  const char* threads[2] = {"1", "4"};
  for (int run = 0; run < 2; ++run) {
    TempDir dir;
    std::vector<std::string> args = copy_tasks(dir, {"fe3-295k", "fe3-80k"});
    for (const char* copy : {"fe3-a", "fe3-b"}) {
      const std::string from = std::string(copy) == "fe3-a" ? "fe3-80k" : "fe3-295k";
      write_bytes(dir.file(std::string(copy) + ".exp"), read_bytes(example(from + ".exp")));
      write_bytes(dir.file(std::string(copy) + ".par"), read_bytes(example(from + ".par")));
      args.push_back(dir.file(std::string(copy) + ".par"));
    }
    args.insert(args.end(), {"--link", "P01D01Q"});
    ASSERT_EQ(setenv("PELMAR_THREADS", threads[run], 1), 0);
    const int code = fit(args);
    unsetenv("PELMAR_THREADS");
    ASSERT_EQ(code, cli::kFitDone);
    results[run] = folder_files(dir.path());
  }
  set_protocol_time_source(nullptr);
  set_run_clock_source(nullptr);
  ASSERT_GE(results[0].size(), 4u * 6u);   // par, bak, bk1, p00, pr, gr, csv of each member
  ASSERT_EQ(results[0].size(), results[1].size());
  for (const auto& [name, bytes] : results[0]) {
    ASSERT_TRUE(results[1].count(name)) << name;
    EXPECT_TRUE(results[1].at(name) == bytes) << name << " differs between one thread and four";
  }
}

TEST(CliFit, CtrlCStopsTheFitBetweenTwoApproximationsAsStopDoes) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"alpha-fe"});
  std::string output;
  EXPECT_EQ(fit_stopped_after_two(args, &output), cli::kFitDone);
  EXPECT_EQ(fit_control.stop_code, kStopOperator);
  EXPECT_NE(output.find("STOPPED DUE TO OPERATOR REQUEST"), std::string::npos);
  // Only the command's own output says so: the protocol of a stopped run ends with its log.
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.pr")).find("STOPPED DUE TO"), std::string::npos);
  EXPECT_EQ(first_record(dir.file("alpha-fe.par")), "010000                1  3");
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.p00")), read_bytes(example("alpha-fe.par")));

  // The next command goes on with the sequence and completes it.
  EXPECT_EQ(fit({args[0]}, &output), cli::kFitDone);
  EXPECT_EQ(parameter_table.first_approximation(1), 2);
  EXPECT_EQ(first_record(dir.file("alpha-fe.par")), "010000              ");
  EXPECT_TRUE(std::filesystem::exists(dir.file("alpha-fe.p01")));
  EXPECT_NE(output.find("hyperfine field"), std::string::npos);
}

// After a STOP the limit of the command counts the approximations of the whole sequence: a limit
// not above those record 1 counts would end the run at its start, fitting nothing.  It is refused
// with a message that says so, before any file is written; one above them goes on.
TEST(CliFit, ALimitThatLeavesAStoppedSequenceNoApproximationIsRefused) {
  const struct {
    const char* limit;
    int code;
  } cases[] = {{"2", cli::kFitRefused}, {"3", cli::kFitRefused}, {"4", cli::kFitDone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    TempDir dir;
    const std::vector<std::string> args = copy_tasks(dir, {"alpha-fe"});
    ASSERT_EQ(fit_stopped_after_two(args), cli::kFitDone);
    ASSERT_EQ(first_record(args[0]), "010000                1  3");
    const auto stopped = folder_files(dir.path());

    std::string output, errors;
    EXPECT_EQ(fit({args[0], "--approximations", c.limit}, &output, &errors), c.code) << errors;
    const std::string refusal = "pelmar-cli: the approximation limit " + std::string(c.limit) +
                                " is not above the 3 approximations the stopped fit sequence of " + args[0] +
                                " has run: nothing was fitted and no file was written; give a higher limit "
                                "(--approximations 4 or more) to go on with the sequence\n";
    if (c.code == cli::kFitRefused) {
      EXPECT_EQ(errors, refusal);
      EXPECT_EQ(output, "");
      EXPECT_TRUE(folder_files(dir.path()) == stopped);
    } else {
      // One approximation, numbered 3, completes the sequence.
      EXPECT_EQ(errors, "");
      EXPECT_NE(output.find("\n    3  OBJ.FUNCTION="), std::string::npos) << output;
      EXPECT_EQ(output.find("\n    4  OBJ.FUNCTION="), std::string::npos) << output;
      EXPECT_EQ(first_record(args[0]), "010000              ");
    }
  }
}

// Record 1 counts no more than 999 approximations: after a STOP past them the refusal says that
// at least 999 were run, and the limit it names goes on with the sequence.
TEST(CliFit, ALimitAfterASequencePastWhatRecordOneCountsIsRefusedWithAtLeast) {
  const struct {
    const char* limit;
    int code;
  } cases[] = {{"999", cli::kFitRefused}, {"1000", cli::kFitDone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    TempDir dir;
    const std::vector<std::string> args = copy_tasks(dir, {"alpha-fe"});
    std::string par = read_bytes(args[0]);
    par.replace(20, 0, "  1997");  // one run of 997 approximations, then two more and the STOP
    write_bytes(args[0], par);
    ASSERT_EQ(fit_stopped_after_two(args), cli::kFitDone);
    ASSERT_EQ(first_record(args[0]), "010000                2999");  // 1000 counted as 999
    const auto stopped = folder_files(dir.path());

    std::string output, errors;
    EXPECT_EQ(fit({args[0], "--approximations", c.limit}, &output, &errors), c.code) << errors;
    if (c.code == cli::kFitRefused) {
      EXPECT_EQ(errors,
                "pelmar-cli: the approximation limit 999 is not above the at least 999 approximations the "
                "stopped fit sequence of " +
                    args[0] +
                    " has run (its parameter file counts no more): nothing was fitted and no file was "
                    "written; give a higher limit (--approximations 1000 or more) to go on with the "
                    "sequence\n");
      EXPECT_TRUE(folder_files(dir.path()) == stopped);
    } else {
      EXPECT_EQ(errors, "");
      EXPECT_NE(output.find("\n    3  OBJ.FUNCTION="), std::string::npos) << output;
      EXPECT_EQ(output.find("\n    4  OBJ.FUNCTION="), std::string::npos) << output;
    }
  }
}

// A long sequence stopped again: its counters stay within their three columns, and the next
// command (the check, the fit) reads the file and goes on with the sequence.
TEST(CliFit, ASequencePastNineHundredNinetyNineGoesOn) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"alpha-fe"});
  std::string par = read_bytes(args[0]);
  ASSERT_EQ(par.substr(0, 22), "010000              \r\n");
  par.replace(20, 0, "999998");   // the 999th run of a sequence with 998 approximations
  write_bytes(args[0], par);
  EXPECT_EQ(fit_stopped_after_two(args), cli::kFitDone);
  EXPECT_EQ(fit_control.stop_code, kStopOperator);
  EXPECT_EQ(first_record(dir.file("alpha-fe.par")), "010000              999999");

  EXPECT_EQ(cli::run_check_command(args[0].c_str()), 0);
  std::string errors;
  EXPECT_EQ(fit({args[0]}, nullptr, &errors), cli::kFitDone) << errors;
  EXPECT_EQ(first_record(dir.file("alpha-fe.par")), "010000              ");
}

// Record 1's counters as the command reads them: a first counter of 0, or a blank one, is a new
// task, whose run keeps the start model as .p00 and counts its sequence from nothing; a negative
// first counter or letters are refused before anything is written.
TEST(CliFit, AFirstCounterOfZeroOrBlankIsANewTask) {
  const struct {
    const char* counters;
    bool refused;
  } cases[] = {{"  0  3", false}, {"     3", false}, {"-01  3", true}, {"abc  3", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counters);
    TempDir dir;
    const std::vector<std::string> args = copy_tasks(dir, {"alpha-fe"});
    std::string par = read_bytes(args[0]);
    par.replace(20, 0, c.counters);
    write_bytes(args[0], par);
    if (c.refused) {
      const auto before = folder_files(dir.path());
      std::string errors;
      EXPECT_EQ(fit(args, nullptr, &errors), cli::kFitRefused);
      EXPECT_NE(errors.find("Error in the first line of the parameter file!"), std::string::npos) << errors;
      EXPECT_TRUE(folder_files(dir.path()) == before);
      continue;
    }
    EXPECT_EQ(fit_stopped_after_two(args), cli::kFitDone);
    EXPECT_EQ(read_bytes(dir.file("alpha-fe.p00")), par);
    // The stopped sequence counts this run and its own approximations, as a blank record 1 does.
    EXPECT_EQ(first_record(dir.file("alpha-fe.par")), "010000                1  3");
  }
}

TEST(CliFit, ZeroApproximationRunEvaluatesWithoutFitting) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"snp-doublet"});
  std::string output;
  EXPECT_EQ(fit({"--zero", args[0]}, &output), cli::kFitDone);
  EXPECT_NE(output.find("STOPPED DUE TO ZERO APPROX. RESTRICTION"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.file("snp-doublet.pr1")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("snp-doublet.pr")));
  EXPECT_EQ(read_bytes(dir.file("snp-doublet.par")), read_bytes(example("snp-doublet.par")));
}

TEST(CliFit, ZeroEvaluatesAModelOfTheBackgroundAlone) {
  // The first step of a new model: the spectrum with its background level and no line.
  TempDir dir;
  write_bytes(dir.file("level.exp"), read_bytes(example("snp-doublet.exp")));
  write_bytes(dir.file("level.par"),
              "000000              \r\nlevel\r\nB1R1     =0.9980000     + 1.000000         \r\n@\r\n");
  std::string output;
  ASSERT_EQ(fit({"--zero", dir.file("level.par")}, &output), cli::kFitDone) << output;
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  // Y = B1 (1 - 0) at every point.
  for (int j : {1, 100, 512}) EXPECT_FLOAT_EQ(spectrum_points.model(1, j), 0.998f) << j;
}

TEST(CliFit, TheTimeLimitOfTheCommandIsTheLimitOfTheRun) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"snp-doublet"});
  ASSERT_EQ(fit({args[0], "--time", "7", "--approximations", "3"}), cli::kFitDone);
  EXPECT_EQ(fit_control.stop_code, kStopApproximations);
  const std::string par = read_bytes(dir.file("snp-doublet.par"));
  EXPECT_NE(par.find("*TIMLIM=         7"), std::string::npos);
  EXPECT_NE(par.find("    *A0=         3"), std::string::npos);
}

TEST(CliFit, AModelWithErrorsIsRefusedWithTheCountsOfItsListing) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"snp-doublet"});
  std::string par = read_bytes(args[0]);
  const std::size_t step = par.find("+ 1.000000", par.find("HI1D01S"));
  par.replace(step, 1, "-");   // a negative error estimate
  write_bytes(args[0], par);
  std::string output;
  EXPECT_EQ(fit({args[0]}, &output), cli::kFitRefused);
  EXPECT_NE(output.find("errors: 1"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("snp-doublet.bak")));
}

TEST(CliFit, UsageErrors) {
  TempDir dir;
  const std::string par = copy_tasks(dir, {"snp-doublet"})[0];
  const std::vector<std::vector<std::string>> cases = {
      {},
      {par, "--approximations", "many"},
      {par, "--time", "0"},
      {par, "--bogus"},
      {par, "--link", "NOSUCH"},
      std::vector<std::string>(17, par),
  };
  for (const auto& c : cases) EXPECT_EQ(fit(c), cli::kFitUsage) << (c.empty() ? "" : c.back());
}

// Files that cannot be used are refused with exit code 1 and a message naming them, before
// anything is written.
TEST(CliFit, FilesThatCannotBeUsedAreRefusedNamed) {
  TempDir dir;
  const std::vector<std::string> pars = copy_tasks(dir, {"fe3-295k", "fe3-80k"});
  const std::string long_task = std::string(101, 't');
  write_bytes(dir.file(long_task + ".par"), read_bytes(pars[0]));
  ASSERT_EQ(::mkfifo(dir.file("pipe.par").c_str(), 0600), 0);
  std::string faulty_first = read_bytes(pars[1]);
  faulty_first.insert(faulty_first.find("\r\n"), " x  1");   // counters that are not numbers
  write_bytes(dir.file("faulty.par"), faulty_first);
  write_bytes(dir.file("faulty.exp"), read_bytes(dir.file("fe3-80k.exp")));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{pars[0], dir.file("absent.par")}, dir.file("absent.par") + " does not exist"},
      {{dir.file("pipe.par")}, dir.file("pipe.par") + " is not a regular file"},
      {{dir.file(long_task + ".par")}, "the task name " + long_task + " is longer than 100 characters"},
      {{dir.file("faulty.par")}, "Error in the first line of the parameter file!"},
      {{pars[0], "--calibration", dir.file("absent.cal")}, "Calibration file not found!"},
  };
  for (const auto& c : cases) {
    std::string errors;
    EXPECT_EQ(fit(c.args, nullptr, &errors), cli::kFitRefused) << c.message;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
  // Held by another program (or another fit): refused at once with the message once.
  const int holder = ::open(pars[1].c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::string errors;
  EXPECT_EQ(fit({pars[1]}, nullptr, &errors), cli::kFitRefused);
  ::close(holder);
  EXPECT_EQ(count_of(errors, "File " + pars[1] + " is in use by another application!"), 1) << errors;
  for (const char* name : {"fe3-295k.bak", "fe3-295k.pr", "faulty.bak", "fe3-80k.bak"})
    EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
}

// While a series runs, a run on any of its members is refused at once (exit 1, the message names
// the member's parameter file) and no file of the folder changes.
TEST(CliFit, ARunningSeriesHoldsEveryMember) {
  TempDir dir;
  const std::vector<std::string> pars = endless_series(dir);
  const RunningSeries running(pars);
  ASSERT_TRUE(RunningSeries::locked(pars[0]));
  const auto before = folder_files(dir.path());
  const std::vector<std::vector<std::string>> second_runs = {{pars[1]}, {pars[0]}, {pars[1], pars[0]}, {pars[1], "--zero"}};
  for (const auto& args : second_runs) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    std::string errors;
    EXPECT_EQ(testing_support::run_captured(cli::fit_command, args, nullptr, &errors), cli::kFitRefused);
    EXPECT_NE(errors.find("is in use by another application!"), std::string::npos) << errors;
    EXPECT_EQ(folder_files(dir.path()), before);
  }
}

// A disk that fills up while the fit writes its files: exit code 1, each file that could not be
// written named, and every old file as it was.
TEST(CliFit, AFullDiskIsAFailureThatKeepsEveryOldFile) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"snp-doublet"});
  write_bytes(dir.file("snp-doublet.bak"), "previous backup\r\n");
  const std::string par = read_bytes(args[0]);
  std::vector<std::string> messages;   // not on stderr: its capture is a file that fills up too
  platform::hooks().message_box = [&](const platform::MessageBoxRequest& r) {
    messages.push_back(r.text);
    return static_cast<int>(platform::kIdOk);
  };
  int code = 0;
  {
    testing_support::FileSizeLimit full_disk(100);
    code = fit({args[0]});
  }
  platform::reset_hooks();
  EXPECT_EQ(code, cli::kFitRefused);
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "File " + dir.file("snp-doublet.m") + " cannot be created! Disk full?"),
            messages.end());
  EXPECT_EQ(read_bytes(args[0]), par);
  EXPECT_EQ(read_bytes(dir.file("snp-doublet.bak")), "previous backup\r\n");
  EXPECT_EQ(read_bytes(dir.file("snp-doublet.exp")), read_bytes(example("snp-doublet.exp")));
}

// Values at the edge of what the numbers hold: a background level near the largest float puts
// the handles of the results table within the float range (no overflow), and a Cholesky
// tolerance of 1 or more, which makes every pivot small, ends the approximation with the
// method failure instead of shifting for ever.
TEST(CliFit, ExtremeControlsAndValuesEndTheRun) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"snp-doublet"});
  const std::string original = read_bytes(args[0]);
  std::string huge = original;
  huge.replace(huge.find("B1R1     =0.9980000"), 19, "B1R1     = 1.2E38  ");
  write_bytes(args[0], huge);
  EXPECT_EQ(fit({"--zero", args[0]}), cli::kFitDone);
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);

  // From the converged values no correction lowers the objective, and every attempt with the
  // shift put back is the same: only the cap on the attempts ends the approximation.
  write_bytes(args[0], original);
  ASSERT_EQ(fit({args[0]}), cli::kFitDone);
  std::string converged = read_bytes(args[0]);
  const std::size_t tolerance = converged.find("*CNTRL1=");
  ASSERT_NE(tolerance, std::string::npos);
  converged.replace(tolerance + 8, 13, " 1.000000    ");
  write_bytes(args[0], converged);
  EXPECT_EQ(fit({args[0]}), cli::kFitDone);
  EXPECT_EQ(fit_control.stop_code, kStopMethodFailure);
}

// A width bounded from below only: the fit stops it at the bound (its true value lies below)
// for the parameter bounds and writes a file that compiles again without errors.
TEST(CliFit, ALowerBoundAloneHoldsTheFit) {
  TempDir dir;
  const std::vector<std::string> args = copy_tasks(dir, {"snp-doublet"});
  std::string par = read_bytes(args[0]);
  const std::string width = "S01D01S  =0.3000000     + 1.000000         ";
  ASSERT_NE(par.find(width), std::string::npos);
  par.replace(par.find(width), width.size(), "S01D01S  =0.3500000     + 1.000000     FROM0.3000000         ");
  write_bytes(args[0], par);
  ASSERT_EQ(fit({args[0]}), cli::kFitDone);
  int slot = 0;
  for (int i = 1; i <= fit_control.param_count; ++i)
    if (parameter_table.names(i) == "S01D01S") slot = i;
  ASSERT_GT(slot, 0);
  EXPECT_EQ(parameter_table.values(slot, 1), 0.3f);
  EXPECT_NE(read_bytes(dir.file("snp-doublet.pr")).find("STOPPED DUE TO PARAMETER BOUNDS"), std::string::npos);
  EXPECT_NE(read_bytes(args[0]).find("S01D01S  =0.3000000"), std::string::npos);
  testing::internal::CaptureStdout();
  const int checked = cli::run_check_command(args[0].c_str());
  const std::string listing = testing::internal::GetCapturedStdout();
  EXPECT_EQ(checked, 0) << listing;
}

}  // namespace
}  // namespace pelmar
