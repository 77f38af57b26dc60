// The errors a fit writes into its parameter file are the standard errors it prints: also when its
// last approximation is a Marquardt step, whose own error estimates come from the damped normal
// equations and fall short of them (calibrate --iron, which reads the parameter file, follows),
// and for every member of a series.  The printed errors themselves are checked against the normal
// equations of the closed-form model at the fitted values.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fit_command.h"
#include "common/parameter_table.h"
#include "common/tesla_factor.h"
#include "platform/hooks.h"
#include "support/calibration_errors.h"
#include "support/examples.h"
#include "support/printed_parameters.h"
#include "support/run_captured.h"
#include "support/sextet_counts.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::TempDir;

// The α-iron foil of examples/alpha-fe-channels as its fit finds it, on channels: B1R1, HI1S01I,
// HP2S01S, HP3S01S, P01S01F, P01S01I, S01S01I.
constexpr double kFoil[testing_support::kSextetSlots] = {999921.2, 0.1805851, 0.6658986, 0.3317864,
                                                         97.88622, 256.9932, 6.979048};
constexpr int kChannels = 512;

// The foil's counts over the channels redrawn with the spread of counting statistics: a normal
// deviate of variance y (the Poisson distribution's at 1e6 counts), by Box-Muller from the 64-bit
// Mersenne twister started with the seed, so that every platform draws the same counts.
std::vector<double> redrawn_counts(unsigned seed) {
  std::mt19937_64 random(seed);
  auto uniform = [&random] { return (static_cast<double>(random() >> 11) + 0.5) * 0x1p-53; };
  std::vector<double> counts;
  for (int j = 1; j <= kChannels; ++j) {
    const double y = testing_support::sextet_counts<double>(j, kFoil, nullptr);
    const double u1 = uniform(), u2 = uniform();
    const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979323846 * u2);
    counts.push_back(std::round(y + std::sqrt(y) * normal));
  }
  return counts;
}

std::string exp_text(const std::vector<double>& counts) {
  std::string exp = " 512 alpha-Fe foil, counts redrawn (synthetic)\r\n 1\r\n";
  for (std::size_t j = 0; j < counts.size(); ++j) {
    char record[64];
    std::snprintf(record, sizeof record, " %zu %zu %.0f\r\n", j + 1, j + 1, counts[j]);
    exp += record;
  }
  return exp + " 0\r\n 0\r\n";
}

// The error estimate of every parameter record of a parameter file, by name: the field after the
// sign, which follows the 8-character name, " =" and the value's 13 characters and a blank.
std::map<std::string, double> par_errors(const std::string& text) {
  std::map<std::string, double> errors;
  std::istringstream in(text);
  std::string record;
  while (std::getline(in, record)) {
    if (record.size() < 38 || record.compare(8, 2, " =") != 0) continue;
    const double error = std::stod(record.substr(25, 13));
    errors[record.substr(0, record.find(' '))] = record[24] == '-' ? -error : error;
  }
  return errors;
}

// Every error the fit printed for spectrum k above 0 is the one its parameter file keeps (a fixed
// slot, or one its bounds hold, is printed with 0 and keeps its estimate); the count compared.
int expect_written_as_printed(const std::string& par, const std::string& output, int k) {
  const auto written = par_errors(testing_support::read_bytes(par));
  int compared = 0;
  for (const auto& [name, p] : testing_support::printed_parameters(output, k)) {
    if (!(p.error > 0)) continue;
    ++compared;
    EXPECT_NEAR(written.at(name), p.error, 1e-6 * p.error) << name << " in " << par;
  }
  return compared;
}

// The method label of the last approximation the fit printed.
std::string last_method(const std::string& output) {
  std::istringstream in(output);
  std::string line, label;
  while (std::getline(in, line))
    if (line.find("OBJ.FUNCTION=") != std::string::npos) label = line.substr(line.find_last_of(' ') + 1);
  return label;
}

