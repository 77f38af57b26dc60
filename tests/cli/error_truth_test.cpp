// The errors printed by pelmar-cli fit against covariances computed here, independently of the
// program's model: a thick singlet seen through the transmission integral with the source's area
// and width free, whose smallest direction is as small as the model's own approximation error at
// the lowest accuracy (every printed error within 10 % of the full inverse of the exact model, or
// marked); a sextet whose intensity is fixed at 0, whose position, splitting and width the data
// cannot see (marked wherever they and the quantities built on them are printed); and two
// identical members of a series with a linked parameter (their unlinked slots get equal errors).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/fit_command.h"
#include "support/examples.h"
#include "support/gauss_jordan.h"
#include "support/printed_parameters.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::inverse;
using testing_support::printed_parameters;
using testing_support::Printed;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

constexpr double kPi = std::numbers::pi;

int fit(std::vector<std::string> args, std::string* output = nullptr) {
  return testing_support::run_captured(cli::fit_command, std::move(args), output);
}

// ---- The thick singlet --------------------------------------------------------------------------

// The spectrum of a single Lorentzian absorber line of peak thickness t, position p and width G
// seen through a Lorentzian source line of area S and width Gs over the baseline B:
//   Y(v) = B·(1 − S·∫ Ls(v − E)·(1 − e^(−t·La(E))) dE),
// Ls the source line of unit area and FWHM Gs, La(E) = 1/(1 + (2(E − p)/G)²).  The integral of
// the thin part t·La is a Lorentzian of width G + Gs in closed form; the rest,
// t·La − 1 + e^(−t·La), decays as E⁻⁴ and is integrated over E = p + (G/2)·tan θ, θ in
// (−π/2, π/2), where it is smooth and bounded, by Simpson's rule on a fine mesh.
constexpr int kSingletSlots = 6;  // B1R1, HI1L01N, P01L01N, S01L01N, SRCS, SRCWL
const char* const kSingletNames[kSingletSlots] = {"B1R1", "HI1L01N", "P01L01N", "S01L01N", "SRCS", "SRCWL"};
using SingletParams = std::array<double, kSingletSlots>;

double thick_singlet(double v, const SingletParams& q) {
  const double b = q[0], t = q[1], p = q[2], g = q[3], s = q[4], gs = q[5];
  const double thin_width = g + gs;
  const double u = 2 * (v - p) / thin_width;
  const double thin = t * g / thin_width / (1 + u * u);
  constexpr int mesh = 6000;
  const double h = kPi / mesh;
  double rest = 0;
  for (int i = 1; i < mesh; ++i) {  // the ends contribute 0
    const double theta = -kPi / 2 + i * h;
    const double c = std::cos(theta);
    const double la = c * c;
    const double e = p + g / 2 * std::tan(theta);
    const double tl = t * la;
    // (tL − 1 + e^(−tL))/L, from its series where tL is small.
    const double excess = tl < 1e-3 ? t * tl * (0.5 - tl / 6 + tl * tl / 24) : (tl - 1 + std::exp(-tl)) / la;
    const double w = (i % 2 == 1) ? 4.0 : 2.0;
    const double d = 2 * (v - e) / gs;
    const double source = 2 / (kPi * gs) / (1 + d * d);
    rest += w * excess * source;
  }
  rest *= h / 3 * g / 2;
  return b * (1 - s * (thin - rest));
}

// The data of one set: the velocities, the counts relative to the baseline and their weights.
struct Data {
  std::vector<double> v, y, w;
};

constexpr int kSingletPoints = 256;
constexpr double kBaselineCounts = 2e6;
const SingletParams kSingletTruth = {1.0, 2.4, 0.1, 0.3, 0.8, 0.22};

Data singlet_data(unsigned seed) {
  Data d;
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal;
  for (int j = 1; j <= kSingletPoints; ++j) {
    const double v = (j - 129) * 0.032;
    const double y = thick_singlet(v, kSingletTruth);
    const double counts = std::round(kBaselineCounts * y + std::sqrt(kBaselineCounts * y) * normal(random));
    d.v.push_back(v);
    d.y.push_back(counts / kBaselineCounts);
    d.w.push_back(kBaselineCounts * kBaselineCounts / counts);
  }
  return d;
}

std::string exp_text(const std::string& title, const Data& d) {
  std::string out = " " + std::to_string(d.v.size()) + " " + title + "\r\n 1\r\n";
  char record[96];
  for (std::size_t j = 0; j < d.v.size(); ++j) {
    std::snprintf(record, sizeof record, " %zu %.6f %.7f %.1f\r\n", j + 1, d.v[j], d.y[j], d.w[j]);
    out += record;
  }
  return out + " 0\r\n 0\r\n";
}

