// Fits of series through pelmar-cli fit: a linked parameter carries the error of the one common
// value (two copies of a spectrum, and the Fe3+ examples against a joint covariance computed here
// from a closed-form doublet), and a series whose members do not all pass the checks of a run is
// refused with the member named and every file as it was.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/fit_command.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "fit/fit_statistics.h"
#include "fit/stop_tests.h"
#include "results/physical_quantities.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"
#include "support/examples.h"
#include "support/gauss_jordan.h"

namespace pelmar {
namespace {

using testing_support::example;
using testing_support::inverse;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

int fit(std::vector<std::string> args, std::string* output = nullptr, std::string* errors = nullptr) {
  std::string err;
  return testing_support::run_captured(cli::fit_command, std::move(args), output, errors != nullptr ? errors : &err);
}

// Copies example task `from` into the folder as task `to`; returns its parameter file.
std::string copy_task(const TempDir& dir, const std::string& from, const std::string& to) {
  write_bytes(dir.file(to + ".exp"), read_bytes(example(from + ".exp")));
  write_bytes(dir.file(to + ".par"), read_bytes(example(from + ".par")));
  return dir.file(to + ".par");
}

// The doublet of the Fe3+ examples in closed form, y = B·(1 − h·(L(x − s + q) + L(x − s − q)))
// with L(u) = 1/(1 + (2u/w)²), and its gradient by (B, h, q, s, w), the order of the parameter
// file (B1R1, HI1D01S, P01D01Q, P01D01S, S01D01S).
constexpr int kDoubletSlots = 5;
using DoubletParams = std::array<long double, kDoubletSlots>;

long double doublet(long double x, const DoubletParams& p, long double* g) {
  const long double b = p[0], h = p[1], q = p[2], s = p[3], w = p[4];
  long double f = 0, df_dq = 0, df_ds = 0, df_dw = 0;
  for (const long double sign : {-1.0L, 1.0L}) {
    const long double u = x - s - sign * q;
    const long double t = 2 * u / w;
    const long double l = 1 / (1 + t * t);
    f += l;
    const long double dl_du = -l * l * 2 * t * 2 / w;   // dL/du
    df_dq += -sign * dl_du;
    df_ds += -dl_du;
    df_dw += -l * l * 2 * t * (-2 * u / (w * w));
  }
  if (g != nullptr) {
    g[0] = 1 - h * f;
    g[1] = -b * f;
    g[2] = -b * h * df_dq;
    g[3] = -b * h * df_ds;
    g[4] = -b * h * df_dw;
  }
  return b * (1 - h * f);
}

TEST(SeriesTruth, TheLinkedSplittingOfTheFe3SeriesHasTheErrorOfTheJointCovariance) {
  TempDir dir;
  std::vector<std::string> args = {copy_task(dir, "fe3-295k", "fe3-295k"), copy_task(dir, "fe3-80k", "fe3-80k"),
                                   "--link", "P01D01Q", "--accuracy", "4", "1"};
  std::string output;
  ASSERT_EQ(fit(args, &output), cli::kFitDone) << output;
  ASSERT_EQ(fit_control.param_count, kDoubletSlots);
  const int linked = 3;
  ASSERT_EQ(parameter_table.names(linked), std::string_view("P01D01Q"));

  // The joint Jacobian of the series at the fitted values, the linked column merged: columns
  // (B, h, s, w) of member 1, the same of member 2, then q.
  const int n = fit_control.point_count;
  constexpr int kJoint = 2 * (kDoubletSlots - 1) + 1;
  std::vector<std::vector<long double>> normal(kJoint, std::vector<long double>(kJoint, 0));
  long double pooled_sum = 0;
  std::array<long double, 3> own_sum{};
  for (int k = 1; k <= 2; ++k) {
    DoubletParams p{};
    for (int i = 1; i <= kDoubletSlots; ++i) p[static_cast<std::size_t>(i - 1)] = parameter_table.values(i, k);
    const int base = (k - 1) * (kDoubletSlots - 1);
    const std::array<int, kDoubletSlots> column = {base, base + 1, kJoint - 1, base + 2, base + 3};
    for (int j = 1; j <= n; ++j) {
      long double g[kDoubletSlots];
      const long double x = spectrum_points.x(k, j);
      const long double r = spectrum_points.measured(k, j) - doublet(x, p, g);
      const long double w = spectrum_points.weight(k, j);
      own_sum[static_cast<std::size_t>(k)] += w * r * r;
      for (int a = 0; a < kDoubletSlots; ++a)
        for (int b = 0; b < kDoubletSlots; ++b)
          normal[static_cast<std::size_t>(column[static_cast<std::size_t>(a)])]
                [static_cast<std::size_t>(column[static_cast<std::size_t>(b)])] += w * g[a] * g[b];
    }
    pooled_sum += own_sum[static_cast<std::size_t>(k)];
  }
  const long double pooled = pooled_sum / (2 * n - kJoint);
  const double joint_error = static_cast<double>(std::sqrt(pooled * inverse(normal)[kJoint - 1][kJoint - 1]));
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    // The closed form is the model the program evaluates on its grid.
    EXPECT_NEAR(parameter_table.residual_sum(k), static_cast<double>(own_sum[static_cast<std::size_t>(k)]),
                2e-3 * parameter_table.residual_sum(k));
    EXPECT_NEAR(parameter_table.errors(linked, k), joint_error, 0.01 * joint_error);
    // The quadrupole splitting of the results is twice the half splitting, with twice its error.
    static PhysicalQuantities q;
    ASSERT_EQ(derive_physical_quantities(fit_control.param_count, k, covariance_matrix(k), q), kQuantitiesDerived);
    EXPECT_NEAR(q.components[0].quadrupole.error, 2 * joint_error, 0.01 * 2 * joint_error);
  }
}

// The value and error printed for a parameter of spectrum k ("  NAME value +- error"); an error of
// -1 when it is not printed.
struct Printed {
  double value = 0;
  double error = -1;
};
Printed printed(const std::string& output, int k, const std::string& name) {
  std::istringstream in(output.substr(output.find("Spectrum " + std::to_string(k) + " (")));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word, plus_minus;
    Printed p;
    if (fields >> word >> p.value >> plus_minus >> p.error && word == name) return p;
  }
  return {};
}
double printed_error(const std::string& output, int k, const std::string& name) { return printed(output, k, name).error; }

