// The shifted Cholesky factorization: its status table, the shift restarts, and the triangular
// solutions, against factors and solutions worked out by hand.
#include "numerics/cholesky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelmar {
namespace {

// Packs a full symmetric n x n matrix (row-major) into the upper triangle by columns.
std::vector<double> pack(const std::vector<double>& full, int n) {
  std::vector<double> h(packed_length(n));
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= c; ++r) h[packed_index(r, c)] = full[(r - 1) * n + (c - 1)];
  return h;
}

// (R^T R)(i, j) from the packed factor.
double product(const std::vector<double>& r, int i, int j) {
  double s = 0.0;
  for (int k = 1; k <= std::min(i, j); ++k) s += r[packed_index(k, i)] * r[packed_index(k, j)];
  return s;
}

constexpr float kTol = 1e-4f;

TEST(CholeskyShifted, PositiveDefiniteMatrixGivesTheExactFactor) {
  // R = [1 2 3; 0 4 5; 0 0 6] gives A = R^T R = [1 2 3; 2 20 26; 3 26 70].
  const auto h = pack({1, 2, 3, 2, 20, 26, 3, 26, 70}, 3);
  std::vector<double> r(h.size());
  float lambda = 0.0f;
  int status = 99;
  cholesky_shifted(h.data(), 3, r.data(), lambda, kTol, status);
  EXPECT_EQ(status, kCholeskyOk);
  EXPECT_EQ(lambda, 0.0f);
  const double expected[] = {1, 2, 4, 3, 5, 6};   // packed by columns
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(r[i], expected[i]) << i;
}

struct StatusCase {
  const char* what;
  std::vector<double> full;
  int n;
  int status;
  float lambda;   // lambda after the call
};

class CholeskyStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CholeskyStatus, StatusAndShift) {
  const StatusCase& c = GetParam();
  const auto h = pack(c.full, c.n);
  std::vector<double> r(h.size());
  float lambda = 0.0f;
  int status = 99;
  cholesky_shifted(h.data(), c.n, r.data(), lambda, kTol, status);
  EXPECT_EQ(status, c.status);
  EXPECT_NEAR(lambda, c.lambda, 1e-6 * std::max(1.0f, c.lambda));
  if (status >= 0) {
    // The factor reproduces H + lambda I.
    for (int i = 1; i <= c.n; ++i)
      for (int j = i; j <= c.n; ++j)
        EXPECT_NEAR(product(r, i, j), c.full[(i - 1) * c.n + j - 1] + (i == j ? lambda : 0.0f),
                    1e-9 * (1.0 + lambda))
            << i << "," << j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CholeskyStatus,
    ::testing::Values(
        // Correlation 1 - 1e-6: the second pivot is 1 - (1 - 1e-6)^2 ~ 2e-6 <= tol: small.
        StatusCase{"SmallPivot", {1, 1 - 1e-6, 1 - 1e-6, 1}, 2, kCholeskySmallPivot, 0.0f},
        // Eigenvalues 3 and -1: pivot 1 - 4 = -3, so the shift becomes 3 + 10 tol.
        StatusCase{"NegativePivot", {1, 2, 2, 1}, 2, kCholeskyShifted, 3.0f + 10 * kTol},
        // Pivot 1 - 10^4: a shift of 9999 + 10 tol is beyond 1000.
        StatusCase{"ShiftTooLarge", {1, 100, 100, 1}, 2, kCholeskyFailed, 9999.0f + 10 * kTol},
        // diag(-1, -100): the first restart (shift 1 + 10 tol) leaves pivot 2 at -98.999, the
        // second (shift 99) leaves it at -1, from which alone the next shift would be
        // 1 + 10 tol again, for ever; at least doubling gives 198, which factorizes.
        StatusCase{"IndefiniteDoubled", {-1, 0, 0, -100}, 2, kCholeskyShifted, 198.0f}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.what); });

TEST(CholeskyShifted, EmptyMatrixLeavesStatusAndShift) {
  double h[1] = {1.0};
  double r[1] = {0.0};
  float lambda = 0.25f;
  int status = 7;
  cholesky_shifted(h, 0, r, lambda, kTol, status);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(lambda, 0.25f);
}

TEST(CholeskyShifted, ShiftPassedInIsAppliedWithoutStatus) {
  // [1 1; 1 1] is singular; with the shift 0.5 passed in it factorizes: status 0, lambda kept.
  const auto h = pack({1, 1, 1, 1}, 2);
  std::vector<double> r(h.size());
  float lambda = 0.5f;
  int status = 99;
  cholesky_shifted(h.data(), 2, r.data(), lambda, kTol, status);
  EXPECT_EQ(status, kCholeskyOk);
  EXPECT_EQ(lambda, 0.5f);
  EXPECT_DOUBLE_EQ(r[packed_index(1, 1)], std::sqrt(1.5));
  EXPECT_NEAR(product(r, 2, 2), 1.5, 1e-12);
}

TEST(CholeskySolve, ForwardBackwardAndBoth) {
  // A = [4 2; 2 3], R = [2 1; 0 sqrt 2]; b = (2, 1): y = R^-T b = (1, 0), x = A^-1 b = (0.5, 0).
  const std::vector<double> r = {2.0, 1.0, std::sqrt(2.0)};
  double b2[] = {2.0, 1.0};
  EXPECT_EQ(cholesky_solve(b2, 2, 1, r.data(), r.size(), 2), 0);
  EXPECT_DOUBLE_EQ(b2[0], 1.0);
  EXPECT_NEAR(b2[1], 0.0, 1e-15);
  double b1[] = {1.0, 0.0};
  EXPECT_EQ(cholesky_solve(b1, 2, 1, r.data(), r.size(), 1), 0);
  EXPECT_DOUBLE_EQ(b1[0], 0.5);
  EXPECT_DOUBLE_EQ(b1[1], 0.0);
  // Mode 3 with the identity as two right-hand sides gives A^-1 = [3 -2; -2 4] / 8.
  double id[] = {1.0, 0.0, 0.0, 1.0};
  EXPECT_EQ(cholesky_solve(id, 2, 2, r.data(), r.size(), 3), 0);
  EXPECT_NEAR(id[0], 3.0 / 8, 1e-15);
  EXPECT_NEAR(id[1], -2.0 / 8, 1e-15);
  EXPECT_NEAR(id[2], -2.0 / 8, 1e-15);
  EXPECT_NEAR(id[3], 4.0 / 8, 1e-15);
}

TEST(CholeskySolve, ZeroDiagonalAndInvalidArguments) {
  const std::vector<double> r = {2.0, 1.0, 0.0};
  double b[] = {2.0, 1.0};
  int index = 0;
  EXPECT_EQ(cholesky_solve(b, 2, 1, r.data(), r.size(), 3, &index), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(cholesky_solve(b, 0, 1, r.data(), r.size(), 3), -1);
  EXPECT_EQ(cholesky_solve(b, 2, 0, r.data(), r.size(), 3), -1);
  EXPECT_EQ(cholesky_solve(b, 2, 1, r.data(), r.size(), 4), -1);
  EXPECT_EQ(cholesky_solve(b, 2, 1, r.data(), 2, 3), -1);   // too short for order 2
}

}  // namespace
}  // namespace pelmar