std::string par_record(const std::string& name, double value, bool free, bool last) {
  char record[96];
  std::snprintf(record, sizeof record, "%-8s =%-13.7g + %-13s%s   \r\n", name.c_str(), value, free ? "1.000000" : "0.000000",
                last ? " " : ",");
  return record;
}

// The covariance σ²·(JᵀWJ)⁻¹ of the exact model at q, J by central differences, σ² the weighted
// residual sum over N − 6; returns the square roots of its diagonal.
std::array<double, kSingletSlots> exact_errors(const Data& d, const SingletParams& q) {
  const std::size_t n = kSingletSlots;
  testing_support::LongMatrix a(n, std::vector<long double>(n, 0));
  long double ss = 0;
  for (std::size_t j = 0; j < d.v.size(); ++j) {
    std::array<double, n> g{};
    for (std::size_t i = 0; i < n; ++i) {
      const double step = 1e-5 * std::max(std::fabs(q[i]), 0.1);
      SingletParams up = q, down = q;
      up[i] += step;
      down[i] -= step;
      g[i] = (thick_singlet(d.v[j], up) - thick_singlet(d.v[j], down)) / (2 * step);
    }
    for (std::size_t r = 0; r < n; ++r)
      for (std::size_t c = 0; c < n; ++c) a[r][c] += static_cast<long double>(d.w[j]) * g[r] * g[c];
    const long double e = d.y[j] - thick_singlet(d.v[j], q);
    ss += d.w[j] * e * e;
  }
  const testing_support::LongMatrix inv = inverse(a);
  const long double variance = ss / static_cast<long double>(d.v.size() - n);
  std::array<double, n> out{};
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<double>(std::sqrt(variance * inv[i][i]));
  return out;
}

struct Accuracy {
  int q, alpha;
};

class ThickSinglet : public testing::TestWithParam<Accuracy> {};

