// The statistics of results: covariance and standard errors of linear models in closed form
// (weights, fixed slots, columns of very different scales, identical columns, fewer points than
// free slots, series of spectra), a sextet of a million counts against the normal equations, the
// NIST StRD certified standard deviations, and the statistics block byte for byte.
#include "fit/fit_statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>
#include <functional>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "common/series_files.h"
#include "fit/fit_protocol.h"
#include "fit_test_support.h"
#include "strd_problems.h"
#include "support/sextet_counts.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::TempDir;

// A model linear in its parameters, y(j, k) = Σ_i p_i(k) · column_i(j), with the callbacks the
// statistics take.  Columns are indexed [slot - 1][point - 1].
struct LinearModel {
  std::vector<std::vector<double>> columns;

  double y(int k, int j) const {
    double v = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
      v += parameter_table.values(static_cast<int>(i) + 1, k) * columns[i][static_cast<std::size_t>(j - 1)];
    return v;
  }
  ValueCallback value() const {
    return [this](int, int k, const PointX&, int j) { return static_cast<float>(y(k, j)); };
  }
  DerivativeCallback derivatives() const {
    return [this](const ValueCallback&, int npar, int, const PointX&, std::span<double> out, int j,
                  int k) {
      for (std::size_t i = 0; i < columns.size(); ++i)
        out[static_cast<std::size_t>((k - 1) * npar) + i] = columns[i][static_cast<std::size_t>(j - 1)];
    };
  }
};

// Sets spectrum k: the values and error estimates of its slots, its points measured as the
// model plus the given residuals, and its weights.
void set_spectrum(int k, const LinearModel& m, const std::vector<float>& values,
                  const std::vector<float>& estimates, const std::vector<double>& residuals,
                  const std::vector<float>& weights) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    parameter_table.values(static_cast<int>(i) + 1, k) = values[i];
    parameter_table.errors(static_cast<int>(i) + 1, k) = estimates[i];
  }
  for (std::size_t j = 0; j < residuals.size(); ++j) {
    const int point = static_cast<int>(j) + 1;
    spectrum_points.x(k, point) = static_cast<float>(point);
    spectrum_points.measured(k, point) = static_cast<float>(m.y(k, point) + residuals[j]);
    spectrum_points.weight(k, point) = weights[j];
  }
}

// Eight points with three mutually orthogonal columns of squared length 8 (1, x = ±1, z = ±1
// alternating) for slots 1, 2 and 4; slot 3 (x²) and slot 5 (j/8) are fixed.  The residuals
// ε·(1, 1, -1, -1, -1, -1, 1, 1) are orthogonal to all three, so the values stand at the minimum
// with a sum of squares of 8ε².
LinearModel orthogonal_design() {
  LinearModel m;
  const std::vector<double> x = {-1, -1, -1, -1, 1, 1, 1, 1};
  const std::vector<double> z = {1, -1, 1, -1, 1, -1, 1, -1};
  std::vector<double> one(8, 1.0), w(8);
  for (int j = 0; j < 8; ++j) w[static_cast<std::size_t>(j)] = (j + 1) / 8.0;
  m.columns = {one, x, one, z, w};
  return m;
}

std::vector<double> orthogonal_residuals(double eps) {
  return {eps, eps, -eps, -eps, -eps, -eps, eps, eps};
}

const std::vector<float> kDesignValues = {100.0f, -3.5f, 0.25f, 12.5f, 7.0f};
const std::vector<float> kDesignEstimates = {1.0f, 1.0f, 0.0f, 1.0f, 0.0f};

TEST(FitStatistics, OrthogonalDesignInClosedForm) {
  fit_testing::reset_fit_state(1, 5, 8);
  const LinearModel m = orthogonal_design();
  set_spectrum(1, m, kDesignValues, kDesignEstimates, orthogonal_residuals(0.5),
               std::vector<float>(8, 1.0f));
  fit_statistics(m.value(), m.derivatives(), 1, false, 1);
  // Variance 2 / (8 - 3) (the three free slots), covariance variance / 8 on the free diagonal.
  const CovarianceMatrix& c = covariance_matrix(1);
  ASSERT_EQ(c.order, 5);
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= i; ++j) {
      const bool free_diagonal = i == j && (i == 1 || i == 2 || i == 4);
      EXPECT_NEAR(c(i, j), free_diagonal ? 0.05 : 0.0, 1e-15) << i << "," << j;
    }
  }
  // Without the write switch the error estimates stay.
  EXPECT_EQ(parameter_table.errors(1, 1), 1.0f);
  EXPECT_EQ(parameter_table.errors(3, 1), 0.0f);
  EXPECT_DOUBLE_EQ(parameter_table.residual_sum(1), 2.0);

  fit_statistics(m.value(), m.derivatives(), 1, true, 1);
  const float se = static_cast<float>(std::sqrt(0.05));
  const float expected[] = {se, se, 0.0f, se, 0.0f};
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(parameter_table.errors(i, 1), expected[i - 1]) << i;
}