TEST(SeriesTruth, TwoCopiesWithALinkedParameterHaveTheSingleErrorOverRootTwo) {
  TempDir dir;
  std::string single_output;
  ASSERT_EQ(fit({copy_task(dir, "fe3-295k", "single")}, &single_output), cli::kFitDone);
  const double single_q = printed_error(single_output, 1, "P01D01Q");
  const double single_s = printed_error(single_output, 1, "P01D01S");
  ASSERT_GT(single_q, 0);

  std::string output;
  ASSERT_EQ(fit({copy_task(dir, "fe3-295k", "copy1"), copy_task(dir, "fe3-295k", "copy2"), "--link", "P01D01Q"},
                &output),
            cli::kFitDone);
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(printed_error(output, k, "P01D01Q"), single_q / std::sqrt(2.0), 0.01 * single_q / std::sqrt(2.0));
    // An unlinked parameter keeps the error of its own spectrum.
    EXPECT_NEAR(printed_error(output, k, "P01D01S"), single_s, 0.01 * single_s);
  }
  // The spreadsheet carries the same error for the common value in both members.
  const auto rows = [&](const std::string& name) {
    const std::string csv = read_bytes(dir.file(name));
    return csv.substr(csv.find("\r\nComponent;"));
  };
  EXPECT_EQ(rows("copy1.csv"), rows("copy2.csv"));
}

// A series of the two Fe3+ tasks in which member 2 is spoilt by `spoil`.
struct BadMember {
  const char* what;
  void (*spoil)(const TempDir& dir);
  const char* message;   // a fragment of the message
};

std::string replace_field(const std::string& record, int field, const std::string& text) {
  std::istringstream in(record);
  std::vector<std::string> fields;
  std::string f;
  while (in >> f) fields.push_back(f);
  fields[static_cast<std::size_t>(field)] = text;
  std::string out;
  for (const std::string& x : fields) out += " " + x;
  return out;
}

// Rewrites the point records of a data file (from record 3 to the end record) by `change`: by
// default member 2's of the Fe3+ series.
template <typename Change>
void change_points(const TempDir& dir, Change change, const std::string& name = "fe3-80k.exp") {
  std::istringstream in(read_bytes(dir.file(name)));
  std::string record, out;
  int number = 0;
  while (std::getline(in, record)) {
    if (!record.empty() && record.back() == '\r') record.pop_back();
    ++number;
    std::istringstream fields(record);
    int i = 0;
    double x = 0;
    if (number > 2 && fields >> i >> x && i > 0) record = change(record, i, x);
    out += record + "\r\n";
  }
  write_bytes(dir.file(name), out);
}

std::string velocity(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", x);
  return text;
}