TEST_P(ThickSinglet, EveryPrintedErrorIsThatOfTheExactModelOrMarked) {
  const Accuracy accuracy = GetParam();
  for (const unsigned seed : {12u, 13u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TempDir dir;
    const Data data = singlet_data(seed);
    write_bytes(dir.file("thick.exp"), exp_text("thick singlet (synthetic)", data));
    const SingletParams start = {1.0, 2.0, 0.09, 0.32, 0.75, 0.2};
    std::string par = "000001&TR          \r\nthick singlet (synthetic)\r\n";
    par += par_record("B1R1", start[0], true, false);
    par += par_record("HI1L01N", start[1], true, false);
    par += par_record("P01L01N", start[2], true, false);
    par += par_record("S01L01N", start[3], true, false);
    par += par_record("SRCS", start[4], true, false);
    par += par_record("SRCWG", 0.0, false, false);
    par += par_record("SRCWL", start[5], true, true);
    par += "@\r\n";
    write_bytes(dir.file("thick.par"), par);
    std::string output;
    ASSERT_EQ(fit({dir.file("thick.par"), "--accuracy", std::to_string(accuracy.q), std::to_string(accuracy.alpha)},
                  &output),
              cli::kFitDone)
        << output;
    const auto printed = printed_parameters(output, 1);
    SingletParams solution{};
    for (int i = 0; i < kSingletSlots; ++i) {
      ASSERT_TRUE(printed.count(kSingletNames[i])) << kSingletNames[i] << "\n"
                                                   << output;
      solution[static_cast<std::size_t>(i)] = printed.at(kSingletNames[i]).value;
    }
    // A direction is lost at the lowest accuracy, and the accuracy it needs is named.
    if (accuracy.q == 1) {
      EXPECT_NE(output.find(" they need an accuracy Q of at least 2 (--accuracy Q ALPHA)\n"), std::string::npos)
          << output;
    }
    const auto exact = exact_errors(data, solution);
    for (int i = 0; i < kSingletSlots; ++i) {
      const Printed& p = printed.at(kSingletNames[i]);
      const double e = exact[static_cast<std::size_t>(i)];
      if (p.undetermined) continue;
      EXPECT_NEAR(p.error, e, 0.1 * e) << kSingletNames[i] << "\n"
                                       << output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Accuracies, ThickSinglet, testing::Values(Accuracy{1, 1}, Accuracy{4, 4}),
                         [](const testing::TestParamInfo<Accuracy>& info) {
                           return "Q" + std::to_string(info.param.q) + "Alpha" + std::to_string(info.param.alpha);
                         });

// ---- A sextet the data cannot see ---------------------------------------------------------------

// The α-iron example with its sextet's intensity fixed at 0: the position, splitting, ratios and
// width stay free but no longer change the model, so their errors and everything built on them
// (line ratios, isomer shift, splitting, field, width) are undetermined, and are marked as such on the
// command line, in the protocol and in the spreadsheet; the baseline is still determined.
TEST(UnseenSlots, ASextetOfIntensityZeroIsUndeterminedWhereverItIsPrinted) {
  TempDir dir;
  std::string par = read_bytes(testing_support::example("alpha-fe.par"));
  const std::string from = "HI1S01I  =0.1500000     + 1.000000     ,";
  const std::size_t at = par.find(from);
  ASSERT_NE(at, std::string::npos);
  par.replace(at, from.size(), "HI1S01I  =0.0000000     + 0.000000     ,");
  write_bytes(dir.file("unseen.par"), par);
  write_bytes(dir.file("unseen.exp"), read_bytes(testing_support::example("alpha-fe.exp")));
  std::string output;
  ASSERT_EQ(fit({dir.file("unseen.par")}, &output), cli::kFitDone) << output;

  const auto printed = printed_parameters(output, 1);
  for (const char* name : {"HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01I"}) {
    ASSERT_TRUE(printed.count(name)) << name << "\n"
                                     << output;
    EXPECT_TRUE(printed.at(name).undetermined) << name << "\n"
                                               << output;
  }
  EXPECT_FALSE(printed.at("B1R1").undetermined) << output;
  EXPECT_FALSE(printed.at("HI1S01I").undetermined) << output;
  EXPECT_NE(output.find("no accuracy resolves them"), std::string::npos) << output;
  // The derived quantities of the sextet.
  for (const char* what : {"isomer shift", "magnetic splitting", "hyperfine field", "line width"}) {
    const std::size_t line = output.find("  " + std::string(what) + " ");
    ASSERT_NE(line, std::string::npos) << what << "\n"
                                       << output;
    const std::string text = output.substr(line, output.find('\n', line) - line);
    EXPECT_NE(text.find("(undetermined)"), std::string::npos) << text;
  }

  const std::string protocol = read_bytes(dir.file("unseen.pr"));
  EXPECT_NE(protocol.find(" ERRORS UNDETERMINED: HP2S01S  HP3S01S  P01S01F  P01S01I  S01S01I  \r\n"), std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find(" NO ACCURACY RESOLVES THEM\r\n"), std::string::npos);
  EXPECT_NE(protocol.find(" ERRORS UNDETERMINED: S 1: AREA2:1 AREA3:1 IS MS HI W1\r\n"), std::string::npos)
      << protocol;
  const std::string sheet = read_bytes(dir.file("unseen.csv"));
  EXPECT_NE(sheet.find("\r\nErrors undetermined;S 1;Area ratio 2/1;Area ratio 3/1;Isomer sh. [mm/s];"
                       "Magnet. spl. [mm/s];Hyperfine ind. [T];Width 1/6 [mm/s]\r\n"),
            std::string::npos)
      << sheet;
}

// ---- Identical members of a series --------------------------------------------------------------

// Two copies of one spectrum with one linked parameter: each member counts the linked parameter
// alike in its degrees of freedom, so the unlinked parameters of the two get the same errors.
TEST(IdenticalMembers, UnlinkedSlotsOfTwoCopiesHaveEqualErrors) {
  TempDir dir;
  std::vector<std::string> args;
  for (const char* name : {"copy1", "copy2"}) {
    write_bytes(dir.file(std::string(name) + ".exp"), read_bytes(testing_support::example("fe3-295k.exp")));
    write_bytes(dir.file(std::string(name) + ".par"), read_bytes(testing_support::example("fe3-295k.par")));
    args.push_back(dir.file(std::string(name) + ".par"));
  }
  args.insert(args.end(), {"--link", "P01D01Q"});
  std::string output;
  ASSERT_EQ(fit(args, &output), cli::kFitDone) << output;
  const auto first = printed_parameters(output, 1), second = printed_parameters(output, 2);
  ASSERT_EQ(first.size(), 5u) << output;
  for (const auto& [name, p] : first) {
    ASSERT_TRUE(second.count(name)) << name;
    EXPECT_EQ(p.value, second.at(name).value) << name;
    EXPECT_EQ(p.error, second.at(name).error) << name << "\n"
                                              << output;
  }
}

}  // namespace
}  // namespace pelmar