TEST(FitStatistics, WeightedStraightLineWithCorrelationInAnyUnits) {
  // x = 0, 1, 2 with weights 1, 4, 1: XᵀWX = (6 6; 6 8), inverse (8 -6; -6 6)/12.  Residuals
  // t·(-2, 1, -2) are W-orthogonal to both columns; t = 0.5 gives a sum of squares of 3 and,
  // with one degree of freedom, the variance 3.  Columns multiplied by a1 and a2 (the parameters
  // in other units) divide the covariance by a_i·a_j; at 1e6 against 1e-3 the smaller singular
  // value of the unscaled matrix is 1e-9 of the larger, and no error may lose its variance.
  const struct {
    double a1, a2;
  } units[] = {{1, 1}, {1e6, 1e-3}, {1e-3, 1e6}, {-2e8, 5e-5}};
  for (const auto& u : units) {
    SCOPED_TRACE(testing::Message() << u.a1 << " " << u.a2);
    fit_testing::reset_fit_state(1, 2, 3);
    LinearModel m;
    m.columns = {{u.a1, u.a1, u.a1}, {0, u.a2, 2 * u.a2}};
    set_spectrum(1, m, {static_cast<float>(4.0 / u.a1), static_cast<float>(0.5 / u.a2)}, {1.0f, 1.0f},
                 {-1.0, 0.5, -1.0}, {1.0f, 4.0f, 1.0f});
    fit_statistics(m.value(), m.derivatives(), 1, true, 1);
    const CovarianceMatrix& c = covariance_matrix(1);
    const double c11 = 2.0 / (u.a1 * u.a1), c21 = -1.5 / (u.a1 * u.a2), c22 = 1.5 / (u.a2 * u.a2);
    // The float values and data leave about 1e-7 of the sum of squares uncertain.
    EXPECT_NEAR(c(1, 1), c11, 1e-5 * std::fabs(c11));
    EXPECT_NEAR(c(2, 1), c21, 1e-5 * std::fabs(c21));
    EXPECT_NEAR(c(2, 2), c22, 1e-5 * std::fabs(c22));
    EXPECT_DOUBLE_EQ(c.symmetric(1, 2), c(2, 1));
    EXPECT_FLOAT_EQ(parameter_table.errors(1, 1), static_cast<float>(std::sqrt(c(1, 1))));
    EXPECT_NEAR(parameter_table.errors(2, 1), std::sqrt(c22), 1e-5 * std::sqrt(c22));
  }
}

TEST(FitStatistics, DegenerateCases) {
  {
    SCOPED_TRACE("identical columns: the second singular value is dropped");
    // y = (p1 + p2)·f with Σf² = S: JᵀJ = S·(1 1; 1 1), whose kept direction (1, 1)/√2 has
    // s² = 2S, so every covariance entry is variance/(4S).  f = 1, 2, 3, 4: S = 30; the
    // residuals (1, 1, 1, -1.5)·0.2 are orthogonal to f with a sum of squares of 0.21.
    fit_testing::reset_fit_state(1, 2, 4);
    LinearModel m;
    m.columns = {{1, 2, 3, 4}, {1, 2, 3, 4}};
    set_spectrum(1, m, {2.0f, 3.0f}, {1.0f, 1.0f}, {0.2, 0.2, 0.2, -0.3}, {1, 1, 1, 1});
    fit_statistics(m.value(), m.derivatives(), 1, true, 1);
    const double variance = 0.21 / 2;
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= i; ++j) EXPECT_NEAR(covariance_matrix(1)(i, j), variance / 120, 1e-8);
    EXPECT_NEAR(parameter_table.errors(1, 1), std::sqrt(variance / 120), 1e-6);
  }
  {
    SCOPED_TRACE("fewer points than free slots: the sum of squares itself is the variance");
    // Four points, five free slots: columns 1, x, 1, z, x of squared length 4, residuals
    // 0.5·(1, -1, -1, 1) orthogonal to all (sum 1).  Slots 1 and 3 (and 2 and 5) share their
    // direction, which keeps s² = 2 in the scaled matrix: each entry of the pair is 1/(4·4).
    fit_testing::reset_fit_state(1, 5, 4);
    LinearModel m;
    m.columns = {{1, 1, 1, 1}, {-1, -1, 1, 1}, {1, 1, 1, 1}, {1, -1, 1, -1}, {-1, -1, 1, 1}};
    set_spectrum(1, m, kDesignValues, {1, 1, 1, 1, 1}, {0.5, -0.5, -0.5, 0.5}, {1, 1, 1, 1});
    fit_statistics(m.value(), m.derivatives(), 1, true, 1);
    EXPECT_NEAR(covariance_matrix(1)(1, 1), 1.0 / 16, 1e-15);
    EXPECT_NEAR(covariance_matrix(1)(3, 1), 1.0 / 16, 1e-15);
    EXPECT_NEAR(covariance_matrix(1)(5, 2), 1.0 / 16, 1e-15);
    EXPECT_NEAR(covariance_matrix(1)(2, 1), 0.0, 1e-15);
    EXPECT_FLOAT_EQ(parameter_table.errors(4, 1), 0.5f);
  }
  {
    SCOPED_TRACE("all slots fixed: a zero matrix and zero errors");
    fit_testing::reset_fit_state(1, 5, 8);
    const LinearModel m = orthogonal_design();
    set_spectrum(1, m, kDesignValues, {0, 0, 0, 0, 0}, orthogonal_residuals(0.5),
                 std::vector<float>(8, 1.0f));
    parameter_table.errors(2, 1) = -1.0f;   // not above 0: fixed as well
    fit_statistics(m.value(), m.derivatives(), 1, true, 1);
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(parameter_table.errors(i, 1), 0.0f);
      for (int j = 1; j <= i; ++j) EXPECT_EQ(covariance_matrix(1)(i, j), 0.0);
    }
  }
  {
    SCOPED_TRACE("a free parameter outside its bounds: every error becomes very large");
    fit_testing::reset_fit_state(1, 5, 8);
    const LinearModel m = orthogonal_design();
    set_spectrum(1, m, kDesignValues, kDesignEstimates, orthogonal_residuals(0.5),
                 std::vector<float>(8, 1.0f));
    parameter_table.lower(2, 1) = -3.0f;   // FROM -3 alone: the value -3.5 lies below it
    parameter_table.upper(2, 1) = 0.0f;
    fit_statistics(m.value(), m.derivatives(), 1, true, 1);
    const double expected = std::sqrt(static_cast<double>(kBigValue) / 5 / 8);
    EXPECT_NEAR(parameter_table.errors(1, 1), expected, 1e-6 * expected);
  }
  {
    // Nothing is known of the parameters; a free one keeps its estimate, so that the parameter
    // file written after the run still marks it free.
    SCOPED_TRACE("no points");
    fit_testing::reset_fit_state(1, 2, 0);
    LinearModel m;
    m.columns = {{}, {}};
    set_spectrum(1, m, {1.0f, 2.0f}, {0.5f, 0.0f}, {}, {});
    fit_statistics(m.value(), m.derivatives(), 1, true, 1);
    EXPECT_EQ(parameter_table.errors(1, 1), 0.5f);
    EXPECT_EQ(parameter_table.errors(2, 1), 0.0f);
    EXPECT_EQ(covariance_matrix(1)(2, 2), 0.0);
  }
}