const BadMember kBadMembers[] = {
    {"a parameter file cut after its first parameters",
     [](const TempDir& dir) {
       const std::string par = read_bytes(dir.file("fe3-80k.par"));
       std::size_t end = 0;
       for (int r = 0; r < 4; ++r) end = par.find("\r\n", end) + 2;
       write_bytes(dir.file("fe3-80k.par"), par.substr(0, end));
     },
     "fe3-80k.par"},
    {"a data file cut after 300 records",
     [](const TempDir& dir) {
       const std::string exp = read_bytes(dir.file("fe3-80k.exp"));
       std::size_t end = 0;
       for (int r = 0; r < 300; ++r) end = exp.find("\r\n", end) + 2;
       write_bytes(dir.file("fe3-80k.exp"), exp.substr(0, end));
     },
     "fe3-80k.exp"},
    {"a count that is not a number",
     [](const TempDir& dir) {
       change_points(dir, [](const std::string& r, int i, double) { return i == 8 ? replace_field(r, 2, "nan") : r; });
     },
     "fe3-80k.exp"},
    {"another model",
     [](const TempDir& dir) { write_bytes(dir.file("fe3-80k.par"), read_bytes(example("alpha-fe.par"))); },
     "Models in the series are not identical."},
    {"no velocity step (every velocity the same)",
     [](const TempDir& dir) {
       change_points(dir, [](const std::string& r, int, double) { return replace_field(r, 1, velocity(1.0)); });
     },
     "Measurement series contains spectrum that is not calibrated."},
};

TEST(SeriesTruth, ASeriesWithABadMemberIsRefusedBeforeAnyFileChanges) {
  for (const BadMember& c : kBadMembers) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> args = {copy_task(dir, "fe3-295k", "fe3-295k"), copy_task(dir, "fe3-80k", "fe3-80k"),
                                     "--link", "P01D01Q"};
    c.spoil(dir);
    std::map<std::string, std::string> before;
    for (const char* name : {"fe3-295k.par", "fe3-295k.exp", "fe3-80k.par", "fe3-80k.exp"})
      before[name] = read_bytes(dir.file(name));
    std::string output, errors;
    EXPECT_EQ(fit(args, &output, &errors), cli::kFitRefused) << output;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_NE(errors.find("fe3-80k"), std::string::npos) << errors;
    for (const auto& [name, bytes] : before) EXPECT_EQ(read_bytes(dir.file(name)), bytes) << name;
    for (const char* name : {"fe3-295k.gr", "fe3-295k.csv", "fe3-295k.bak", "fe3-80k.gr", "fe3-80k.csv"})
      EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
  }
}

// A single spectrum whose points all lie at one velocity has no axis to evaluate its model on: it
// is refused, with its file named, as a member of a series is.
TEST(SeriesTruth, ASpectrumWithoutAVelocityStepIsRefusedBeforeAnyFileChanges) {
  TempDir dir;
  const std::string par = copy_task(dir, "alpha-fe", "alpha-fe");
  change_points(
      dir, [](const std::string& r, int, double) { return replace_field(r, 1, velocity(-2.5)); }, "alpha-fe.exp");
  const std::string exp_before = read_bytes(dir.file("alpha-fe.exp")), par_before = read_bytes(par);
  std::string output, errors;
  EXPECT_EQ(fit({par}, &output, &errors), cli::kFitRefused) << output;
  EXPECT_NE(errors.find("alpha-fe.exp:\nThe points have no step: the first lies at -2.5, the last at -2.5."),
            std::string::npos)
      << errors;
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.exp")), exp_before);
  EXPECT_EQ(read_bytes(par), par_before);
  for (const char* name : {"alpha-fe.gr", "alpha-fe.csv", "alpha-fe.bak"})
    EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
}

// Member 2 of a series is a copy of member 1 whose velocities u = s·x + δ are those of member 1
// moved and stretched: fitted on its own axis, its isomer shift is s·IS₁ + δ and its splitting
// s times member 1's, and both are those of its fit alone, whose protocol names the same sampled
// interval.
struct MovedAxis {
  const char* what;
  const char* example;
  const char* shift_name;  // isomer shift
  const char* splitting_name;
  double delta;                           // δ, mm/s
  double scale;                           // s
  std::string (*model)(std::string par);  // the model fitted, from the example's parameter file
  const char* model_title;                // as the protocol names it
};

std::string as_given(std::string par) { return par; }

// Replaces a record of a parameter file by the records `by` (CR-LF ended).
std::string with_record(std::string par, const std::string& record, const std::string& by) {
  const std::size_t at = par.find(record);
  if (at == std::string::npos) return "";
  return par.replace(at, par.find("\r\n", at) + 2 - at, by);
}

// The α-iron sextet through the transmission integral with a fixed Lorentzian source.
std::string with_transmission(std::string par) {
  par.replace(0, 9, "010000&TR");
  return with_record(par, "S01S01I",
                     "S01S01I  =0.3200000     + 1.000000     ,   \r\nSRCS     = 1.000000     + 0.000000     ,   \r\n"
                     "SRCWG    =0.0          + 0.000000     ,   \r\nSRCWL    =0.1          + 0.000000         \r\n");
}

