// The singular value decomposition: closed-form cases, the defining properties on a general
// matrix, zero columns and rows, wide matrices, the Householder and Givens building blocks, and
// the covariance it yields on the NIST StRD problems against the certified standard deviations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/svd.h"
#include "strd_problems.h"

namespace pelmar {
namespace {

// A column-major matrix with the work arrays of one decomposition.
struct Decomposition {
  int rows, cols, lda;
  std::vector<double> a, s, work;
  Decomposition(int r, int c, int ld = 0)
      : rows(r), cols(c), lda(ld > 0 ? ld : std::max(r, c)),
        a(static_cast<std::size_t>(lda) * c), s(static_cast<std::size_t>(c), -7.0),
        work(2 * static_cast<std::size_t>(c)) {}
  double& at(int i, int j) { return a[static_cast<std::size_t>(j - 1) * lda + (i - 1)]; }
  double v(int i, int l) { return at(i, l); }
  double sv(int l) const { return s[static_cast<std::size_t>(l - 1)]; }
  int run() { return svd_decompose(a.data(), lda, rows, cols, s.data(), work.data()); }
};

// Checks the defining properties against the original matrix m (rows x cols, by rows):
// V orthogonal, the columns of A·V mutually orthogonal with norms equal to the singular values,
// and the singular values non-increasing and non-negative (tol relative to the largest value
// squared for the products).
void expect_svd_of(const std::vector<std::vector<double>>& m, Decomposition& d, double tol) {
  const int r = d.rows, c = d.cols;
  for (int l = 1; l <= c; ++l) {
    EXPECT_GE(d.sv(l), 0.0);
    if (l > 1) {
      EXPECT_LE(d.sv(l), d.sv(l - 1));
    }
  }
  for (int p = 1; p <= c; ++p) {
    for (int q = 1; q <= c; ++q) {
      double vtv = 0, avav = 0;
      for (int i = 1; i <= c; ++i) vtv += d.v(i, p) * d.v(i, q);
      for (int i = 0; i < r; ++i) {
        double ap = 0, aq = 0;
        for (int j = 1; j <= c; ++j) {
          ap += m[i][j - 1] * d.v(j, p);
          aq += m[i][j - 1] * d.v(j, q);
        }
        avav += ap * aq;
      }
      EXPECT_NEAR(vtv, p == q ? 1.0 : 0.0, tol) << p << "," << q;
      EXPECT_NEAR(avav, p == q ? d.sv(p) * d.sv(p) : 0.0, tol * d.sv(1) * d.sv(1))
          << p << "," << q;
    }
  }
}

Decomposition load(const std::vector<std::vector<double>>& m, int lda = 0) {
  Decomposition d(static_cast<int>(m.size()), static_cast<int>(m[0].size()), lda);
  for (int i = 1; i <= d.rows; ++i)
    for (int j = 1; j <= d.cols; ++j) d.at(i, j) = m[i - 1][j - 1];
  return d;
}

TEST(Svd, TwoByTwoClosedForm) {
  // AᵀA = (25 20; 20 25): eigenvalues 45 and 5 with eigenvectors (1, 1)/√2 and (1, -1)/√2.
  const std::vector<std::vector<double>> m = {{3, 0}, {4, 5}};
  Decomposition d = load(m);
  ASSERT_EQ(d.run(), kSvdOk);
  EXPECT_NEAR(d.sv(1), 3 * std::sqrt(5.0), 1e-14);
  EXPECT_NEAR(d.sv(2), std::sqrt(5.0), 1e-14);
  EXPECT_NEAR(std::fabs(d.v(1, 1)), std::sqrt(0.5), 1e-14);
  EXPECT_NEAR(d.v(1, 1), d.v(2, 1), 1e-14);
  EXPECT_NEAR(d.v(1, 2), -d.v(2, 2), 1e-14);
}

TEST(Svd, GeneralMatricesHaveTheDefiningProperties) {
  // A tall matrix of mixed magnitudes (with a large leading dimension, as the statistics use
  // it), a square one, and a wide one.
  std::vector<std::vector<double>> tall;
  for (int i = 0; i < 9; ++i)
    tall.push_back({1.0, 0.1 * i, std::sin(i + 1.0), 100.0 / (i + 1), std::exp(-0.3 * i)});
  const std::vector<std::vector<double>> square = {
      {4, -2, 1, 0.5}, {-2, 5, 3, 1}, {1, 3, 6, -1}, {0.5, 1, -1, 2}};
  const std::vector<std::vector<double>> wide = {{1, 2, 3, 4, 5}, {2, -1, 0, 1, 7}, {0, 3, 1, -2, 1}};
  using Matrix = std::vector<std::vector<double>>;
  for (const Matrix* m : std::initializer_list<const Matrix*>{&tall, &square, &wide}) {
    Decomposition d = load(*m, m == &tall ? 2048 : 0);
    ASSERT_EQ(d.run(), kSvdOk);
    expect_svd_of(*m, d, 1e-11);
    if (m == &wide) {
      EXPECT_EQ(d.sv(4), 0.0);
      EXPECT_EQ(d.sv(5), 0.0);
    }
  }
}

TEST(Svd, ZeroColumnsComeBackWithZeroValuesAndUnitVectors) {
  // The 2 x 2 closed-form case spread over columns 1 and 3 of five, with a zero row as well.
  const std::vector<std::vector<double>> m = {
      {3, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {4, 0, 5, 0, 0}};
  Decomposition d = load(m);
  ASSERT_EQ(d.run(), kSvdOk);
  expect_svd_of(m, d, 1e-13);
  EXPECT_NEAR(d.sv(1), 3 * std::sqrt(5.0), 1e-14);
  EXPECT_NEAR(d.sv(2), std::sqrt(5.0), 1e-14);
  for (int l = 3; l <= 5; ++l) EXPECT_EQ(d.sv(l), 0.0);
  // Each zero column j has exactly one 1 in its row of V, in a column of singular value 0.
  for (int j : {2, 4, 5}) {
    int ones = 0;
    for (int l = 1; l <= 5; ++l) {
      if (d.v(j, l) == 1.0) {
        ++ones;
        EXPECT_GE(l, 3);
      } else {
        EXPECT_EQ(d.v(j, l), 0.0) << j << "," << l;
      }
    }
    EXPECT_EQ(ones, 1) << j;
  }
  // Rows 1 and 3 of V carry nothing in the columns of the zero values.
  for (int l = 3; l <= 5; ++l) {
    EXPECT_EQ(d.v(1, l), 0.0);
    EXPECT_EQ(d.v(3, l), 0.0);
  }
}

TEST(Svd, EdgeShapes) {
  {
    // All zero: every value 0, V the identity.
    Decomposition d(4, 3);
    ASSERT_EQ(d.run(), kSvdOk);
    for (int p = 1; p <= 3; ++p) {
      EXPECT_EQ(d.sv(p), 0.0);
      for (int q = 1; q <= 3; ++q) EXPECT_EQ(d.v(p, q), p == q ? 1.0 : 0.0);
    }
  }
  {
    // One row (3, 4): value 5 with V column (0.6, 0.8) up to sign, then 0.
    Decomposition d = load({{3, 4}});
    ASSERT_EQ(d.run(), kSvdOk);
    EXPECT_NEAR(d.sv(1), 5.0, 1e-14);
    EXPECT_EQ(d.sv(2), 0.0);
    EXPECT_NEAR(d.v(1, 1) * 0.8, d.v(2, 1) * 0.6, 1e-14);
    EXPECT_NEAR(std::fabs(d.v(2, 1)), 0.8, 1e-14);
  }
  {
    // Two identical columns: rank one, the second value negligible against the first.
    const std::vector<std::vector<double>> m = {{1, 1}, {2, 2}, {3, 3}};
    Decomposition d = load(m);
    ASSERT_EQ(d.run(), kSvdOk);
    EXPECT_NEAR(d.sv(1), std::sqrt(28.0), 1e-13);
    EXPECT_LT(d.sv(2), 1e-14 * d.sv(1));
  }
  {
    // Inconsistent arguments change nothing.
    Decomposition d(3, 2);
    EXPECT_EQ(svd_decompose(d.a.data(), 2, 3, 2, d.s.data(), d.work.data()), kSvdBadArguments);
    EXPECT_EQ(svd_decompose(d.a.data(), 3, 0, 2, d.s.data(), d.work.data()), kSvdBadArguments);
    EXPECT_EQ(d.sv(1), -7.0);
  }
}

TEST(Svd, HouseholderAndGivensBuildingBlocks) {
  // Columns (3, 0, 4) and (1, 2, 3), by columns: the transformation that zeroes element 3 of
  // column 1 against its pivot 1 maps it to (-5, 0, 0) and keeps lengths and inner products.
  double c[6] = {3, 0, 4, 1, 2, 3};
  double up = 0;
  householder_construct(1, 3, 3, c, 1, up, c + 3, 1, 3, 1);
  EXPECT_DOUBLE_EQ(c[0], -5.0);
  // Element 2 lies outside l1..m and is left alone.
  EXPECT_DOUBLE_EQ(c[4], 2.0);
  EXPECT_NEAR(c[3] * c[3] + c[4] * c[4] + c[5] * c[5], 14.0, 1e-13);
  EXPECT_NEAR(-5.0 * c[3], 3.0 * 1 + 4.0 * 3, 1e-13);
  // Applying it again to the same vector gives it back (Q is its own inverse).
  double w[3] = {c[3], c[4], c[5]};
  householder_apply(1, 3, 3, c, 1, up, w, 1, 3, 1);
  EXPECT_NEAR(w[0], 1.0, 1e-14);
  EXPECT_NEAR(w[1], 2.0, 1e-14);
  EXPECT_NEAR(w[2], 3.0, 1e-14);

  double cs, sn, sig;
  givens_construct(3, 4, cs, sn, sig);
  EXPECT_DOUBLE_EQ(cs, 0.6);
  EXPECT_DOUBLE_EQ(sn, 0.8);
  EXPECT_DOUBLE_EQ(sig, 5.0);
  double x = 3, y = 4;
  givens_apply(cs, sn, x, y);
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_NEAR(y, 0.0, 1e-15);
  givens_construct(-4, 3, cs, sn, sig);
  EXPECT_DOUBLE_EQ(cs, -0.8);
  EXPECT_DOUBLE_EQ(sn, 0.6);
  EXPECT_DOUBLE_EQ(sig, 5.0);
  givens_construct(0, 0, cs, sn, sig);
  EXPECT_EQ(cs, 0.0);
  EXPECT_EQ(sn, 1.0);
  EXPECT_EQ(sig, 0.0);
  EXPECT_EQ(difference(1.0 + 1e-17, 1.0), 0.0);
}

// The covariance of the certified fit, RSS/(N - p)·V·S⁻²·Vᵀ with every singular value kept:
// NIST certifies exactly this (the textbook formula), so its square-root diagonal must give
// the certified standard deviations (here to 7 significant digits; 3 are asked for).
TEST(Svd, CovarianceGivesTheCertifiedStandardDeviations) {
  for (const char* name : strd::kProblems) {
    SCOPED_TRACE(name);
    strd::Problem p;
    ASSERT_TRUE(strd::read_problem(name, p));
    const int n = static_cast<int>(p.x.size());
    const int np = static_cast<int>(p.certified.size());
    Decomposition d(n, np, 2048);
    std::vector<double> g(static_cast<std::size_t>(np));
    for (int j = 1; j <= n; ++j) {
      strd::model(name, p.x[j - 1], p.certified, g.data());
      for (int i = 1; i <= np; ++i) d.at(j, i) = g[static_cast<std::size_t>(i - 1)];
    }
    ASSERT_EQ(d.run(), kSvdOk);
    const double variance = p.certified_rss / (n - np);
    for (int i = 1; i <= np; ++i) {
      double c = 0;
      for (int l = 1; l <= np; ++l) c += d.v(i, l) * d.v(i, l) / (d.sv(l) * d.sv(l));
      const double sd = std::sqrt(variance * c);
      const double certified = p.certified_sd[static_cast<std::size_t>(i - 1)];
      EXPECT_NEAR(sd, certified, 1e-7 * certified) << "b" << i;
    }
  }
}

}  // namespace
}  // namespace pelmar