// ---- A sextet of a million counts ------------------------------------------------------------

using testing_support::kSextetSlots;
using testing_support::sextet_counts;
constexpr int kSextetPoints = 512;

double sextet_velocity(int j) { return (j - 257) * 0.04; }

struct SextetModel {
  static std::array<double, kSextetSlots> params(int k) {
    std::array<double, kSextetSlots> p{};
    for (int i = 0; i < kSextetSlots; ++i) p[static_cast<std::size_t>(i)] = parameter_table.values(i + 1, k);
    return p;
  }
  static ValueCallback value() {
    return [](int, int k, const PointX&, int j) {
      return static_cast<float>(sextet_counts<double>(sextet_velocity(j), params(k).data(), nullptr));
    };
  }
  static DerivativeCallback derivatives() {
    return [](const ValueCallback&, int npar, int, const PointX&, std::span<double> out, int j, int k) {
      sextet_counts<double>(sextet_velocity(j), params(k).data(), out.data() + (k - 1) * npar);
    };
  }
};

// Spectrum k: the parameter values (all free) and Poisson counts drawn about them with the seed,
// each point weighted by the inverse of its counts as a fit weights a spectrum of counts.
void load_sextet(int k, const std::array<float, kSextetSlots>& values, std::uint64_t seed) {
  std::array<double, kSextetSlots> p{};
  for (int i = 1; i <= kSextetSlots; ++i) {
    parameter_table.values(i, k) = values[static_cast<std::size_t>(i - 1)];
    parameter_table.errors(i, k) = 1.0f;
    p[static_cast<std::size_t>(i - 1)] = values[static_cast<std::size_t>(i - 1)];
  }
  std::mt19937_64 random(seed);
  for (int j = 1; j <= kSextetPoints; ++j) {
    std::poisson_distribution<long> counts(sextet_counts<double>(sextet_velocity(j), p.data(), nullptr));
    spectrum_points.x(k, j) = static_cast<float>(sextet_velocity(j));
    const long n = counts(random);
    spectrum_points.measured(k, j) = static_cast<float>(n);
    spectrum_points.weight(k, j) = 1.0f / static_cast<float>(n);
  }
}

// The covariance of spectrum k by the normal equations, at its parameter values and counts.
std::vector<std::vector<long double>> normal_equation_covariance(int k) {
  std::vector<double> v, y, w;
  for (int j = 1; j <= kSextetPoints; ++j) {
    v.push_back(sextet_velocity(j));
    y.push_back(spectrum_points.measured(k, j));
    w.push_back(1.0 / y.back());
  }
  std::array<long double, kSextetSlots> p{};
  for (int i = 1; i <= kSextetSlots; ++i) p[static_cast<std::size_t>(i - 1)] = parameter_table.values(i, k);
  return testing_support::sextet_normal_equation_covariance(v, y, w, p);
}

// α-iron at 33 T on 1e6 counts, and three more spectra of other fields, shifts, widths and baselines.
const std::array<float, kSextetSlots> kSextets[4] = {
    {1.0e6f, 0.18f, 0.6667f, 0.3333f, 3.9156f, 0.0f, 0.28f},
    {1.5e6f, 0.12f, 0.5f, 0.25f, 3.2f, 0.35f, 0.40f},
    {8.0e5f, 0.22f, 0.7f, 0.35f, 4.3f, -0.1f, 0.25f},
    {2.0e6f, 0.05f, 0.6f, 0.3f, 2.5f, 0.6f, 0.5f},
};

