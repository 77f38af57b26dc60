// The shifted Cholesky factorization: its status table, the shift restarts, and the triangular
// solutions, against factors and solutions worked out by hand; the solutions that leave out the
// zeros above the envelope against the full ones, bit for bit.
#include "numerics/cholesky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/fp_trap.h"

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


// Blocks of 3, 4 and 3 on the diagonal, and a last column that reaches back into the second
// block, as a parameter shared by two spectra does.
std::vector<double> block_matrix(int& n) {
  n = 11;
  std::vector<double> full(static_cast<std::size_t>(n * n), 0.0);
  auto set = [&](int i, int j, double v) {
    full[static_cast<std::size_t>((i - 1) * n + j - 1)] = v;
    full[static_cast<std::size_t>((j - 1) * n + i - 1)] = v;
  };
  const int starts[] = {1, 4, 8};
  const int sizes[] = {3, 4, 3};
  for (int b = 0; b < 3; ++b)
    for (int i = starts[b]; i < starts[b] + sizes[b]; ++i)
      for (int j = starts[b]; j <= i; ++j) set(i, j, i == j ? 4.0 + 0.1 * i : 0.3 + 0.07 * (i - j) - 0.02 * j);
  for (int i = 5; i <= 10; ++i) set(i, 11, 0.15 * (i % 3) - 0.1);
  set(11, 11, 5.0);
  return pack(full, n);
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(CholeskySolve, LeavingOutTheZerosAboveTheEnvelopeGivesTheSameBits) {
  int n = 0;
  const std::vector<double> h = block_matrix(n);
  std::vector<double> r(h.size());
  std::vector<int> envelope;
  float lambda = 0.0f;
  int status = 99;
  // Rows known to be zero (the blocks' first rows, the last column from row 4) are not read.
  const std::vector<int> zero_above = {0, 1, 1, 1, 4, 4, 4, 4, 8, 8, 8, 4};
  cholesky_shifted(h.data(), n, r.data(), lambda, kTol, status, &envelope, &zero_above);
  ASSERT_EQ(status, kCholeskyOk);
  EXPECT_EQ(envelope, packed_envelope(h.data(), n));
  EXPECT_EQ(envelope, packed_envelope(h.data(), n, zero_above));
  EXPECT_EQ(envelope[11], 5);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> b;
  };
  const std::vector<Case> cases = {
      {"values", {1.0, -2.0, 0.5, 3.0, -1.0, 0.25, 2.0, -0.75, 1.5, -3.0, 0.1}},
      {"+0 where a block is zero", {0.0, 0.0, 0.0, 3.0, -1.0, 0.25, 2.0, 0.0, 0.0, 0.0, 0.1}},
      {"-0 in the right-hand side", {1.0, -0.0, 0.5, 3.0, -1.0, 0.25, -0.0, -0.75, 1.5, -3.0, -0.0}},
      {"infinity", {1.0, -2.0, inf, 3.0, -1.0, 0.25, 2.0, -0.75, 1.5, -3.0, 0.1}},
      {"NaN", {1.0, -2.0, 0.5, 3.0, -1.0, 0.25, 2.0, -0.75, nan, -3.0, 0.1}},
      {"overflow on the way", {1e308, -1e308, 1e308, 3.0, -1.0, 0.25, 2.0, -0.75, 1.5, -3.0, 1e308}},
  };
  // Infinity and NaN are compared with the traps off (the program ends at them).
  platform::enable_fp_traps(false);
  for (const Case& c : cases) {
    for (const int mode : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
      std::vector<double> full = c.b, left_out = c.b;
      const int full_result = cholesky_solve(full.data(), n, 1, r.data(), r.size(), mode);
      EXPECT_EQ(cholesky_solve_envelope(left_out.data(), n, r.data(), r.size(), envelope, mode), full_result);
      EXPECT_TRUE(same_bits(full, left_out));
    }
  }
  platform::enable_fp_traps(true);
  // A zero diagonal element stops both solutions at the same element with the same values.
  std::vector<double> singular = r;
  singular[packed_index(6, 6)] = 0.0;
  std::vector<double> full = cases[0].b, left_out = cases[0].b;
  int full_index = 0, left_out_index = 0;
  EXPECT_EQ(cholesky_solve(full.data(), n, 1, singular.data(), singular.size(), 3, &full_index), 1);
  EXPECT_EQ(cholesky_solve_envelope(left_out.data(), n, singular.data(), singular.size(), envelope, 3, &left_out_index), 1);
  EXPECT_EQ(left_out_index, full_index);
  EXPECT_TRUE(same_bits(full, left_out));
}

}  // namespace
}  // namespace pelmar
