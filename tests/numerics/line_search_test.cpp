// The bounded line search on small objectives whose parabola steps are worked out by hand: the
// parabola minimum, the cut at a bound, backtracking to failure, and the parameters it must not
// move.
#include "numerics/line_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmar {
namespace {

// A search over a few parameters that records every point evaluated.
struct Search {
  std::vector<float> p0, lower, upper;
  std::vector<unsigned char> free, linked;
  std::vector<double> delta;
  std::vector<float> p;
  std::vector<std::vector<float>> evaluated;

  LineSearchResult run(float (*f)(const std::vector<float>&), float f0, double slope, int backtracks) {
    p = p0;
    const LineSearchParameters params{p0, lower, upper, free, linked};
    auto objective = [&](std::span<const float> values) {
      evaluated.emplace_back(values.begin(), values.end());
      return f(evaluated.back());
    };
    return bounded_line_search(params, delta, p, objective, f0, slope, 1.0f, backtracks);
  }
};

float parabola(const std::vector<float>& p) { return (p[0] - 3.0f) * (p[0] - 3.0f); }

// One free parameter from 0 along +1 on (p - 3)²: f0 = 9, slope −6.
Search one_free(float lower, float upper) {
  return {{0.0f}, {lower}, {upper}, {1}, {0}, {1.0}, {}, {}};
}

TEST(LineSearch, TakesTheParabolaMinimumAndEndsEvaluatedThere) {
  // Step 1 gives 4; the parabola through 9, slope −6 and 4 has its minimum at step 3.
  Search s = one_free(0.0f, 0.0f);   // unbounded
  const LineSearchResult r = s.run(parabola, 9.0f, -6.0, 0);
  EXPECT_EQ(r.result, 0);
  EXPECT_FLOAT_EQ(r.step, 3.0f);
  EXPECT_FLOAT_EQ(r.objective, 0.0f);
  EXPECT_FLOAT_EQ(s.p[0], 3.0f);
  ASSERT_EQ(s.evaluated.size(), 2u);
  EXPECT_EQ(s.evaluated.back(), s.p);
}

TEST(LineSearch, StopsAtABoundAndPutsTheParameterExactlyOnIt) {
  // The upper bound 2 limits the step to 2; the parabola step 3 is cut to it.
  Search s = one_free(-10.0f, 2.0f);
  const LineSearchResult r = s.run(parabola, 9.0f, -6.0, 0);
  EXPECT_EQ(r.result, 0);
  EXPECT_FLOAT_EQ(r.step_limit, 2.0f);
  EXPECT_FLOAT_EQ(r.step, 2.0f);
  EXPECT_EQ(s.p[0], 2.0f);
  EXPECT_FLOAT_EQ(r.objective, 1.0f);

  // Already on the bound and moving outwards: nothing is evaluated.
  Search on_bound = one_free(-10.0f, 0.0f);
  const LineSearchResult z = on_bound.run(parabola, 9.0f, -6.0, 0);
  EXPECT_EQ(z.result, 0);
  EXPECT_EQ(z.step_limit, 0.0f);
  EXPECT_FALSE(z.evaluated);
  EXPECT_TRUE(on_bound.evaluated.empty());
}

float rising(const std::vector<float>& p) { return 1.0f + p[0] * p[0]; }

TEST(LineSearch, FailureRestoresTheStartAndEvaluatesItAgain) {
  // 1 + t² never falls below 1: step 1 gives 2, the backtrack to max(0.25, 0.1) gives 1.0625.
  Search s = one_free(0.0f, 0.0f);
  const LineSearchResult r = s.run(rising, 1.0f, -1.0, 1);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.step, 0.0f);
  EXPECT_EQ(r.objective, 1.0f);
  ASSERT_EQ(s.evaluated.size(), 3u);
  EXPECT_FLOAT_EQ(s.evaluated[0][0], 1.0f);
  EXPECT_FLOAT_EQ(s.evaluated[1][0], 0.25f);
  EXPECT_EQ(s.evaluated[2], s.p0);
  EXPECT_EQ(s.p, s.p0);
}

float sum_parabola(const std::vector<float>& p) {
  return (p[0] - 3.0f) * (p[0] - 3.0f) + p[1] * p[1] + p[2] * p[2];
}

TEST(LineSearch, FixedAndLinkedParametersKeepTheirValuesInEveryTrial) {
  // Only the first parameter is free and its own; the fixed second (whose bound would limit
  // the step to 0.5) and the linked third have a correction too, which the search must ignore.
  Search s{{0.0f, 5.0f, 7.0f}, {0.0f, 5.0f, 0.0f}, {0.0f, 5.5f, 0.0f}, {1, 0, 1}, {0, 0, 1},
           {1.0, 1.0, 1.0}, {}, {}};
  const LineSearchResult r = s.run(sum_parabola, 9.0f + 25.0f + 49.0f, -6.0, 0);
  EXPECT_EQ(r.result, 0);
  EXPECT_FLOAT_EQ(r.step, 3.0f);
  for (const auto& point : s.evaluated) {
    EXPECT_EQ(point[1], 5.0f);
    EXPECT_EQ(point[2], 7.0f);
  }
}

}  // namespace
}  // namespace pelmar