TEST(FitStatistics, SextetOfAMillionCountsMatchesTheNormalEquations) {
  // The baseline's column is some 1e-5 of the intensity's: on the unscaled Jacobian its direction
  // fell below the limit and it lost its error.
  fit_testing::reset_fit_state(1, kSextetSlots, kSextetPoints);
  load_sextet(1, kSextets[0], 1957);
  fit_statistics(SextetModel::value(), SextetModel::derivatives(), 1, true, 1);
  const auto expected = normal_equation_covariance(1);
  const CovarianceMatrix& c = covariance_matrix(1);
  for (int i = 1; i <= kSextetSlots; ++i) {
    const double se = std::sqrt(static_cast<double>(expected[i - 1][i - 1]));
    EXPECT_NEAR(parameter_table.errors(i, 1), se, 1e-3 * se) << "slot " << i;
    for (int j = 1; j <= i; ++j) {
      const double scale = std::sqrt(c(i, i) * c(j, j));
      EXPECT_NEAR(c(i, j), static_cast<double>(expected[i - 1][j - 1]), 1e-3 * scale) << i << "," << j;
    }
  }
  // Tens of counts for the baseline, where a dropped direction left almost nothing.
  EXPECT_GT(parameter_table.errors(1, 1), 10.0f);
}

TEST(FitStatistics, EverySpectrumOfASeriesHasTheErrorsOfItsOwnSingleFit) {
  fit_testing::reset_fit_state(4, kSextetSlots, kSextetPoints);
  for (int k = 1; k <= 4; ++k) load_sextet(k, kSextets[k - 1], 100 + static_cast<std::uint64_t>(k));
  double series_errors[4][kSextetSlots];
  for (int k = 1; k <= 4; ++k) {
    fit_statistics(SextetModel::value(), SextetModel::derivatives(), k, true, 1);
    for (int i = 1; i <= kSextetSlots; ++i) series_errors[k - 1][i - 1] = std::sqrt(covariance_matrix(k)(i, i));
  }
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    fit_testing::reset_fit_state(1, kSextetSlots, kSextetPoints);
    load_sextet(1, kSextets[k - 1], 100 + static_cast<std::uint64_t>(k));
    fit_statistics(SextetModel::value(), SextetModel::derivatives(), 1, true, 1);
    for (int i = 1; i <= kSextetSlots; ++i) {
      const double single = std::sqrt(covariance_matrix(1)(i, i));
      EXPECT_NEAR(series_errors[k - 1][i - 1], single, 1e-6 * single) << "slot " << i;
    }
  }
}

// ---- The NIST StRD problems ------------------------------------------------------------------

// The problem as a spectrum: parameters p_i = unit_i · q_i with q_i the parameter table's values.
// unit_i = 1 is the problem as stated; unit_i = certified value makes every q_i exactly 1.
struct StrdSpectrum {
  strd::Problem p;
  std::vector<double> unit;

  std::vector<double> params(int k) const {
    std::vector<double> b(unit.size());
    for (std::size_t i = 0; i < b.size(); ++i)
      b[i] = unit[i] * static_cast<double>(parameter_table.values(static_cast<int>(i) + 1, k));
    return b;
  }
  ValueCallback value() const {
    return [this](int, int k, const PointX&, int j) {
      std::vector<double> g(unit.size());
      return static_cast<float>(strd::model(p.name, p.x[static_cast<std::size_t>(j - 1)], params(k), g.data()));
    };
  }
  DerivativeCallback derivatives() const {
    return [this](const ValueCallback&, int npar, int, const PointX&, std::span<double> out, int j,
                  int k) {
      std::vector<double> g(unit.size());
      strd::model(p.name, p.x[static_cast<std::size_t>(j - 1)], params(k), g.data());
      for (std::size_t i = 0; i < g.size(); ++i)
        out[static_cast<std::size_t>((k - 1) * npar) + i] = g[i] * unit[i];
    };
  }
  void load(bool scaled) {
    const int n = static_cast<int>(p.x.size());
    const int np = static_cast<int>(p.certified.size());
    fit_testing::reset_fit_state(1, np, n);
    unit.assign(p.certified.size(), 1.0);
    for (int i = 1; i <= np; ++i) {
      const double c = p.certified[static_cast<std::size_t>(i - 1)];
      if (scaled) unit[static_cast<std::size_t>(i - 1)] = c;
      parameter_table.values(i, 1) = static_cast<float>(scaled ? 1.0 : c);
      parameter_table.errors(i, 1) = 1.0f;
    }
    for (int j = 1; j <= n; ++j) {
      spectrum_points.x(1, j) = static_cast<float>(p.x[static_cast<std::size_t>(j - 1)]);
      spectrum_points.measured(1, j) = static_cast<float>(p.y[static_cast<std::size_t>(j - 1)]);
      spectrum_points.weight(1, j) = 1.0f;
    }
  }
};