// The Fe3+ doublet with a fixed distribution of its splitting (lines evaluated in Fourier space).
std::string with_distribution(std::string par) {
  return with_record(par, "S01D01S",
                     "S01D01S  =0.3500000     + 1.000000     ,   \r\nDS1D01S  =0.1000000     + 0.000000     ,   \r\n"
                     "DK1D01Q  = 1.000000     + 0.000000         \r\n");
}

constexpr const char* kLines = "MODEL: D WITHOUT TRANSMISSION";
constexpr const char* kTransmission = "MODEL: S*TR(D) WITH TRANSMISSION";
constexpr const char* kDistribution = "MODEL: C WITHOUT TRANSMISSION";

const MovedAxis kMovedAxes[] = {
    {"sextet, 1/25 of a step", "alpha-fe", "P01S01I", "P01S01F", 0.0016, 1.0, as_given, kLines},
    {"sextet, 2.5 steps and 1 % wider", "alpha-fe", "P01S01I", "P01S01F", 0.1, 1.01, as_given, kLines},
    {"sextet through the transmission integral, 1/25 of a step", "alpha-fe", "P01S01I", "P01S01F", 0.0016, 1.0,
     with_transmission, kTransmission},
    {"sextet through the transmission integral, 0.3 of a step", "alpha-fe", "P01S01I", "P01S01F", -0.012, 1.0,
     with_transmission, kTransmission},
    {"doublet with a distribution, 1/25 of a step", "fe3-295k", "P01D01S", "P01D01Q", 0.00064, 1.0, with_distribution,
     kDistribution},
    {"doublet with a distribution, a fifth of a step", "fe3-295k", "P01D01S", "P01D01Q", 0.0032, 1.0,
     with_distribution, kDistribution},
};

TEST(SeriesTruth, AMemberOnAMovedVelocityAxisIsFittedOnItsOwnAxis) {
  for (const MovedAxis& c : kMovedAxes) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string par = c.model(read_bytes(example(std::string(c.example) + ".par")));
    ASSERT_FALSE(par.empty());
    for (const char* task : {"first", "moved", "alone"}) {
      write_bytes(dir.file(std::string(task) + ".par"), par);
      write_bytes(dir.file(std::string(task) + ".exp"), read_bytes(example(std::string(c.example) + ".exp")));
      if (std::string(task) == "first") continue;
      change_points(
          dir, [&](const std::string& r, int, double x) { return replace_field(r, 1, velocity(c.scale * x + c.delta)); },
          std::string(task) + ".exp");
    }
    std::string series, alone, errors;
    if (fit({dir.file("first.par"), dir.file("moved.par")}, &series, &errors) != cli::kFitDone) {
      ADD_FAILURE() << "the series was not fitted: " << errors;
      continue;
    }
    ASSERT_EQ(fit({dir.file("alone.par")}, &alone), cli::kFitDone) << alone;
    const Printed shift1 = printed(series, 1, c.shift_name), shift2 = printed(series, 2, c.shift_name);
    const Printed split1 = printed(series, 1, c.splitting_name), split2 = printed(series, 2, c.splitting_name);
    ASSERT_GT(shift2.error, 0) << series;
    ASSERT_GT(split2.error, 0) << series;
    EXPECT_NE(read_bytes(dir.file("first.pr")).find(c.model_title), std::string::npos);
    // The move is several errors of the shift, or at least half of one.
    EXPECT_GT(std::fabs(c.delta + (c.scale - 1) * shift1.value), 0.5 * shift2.error);
    EXPECT_NEAR(shift2.value, c.scale * shift1.value + c.delta, 0.1 * shift2.error);
    EXPECT_NEAR(split2.value, c.scale * split1.value, 0.1 * split2.error);
    EXPECT_NEAR(shift2.value, printed(alone, 1, c.shift_name).value, 0.1 * shift2.error);
    EXPECT_NEAR(split2.value, printed(alone, 1, c.splitting_name).value, 0.1 * split2.error);
    // Its protocol names the interval of its own axis, as its fit alone does.
    const auto sampled = [&](const char* task) {
      const std::string pr = read_bytes(dir.file(std::string(task) + ".pr"));
      const std::size_t at = pr.find(" SAMPLED INTERVAL:");
      return at == std::string::npos ? std::string() : pr.substr(at, pr.find("\r\n", at) - at);
    };
    EXPECT_FALSE(sampled("alone").empty());
    EXPECT_EQ(sampled("moved"), sampled("alone"));
    EXPECT_NE(sampled("moved"), sampled("first"));
  }
}

}  // namespace
}  // namespace pelmar