TEST(CliWrittenErrors, AFitEndingOnAMarquardtStepWritesAndCalibratesWithThePrintedErrors) {
  // Draws whose fits end on a Marquardt step: with λ below 1 the step's errors come from the
  // damped matrix (0.5-0.85 of the standard errors), with λ above 1 they are those of the step
  // before rescaled.
  const struct {
    const char* what;
    unsigned seed;
    bool sextet;  // else six singlets
  } cases[] = {
      {"one sextet, last lambda 0.99", 6, true},
      {"one sextet, last lambda 0.43", 50, true},
      {"six singlets, last lambda 0.74", 31, false},
      {"six singlets, last lambda 340", 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::vector<double> counts = redrawn_counts(c.seed);
    testing_support::write_bytes(dir.file("foil.exp"), exp_text(counts));
    testing_support::write_bytes(
        dir.file("foil.par"),
        testing_support::read_bytes(c.sextet ? testing_support::example("alpha-fe-channels.par")
                                             : std::string(PELMAR_FIXTURES) + "/model/alpha-fe-six-singlets.par"));
    std::string output;
    ASSERT_EQ(testing_support::run_captured(cli::fit_command, {dir.file("foil.par")}, &output), cli::kFitDone) << output;
    platform::reset_hooks();
    EXPECT_EQ(last_method(output), "MARQ.") << "the draw no longer ends on a Marquardt step\n"
                                            << output;

    // The printed errors are those of the normal equations of the closed form at the fitted values,
    // weighted by 1/counts.
    const int n = c.sextet ? testing_support::kSextetSlots : 19;
    std::vector<long double> p;
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) {
      p.push_back(parameter_table.values(i, 1));
      names.emplace_back(parameter_table.names(i).trimmed());
    }
    std::vector<double> v, w;
    for (int j = 1; j <= kChannels; ++j) v.push_back(j);
    for (const double y : counts) w.push_back(1 / y);
    const auto cov = testing_support::normal_equation_covariance(
        v, counts, w, p, [&](long double x, const long double* q, long double* g) {
          return c.sextet ? testing_support::sextet_counts<long double>(x, q, g)
                          : testing_support::singlets_counts<long double>(x, q, g, n);
        });
    const auto printed = testing_support::printed_parameters(output, 1);
    ASSERT_EQ(printed.size(), static_cast<std::size_t>(n)) << output;
    for (int i = 0; i < n; ++i) {
      const double error = printed.at(names[static_cast<std::size_t>(i)]).error;
      const double sigma = std::sqrt(static_cast<double>(cov[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)]));
      EXPECT_NEAR(error, sigma, 1e-5 * sigma) << names[static_cast<std::size_t>(i)];
    }

    // The parameter file keeps them.
    EXPECT_EQ(expect_written_as_printed(dir.file("foil.par"), output, 1), n);

    // calibrate --iron from the parameter file: three standard deviations of the printed errors,
    // of the sextet's splitting and centre, or of the straight line through the singlets.
    std::string result;
    ASSERT_EQ(testing_support::run_captured(cli::calibrate_command, {dir.file("foil.par"), "--iron"}, &result), 0) << result;
    platform::reset_hooks();
    double constant_error = 0, zero_error = 0;
    if (c.sextet) {
      const auto& split = printed.at("P01S01F");
      const double constant = 33.0 / static_cast<double>(kTeslaPerMmsFe57) / split.value;
      constant_error = 3 * constant * split.error / split.value;
      zero_error = 3 * printed.at("P01S01I").error;
    } else {
      std::vector<double> x, e;
      testing_support::printed_positions(output, 6, x, e);
      // As the program holds them, in single precision: the scatter about the line, a χ²/ν near
      // 1, feels the rounding.
      for (double& value : x) value = static_cast<float>(value);
      for (double& error : e) error = static_cast<float>(error);
      const testing_support::LineErrors line = testing_support::straight_line_errors(x, e, testing_support::iron_lines(6));
      constant_error = line.constant;
      zero_error = line.zero;
    }
    // Within the last places of the result's fields (F11.8 and F11.6).
    EXPECT_NEAR(testing_support::result_error(result, "Calibration constant:"), constant_error, 6e-9) << result;
    EXPECT_NEAR(testing_support::result_error(result, "Spectrum middle:"), zero_error, 6e-7) << result;
  }
}

// The minimiser's own estimates scale the residual sum of the whole series by the points of one
// member, about √2 too large for two; each member's parameter file keeps the errors printed for
// it, with a linked slot or without.
TEST(CliWrittenErrors, EachMemberOfASeriesKeepsTheErrorsPrintedForIt) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "P01D01Q linked" : "no link");
    TempDir dir;
    std::vector<std::string> args;
    for (const char* task : {"fe3-295k", "fe3-80k"}) {
      testing_support::copy_example(dir, task, task);
      args.push_back(dir.file(std::string(task) + ".par"));
    }
    if (linked) args.insert(args.end(), {"--link", "P01D01Q"});
    std::string output;
    ASSERT_EQ(testing_support::run_captured(cli::fit_command, args, &output), cli::kFitDone) << output;
    platform::reset_hooks();
    EXPECT_EQ(expect_written_as_printed(dir.file("fe3-295k.par"), output, 1), 5) << output;
    EXPECT_EQ(expect_written_as_printed(dir.file("fe3-80k.par"), output, 2), 5) << output;
  }
}

// The files of a folder replaced or written while an object of this class lives, by name: each
// rename onto a name and each close of a file written under its own name counts once.
class FolderWrites {
 public:
  explicit FolderWrites(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FolderWrites() {
    if (fd_ >= 0) close(fd_);
  }
  FolderWrites(const FolderWrites&) = delete;
  FolderWrites& operator=(const FolderWrites&) = delete;

  bool watching() const { return fd_ >= 0; }
  std::map<std::string, int> counts() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t length = read(fd_, buffer, sizeof buffer);
      if (length <= 0) break;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) ++counts_[event->name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return counts_;
  }

 private:
  int fd_;
  std::map<std::string, int> counts_;
};

// A completed fit writes each member's parameter file once, and that one write carries the errors
// the fit prints: a write before the statistics would hold the minimiser's estimates until a second
// one replaced them.
TEST(CliWrittenErrors, ACompletedFitReplacesEachParameterFileOnceWithThePrintedErrors) {
  const struct {
    const char* what;
    std::vector<const char*> tasks;
  } cases[] = {
      {"one spectrum", {"alpha-fe"}},
      {"a series of two", {"fe3-295k", "fe3-80k"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> args;
    for (const char* task : c.tasks) {
      testing_support::copy_example(dir, task, task);
      args.push_back(dir.file(std::string(task) + ".par"));
    }
    FolderWrites writes(dir.path().string());
    ASSERT_TRUE(writes.watching());
    std::string output;
    ASSERT_EQ(testing_support::run_captured(cli::fit_command, args, &output), cli::kFitDone) << output;
    platform::reset_hooks();
    const std::map<std::string, int> counts = writes.counts();
    for (std::size_t k = 1; k <= c.tasks.size(); ++k) {
      const std::string name = std::string(c.tasks[k - 1]) + ".par";
      EXPECT_EQ(counts.count(name) ? counts.at(name) : 0, 1) << name;
      EXPECT_GT(expect_written_as_printed(dir.file(name), output, static_cast<int>(k)), 0) << name;
    }
  }
}

}  // namespace
}  // namespace pelmar