// The eigen-decomposition of a symmetric matrix by cyclic Jacobi rotations in long double: a
// method independent of the bidiagonal decomposition under test.
void jacobi_eigen(std::vector<std::vector<long double>> a, std::vector<long double>& values,
                  std::vector<std::vector<long double>>& vectors) {
  const std::size_t n = a.size();
  vectors.assign(n, std::vector<long double>(n, 0.0L));
  for (std::size_t i = 0; i < n; ++i) vectors[i][i] = 1.0L;
  for (int sweep = 0; sweep < 100; ++sweep) {
    long double off = 0;
    for (std::size_t p = 0; p < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
    if (off == 0) break;
    for (std::size_t p = 0; p < n; ++p) {
      for (std::size_t q = p + 1; q < n; ++q) {
        // An element negligible against its diagonal pair counts as zero.
        if (std::fabs(a[p][q]) <= 1e-40L * (std::fabs(a[p][p]) + std::fabs(a[q][q]))) {
          a[p][q] = a[q][p] = 0;
          continue;
        }
        const long double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const long double t = std::fabs(theta) > 1e300L
                                  ? 1 / (2 * theta)
                                  : (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const long double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (std::size_t r = 0; r < n; ++r) {
          const long double arp = a[r][p], arq = a[r][q];
          a[r][p] = c * arp - s * arq;
          a[r][q] = s * arp + c * arq;
        }
        for (std::size_t r = 0; r < n; ++r) {
          const long double apr = a[p][r], aqr = a[q][r];
          a[p][r] = c * apr - s * aqr;
          a[q][r] = s * apr + c * aqr;
        }
        for (std::size_t r = 0; r < n; ++r) {
          const long double vrp = vectors[r][p], vrq = vectors[r][q];
          vectors[r][p] = c * vrp - s * vrq;
          vectors[r][q] = s * vrp + c * vrq;
        }
      }
    }
  }
  values.resize(n);
  for (std::size_t i = 0; i < n; ++i) values[i] = a[i][i];
}

// Lanczos3 and Bennett5 have columns so nearly dependent that, even with every column of unit
// norm, their smallest singular values lie far below the largest (Lanczos3 some 1e-5); the limit
// that the single-precision rounding of the Jacobian sets keeps them, so their errors are the
// certified ones too.  The limit judges the Jacobian with unit columns, so the units of the
// parameters change nothing: the problems as stated and with every parameter in units of its
// certified value give the same errors.
TEST(FitStatistics, NistCertifiedStandardDeviationsInAnyUnits) {
  for (const char* name : strd::kProblems) {
    for (const bool scaled : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (scaled ? " in units of the certified values" : " as stated"));
      StrdSpectrum s;
      ASSERT_TRUE(strd::read_problem(name, s.p));
      s.load(scaled);
      fit_statistics(s.value(), s.derivatives(), 1, true, 1);
      // A direction left out takes variance from the errors; every problem here keeps all of
      // its directions under the precision limit, so none of them may be truncated.
      const bool truncated = covariance_matrix(1).dropped_directions > 0;
      EXPECT_FALSE(truncated);
      for (std::size_t i = 0; i < s.unit.size(); ++i) {
        const double sd = parameter_table.errors(static_cast<int>(i) + 1, 1) * std::fabs(s.unit[i]);
        const double certified = s.p.certified_sd[i];
        if (truncated) {
          EXPECT_LT(sd, certified * (1 + 5e-4)) << "b" << i + 1;
        } else {
          // 5 significant digits; the single-precision model values and data limit them to about 6.
          // Lanczos3 and Bennett5 fit so closely that their residual sums feel the rounding of the
          // single-precision model values: every error moves by one factor (Lanczos3 3.5e-4).
          const bool close_fit = s.p.name == "Lanczos3" || s.p.name == "Bennett5";
          EXPECT_NEAR(sd, certified, (close_fit ? 5e-4 : 1e-5) * certified) << "b" << i + 1;
        }
      }
    }
  }
}

// The covariance in the units the problems are stated in, formed independently: the normal
// matrix JᵀJ in long double, scaled to a unit diagonal by D = √diag(JᵀJ), its eigenpairs by
// Jacobi rotations, the pairs with √λ at or below 2⁻²⁴·√n left out, then
// variance·D⁻¹·Σ u·uᵀ/λ·D⁻¹ with the variance the sum of squares (residual_sum, the sum the fit
// itself uses) over N - n.
TEST(FitStatistics, NistCovarianceFromTheScaledNormalMatrix) {
  for (const char* name : strd::kProblems) {
    SCOPED_TRACE(name);
    StrdSpectrum s;
    ASSERT_TRUE(strd::read_problem(name, s.p));
    s.load(false);
    fit_statistics(s.value(), s.derivatives(), 1, false, 1);

    const std::size_t np = s.unit.size();
    const std::vector<double> b = s.params(1);
    std::vector<std::vector<long double>> jtj(np, std::vector<long double>(np, 0.0L));
    std::vector<double> g(np);
    for (double x : s.p.x) {
      strd::model(name, x, b, g.data());
      for (std::size_t p = 0; p < np; ++p)
        for (std::size_t q = 0; q < np; ++q) jtj[p][q] += static_cast<long double>(g[p]) * g[q];
    }
    std::vector<long double> d(np);
    for (std::size_t p = 0; p < np; ++p) d[p] = std::sqrt(jtj[p][p]);
    for (std::size_t p = 0; p < np; ++p)
      for (std::size_t q = 0; q < np; ++q) jtj[p][q] /= d[p] * d[q];
    std::vector<long double> lambda;
    std::vector<std::vector<long double>> u;
    jacobi_eigen(jtj, lambda, u);
    const double variance =
        parameter_table.residual_sum(1) / static_cast<double>(s.p.x.size() - np);
    // The limit on the singular values of the unit-column Jacobian: single-precision rounding
    // of every entry, 2⁻²⁴, times the Frobenius norm √n.
    const long double limit = std::ldexp(1.0L, -24) * std::sqrt(static_cast<long double>(np));
    int dropped = 0;
    for (long double l : lambda) dropped += std::sqrt(l) <= limit;
    EXPECT_EQ(dropped, covariance_matrix(1).dropped_directions);
    for (std::size_t p = 0; p < np; ++p) {
      for (std::size_t q = 0; q <= p; ++q) {
        long double sum = 0;
        for (std::size_t l = 0; l < np; ++l)
          if (std::sqrt(lambda[l]) > limit) sum += u[p][l] * u[q][l] / lambda[l];
        const double expected = variance * static_cast<double>(sum / (d[p] * d[q]));
        const CovarianceMatrix& c = covariance_matrix(1);
        const int i = static_cast<int>(p) + 1, j = static_cast<int>(q) + 1;
        const double tol = 1e-6 * std::sqrt(c(i, i) * c(j, j));
        EXPECT_NEAR(c(i, j), expected, tol) << p + 1 << "," << q + 1;
      }
    }
  }
}

// Two columns at an angle θ = 5e-5 (the smallest singular value of the unit columns θ/√2 ≈ 3.5e-5,
// as a thick absorber with free source area and width gives): well above what the rounding of the
// Jacobian can hide, so the errors are those of the full inverse, σ²/(Σf²·(1 − cos²θ)) for each
// slot, and nothing is marked.  f = (1, 2, 3, 4, 0) and g = cos θ·f + sin θ·√30·e₅, both of
// squared length 30.
TEST(FitStatistics, ANearlyDependentPairKeepsTheErrorsOfTheFullInverse) {
  const double theta = 5e-5;
  const double c = std::cos(theta), s = std::sin(theta), r = std::sqrt(30.0);
  fit_testing::reset_fit_state(1, 2, 5);
  LinearModel m;
  m.columns = {{1, 2, 3, 4, 0}, {c, 2 * c, 3 * c, 4 * c, s * r}};
  set_spectrum(1, m, {1.0f, 1.0f}, {1.0f, 1.0f}, {0.2, -0.1, 0.2, -0.2, 0.1}, {1, 1, 1, 1, 1});
  fit_statistics(m.value(), m.derivatives(), 1, true, 1);
  const double variance = parameter_table.residual_sum(1) / 3.0;
  const double expected = variance / (30.0 * (1 - c * c));
  EXPECT_EQ(covariance_matrix(1).dropped_directions, 0);
  EXPECT_NEAR(covariance_matrix(1)(1, 1), expected, 1e-5 * expected);
  EXPECT_NEAR(covariance_matrix(1)(2, 2), expected, 1e-5 * expected);
  EXPECT_NEAR(covariance_matrix(1)(2, 1), -c * expected, 1e-5 * expected);
}

// A problem whose first parameter is split into two halves, y = f(c1 + c2, b2, ...), has two
// identical columns: one direction of its Jacobian is 0, which no precision resolves.  It is
// counted and its two parameters are marked; the other parameters, outside it, keep their
// certified errors (with one degree of freedom less).  The problem as stated loses nothing.
TEST(FitStatistics, ADirectionThatIsLostIsCountedAndItsParametersMarked) {
  for (const char* name : {"Lanczos3", "Misra1a"}) {
    for (const bool split : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (split ? " with b1 split in two" : ""));
      strd::Problem p;
      ASSERT_TRUE(strd::read_problem(name, p));
      const int np = static_cast<int>(p.certified.size());
      const int slots = np + (split ? 1 : 0);
      const int n = static_cast<int>(p.x.size());
      fit_testing::reset_fit_state(1, slots, n);
      for (int j = 1; j <= n; ++j) {
        spectrum_points.x(1, j) = static_cast<float>(p.x[static_cast<std::size_t>(j - 1)]);
        spectrum_points.measured(1, j) = static_cast<float>(p.y[static_cast<std::size_t>(j - 1)]);
        spectrum_points.weight(1, j) = 1.0f;
      }
      // Slot 1 (and slot 2 when split) carry b1; the rest b2, b3, ...
      const int shift = split ? 1 : 0;
      for (int i = 1; i <= slots; ++i) {
        const double c = i <= 1 + shift ? p.certified[0] / (split ? 2 : 1) : p.certified[static_cast<std::size_t>(i - 1 - shift)];
        parameter_table.values(i, 1) = static_cast<float>(c);
        parameter_table.errors(i, 1) = 1.0f;
      }
      const auto params = [&] {
        std::vector<double> b(static_cast<std::size_t>(np));
        b[0] = parameter_table.values(1, 1) + (split ? parameter_table.values(2, 1) : 0.0f);
        for (int i = 2; i <= np; ++i) b[static_cast<std::size_t>(i - 1)] = parameter_table.values(i + shift, 1);
        return b;
      };
      const ValueCallback value = [&](int, int, const PointX&, int j) {
        std::vector<double> g(static_cast<std::size_t>(np));
        return static_cast<float>(strd::model(name, p.x[static_cast<std::size_t>(j - 1)], params(), g.data()));
      };
      const DerivativeCallback derivatives = [&](const ValueCallback&, int npar, int, const PointX&,
                                                 std::span<double> out, int j, int k) {
        std::vector<double> g(static_cast<std::size_t>(np));
        strd::model(name, p.x[static_cast<std::size_t>(j - 1)], params(), g.data());
        const std::size_t base = static_cast<std::size_t>((k - 1) * npar);
        out[base] = g[0];
        if (split) out[base + 1] = g[0];
        for (int i = 2; i <= np; ++i) out[base + static_cast<std::size_t>(i - 1 + shift)] = g[static_cast<std::size_t>(i - 1)];
      };
      fit_statistics(value, derivatives, 1, true, 1);
      const CovarianceMatrix& c = covariance_matrix(1);
      EXPECT_EQ(c.dropped_directions, split ? 1 : 0);
      for (int i = 1; i <= slots; ++i) {
        EXPECT_EQ(c.undetermined[static_cast<std::size_t>(i - 1)], split && i <= 2) << "slot " << i;
        if (i <= 1 + shift) continue;
        // The extra slot takes a degree of freedom from the variance; Lanczos3's residual sum
        // feels the single-precision rounding of the model values (3.5e-4, as above).
        const double certified = p.certified_sd[static_cast<std::size_t>(i - 1 - shift)] *
                                 std::sqrt(static_cast<double>(n - np) / (n - slots));
        EXPECT_NEAR(parameter_table.errors(i, 1), certified, 5e-4 * certified) << "slot " << i;
      }
    }
  }
}

// ---- The statistics block of the protocol ----------------------------------------------------

std::tm fixed_time() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 0;
  t.tm_mday = 7;
  t.tm_hour = 13;
  t.tm_min = 4;
  t.tm_sec = 55;
  return t;
}

std::string lines(std::initializer_list<std::string> records) {
  std::string s;
  for (const std::string& r : records) s += r + "\r\n";
  return s;
}

class StatisticsBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    set_protocol_time_source(&fixed_time);
    for (int k = 1; k <= 2; ++k) {
      series_files.titles(k) = "Foil";
      series_files.task_names(k) = "foil";
    }
    path_ = dir_.file("foil.pr");
  }
  void TearDown() override {
    unit(protocol_unit(1)).close();
    set_protocol_time_source(nullptr);
  }
  void open() {
    ASSERT_EQ(unit(protocol_unit(1)).open(path_, FileStatus::Replace, FileAction::Write), kIoOk);
  }
  std::string written() {
    unit(protocol_unit(1)).close();
    return read_bytes(path_);
  }
  void name_slots(int n) {
    const char* names[] = {"B1", "B2", "B3", "HI1L01N", "S01L01N"};
    for (int i = 1; i <= n; ++i) parameter_table.names(i) = names[i - 1];
  }

  TempDir dir_;
  std::string path_;
};

const std::string kHeader = lines({
    "1",
    " MIRLEX PROCESSING: Foil",
    " JOB: foil" + std::string(28, ' ') + "        DATE: 26/01/07    TIME: 13:04:55",
    " ",
    "",
});

// G15.6 fields: fixed point with 6 significant digits and 4 trailing blanks.
const std::string kSe = "   0.223607    ";   // √(2/5/8): three free slots, eight points
const std::string kZero = "    0.00000    ";

TEST_F(StatisticsBlock, FiveSlotsInAGroupOfFourAndAGroupOfOne) {
  fit_testing::reset_fit_state(1, 5, 8);
  name_slots(5);
  const LinearModel m = orthogonal_design();
  set_spectrum(1, m, kDesignValues, kDesignEstimates, orthogonal_residuals(0.5),
               std::vector<float>(8, 1.0f));
  open();
  fit_statistics(m.value(), m.derivatives(), 1, true, 1);
  const std::string pad7(7, ' ');
  const std::string expected =
      kHeader +
      lines({" *** STATISTICS OF RESULTS ***",
             "",
             " RESIDUAL SUM:   " + std::string(8, ' ') + "    2.00000    ",
             " STANDARD DEVIATION:" + std::string(5, ' ') + "   0.632456    ",   // √(2/5)
             "",
             " PARAMETER:      B1      " + pad7 + "B2      " + pad7 + "B3      " + pad7 +
                 "HI1L01N " + pad7,
             " VALUE:       " + std::string("    100.000    ") + "   -3.50000    " +
                 "   0.250000    " + "    12.5000    ",
             " STAT. ERROR: " + kSe + kSe + kZero + kSe,
             "",
             " PARAMETER:      S01L01N " + pad7,
             " VALUE:       " + std::string("    7.00000    "),
             " STAT. ERROR: " + kZero});
  EXPECT_EQ(written(), expected);
}

TEST_F(StatisticsBlock, ALostDirectionIsNamedBelowTheBlock) {
  // Slots 1 and 2 with one column (the first case of DegenerateCases), slot 3 free on its own
  // column orthogonal to it: one direction lost, B1 and B2 undetermined, B3 not.
  fit_testing::reset_fit_state(1, 3, 4);
  name_slots(3);
  LinearModel m;
  m.columns = {{1, 2, 3, 4}, {1, 2, 3, 4}, {2, -1, 0, 0}};
  set_spectrum(1, m, {2.0f, 3.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.2, 0.4, 0.2, -0.35}, {1, 1, 1, 1});
  open();
  fit_statistics(m.value(), m.derivatives(), 1, true, 1);
  const std::string text = written();
  // Identical columns: no accuracy of the model resolves them.
  const std::string ending = lines({"", " DIRECTIONS BELOW THE PRECISION OF THE DERIVATIVES:   1",
                                    " ERRORS UNDETERMINED: B1       B2       ", " NO ACCURACY RESOLVES THEM"});
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}

TEST_F(StatisticsBlock, FourSlotsWriteNoRemainderGroupAndNothingWithoutTheSwitch) {
  fit_testing::reset_fit_state(1, 4, 8);
  name_slots(4);
  LinearModel m = orthogonal_design();
  m.columns.pop_back();
  set_spectrum(1, m, {100.0f, -3.5f, 0.25f, 12.5f}, {1.0f, 1.0f, 0.0f, 1.0f},
               orthogonal_residuals(0.5), std::vector<float>(8, 1.0f));
  open();
  fit_statistics(m.value(), m.derivatives(), 1, false, 1);  // writes nothing
  fit_statistics(m.value(), m.derivatives(), 1, true, 1);
  // Variance 2 / (8 - 3): standard deviation √0.4, errors √(0.4/8).
  const std::string pad7(7, ' ');
  const std::string& q = kSe;
  const std::string expected =
      kHeader +
      lines({" *** STATISTICS OF RESULTS ***", "",
             " RESIDUAL SUM:   " + std::string(8, ' ') + "    2.00000    ",
             " STANDARD DEVIATION:" + std::string(5, ' ') + "   0.632456    ", "",
             " PARAMETER:      B1      " + pad7 + "B2      " + pad7 + "B3      " + pad7 +
                 "HI1L01N " + pad7,
             " VALUE:           100.000       -3.50000       0.250000        12.5000    ",
             " STAT. ERROR: " + q + q + kZero + q});
  EXPECT_EQ(written(), expected);
}

TEST_F(StatisticsBlock, EachSpectrumOfASeriesHasItsOwnSumOfSquares) {
  // Spectrum 1 with residuals 0.5 (sum 2), spectrum 2 with residuals 1 (sum 8), three free slots
  // each: spectrum 1's standard deviation is √(2/5), spectrum 2's √(8/5), each covariance its own.
  fit_testing::reset_fit_state(2, 5, 8);
  name_slots(5);
  const LinearModel m = orthogonal_design();
  set_spectrum(1, m, kDesignValues, kDesignEstimates, orthogonal_residuals(0.5),
               std::vector<float>(8, 1.0f));
  set_spectrum(2, m, kDesignValues, kDesignEstimates, orthogonal_residuals(1.0),
               std::vector<float>(8, 1.0f));
  open();
  fit_statistics(m.value(), m.derivatives(), 1, true, 1);
  const std::string text = written();
  EXPECT_NE(text.find(" RESIDUAL SUM:   " + std::string(8, ' ') + "    2.00000    \r\n"),
            std::string::npos);
  EXPECT_NE(text.find(" STANDARD DEVIATION:" + std::string(5, ' ') + "   0.632456    \r\n"),
            std::string::npos);
  EXPECT_NEAR(covariance_matrix(1)(2, 2), 2.0 / 5 / 8, 1e-15);
  EXPECT_DOUBLE_EQ(parameter_table.residual_sum(2), 8.0);
  // Spectrum 2's matrix is its own and was not touched.
  fit_statistics(m.value(), m.derivatives(), 2, false, 1);
  EXPECT_NEAR(covariance_matrix(2)(4, 4), 8.0 / 5 / 8, 1e-15);
  EXPECT_NEAR(covariance_matrix(1)(4, 4), 2.0 / 5 / 8, 1e-15);
  EXPECT_EQ(parameter_table.errors(1, 2), 1.0f);

  // Slot 2 of spectrum 2 follows spectrum 1: one parameter of the series, half a degree of
  // freedom of each member, so both count 2.5 slots (8/5.5 and 2/5.5) and their unlinked slots
  // are treated alike.
  parameter_table.series_link(2, 1) = -1;
  parameter_table.series_link(2, 2) = 1;
  fit_statistics(m.value(), m.derivatives(), 2, false, 1);
  fit_statistics(m.value(), m.derivatives(), 1, false, 1);
  EXPECT_NEAR(covariance_matrix(2)(2, 2), 8.0 / 5.5 / 8, 1e-15);
  EXPECT_NEAR(covariance_matrix(2)(4, 4), 8.0 / 5.5 / 8, 1e-15);
  EXPECT_NEAR(covariance_matrix(1)(2, 2), 2.0 / 5.5 / 8, 1e-15);
}

}  // namespace
}  // namespace pelmar
