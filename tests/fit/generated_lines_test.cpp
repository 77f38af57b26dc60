// The discrete-line interpreter: line records rebuilt from hand-made byte code (sums of terms,
// exponents 0 and 3, negative coefficients, products of segments, empty segments), the line sum
// against Lorentzians written out, every derivative against central differences, fixed and
// absent parameters, the width-correction parameter and the store of the last x.
#include "fit/generated_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/compiled_model.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "compiled_model_builder.h"
#include "numeric_checks.h"

namespace pelmar {
namespace {

using fit_testing::build_discrete_model;
using fit_testing::DiscreteModelLayout;

// Slots: 3, 4 widths; 5, 8 intensities; 6, 7 positions; 9 fixed; 10 SCORR.
class DiscreteLines : public testing::Test {
 protected:
  void SetUp() override {
    const float values[] = {0, 0, 0.2f, 0.3f, 0.8f, 1.1f, 4.0f, 0.9f, 0.25f, 0.004f};
    for (int i = 1; i <= 10; ++i) {
      params(i) = values[i - 1];
      parameter_table.errors(i, 1) = i == 9 ? 0.0f : 0.1f;
    }
    // Width: 1 segment; intensity: 2 (a product); position: 1.
    DiscreteModelLayout layout;
    layout.segments = {1, 2, 1};
    layout.lines = {
        // Line 1: G = 0.5·P3 + P4², A = P5 (second intensity segment empty), x0 = −P6 + 2.5·P7^0.
        {{{3, 1, 0.5}, {4, 2, 1.0}}, {{5, 1, 1.0}}, {}, {{6, 1, -1.0}, {7, 0, 2.5}}},
        // Line 2: G = P3, A = 2·P5 · P8³, x0 = P6 + P9 (P9 fixed).
        {{{3, 1, 1.0}}, {{5, 1, 2.0}}, {{8, 3, 1.0}}, {{6, 1, 1.0}, {9, 1, 1.0}}},
        // Line 3: G = P4, no intensity at all (the record keeps 0), x0 = 0.5·P7.
        {{{4, 1, 1.0}}, {}, {}, {{7, 1, 0.5}}},
    };
    build_discrete_model(layout, kClassDiscrete);
  }

  // The lines written out from the parameter values.
  struct Line { double g, a, x0; };
  std::vector<Line> lines_of(const ParameterValues& p) const {
    return {{0.5 * p(3) + p(4) * p(4), p(5), -p(6) + 2.5},
            {p(3), 2.0 * p(5) * std::pow(p(8), 3), p(6) + p(9)},
            {p(4), 0.0, 0.5 * p(7)}};
  }
  double sum_of(const ParameterValues& p, double x) const {
    double sum = 0.0;
    for (const Line& l : lines_of(p)) {
      double g = l.g;
      if (model_description.width_correction) {
        const double d = l.x0 - background_model.spectrum_middle;
        g += p(10) * d * d;
      }
      const double u = 2.0 * (x - l.x0) / g;
      sum += l.a / (1.0 + u * u);
    }
    return sum;
  }
  double call(int slot, float x, int refresh = 0) {
    LineRequest request{slot, kRealPart, refresh};
    const double v = generated_lines_sum(request, params, x);
    EXPECT_EQ(request.refresh, 0);
    return v;
  }

  ParameterValues params;
};

TEST_F(DiscreteLines, RefreshRebuildsTheLineRecordsFromTheByteCode) {
  call(0, 0.0f, 1);
  const auto expected = lines_of(params);
  for (int l = 1; l <= 3; ++l) {
    SCOPED_TRACE(testing::Message() << "line " << l);
    const LineRecord& r = compiled_model.line_records(l);
    EXPECT_NEAR(r(1), expected[static_cast<std::size_t>(l - 1)].g, 1e-6);
    EXPECT_NEAR(r(2), expected[static_cast<std::size_t>(l - 1)].a, 1e-6);
    EXPECT_NEAR(r(3), expected[static_cast<std::size_t>(l - 1)].x0, 1e-6);
  }
  // Segment values: the empty second intensity segment of line 1 keeps 1.
  EXPECT_NEAR(compiled_model.segment_value(1, 2), 0.8, 1e-7);
  EXPECT_EQ(compiled_model.segment_value(1, 3), 1.0f);
  EXPECT_NEAR(compiled_model.segment_value(2, 3), std::pow(0.9, 3), 1e-7);
  for (const float x : {-3.0f, -2.1f, 0.0f, 1.3f, 2.0f}) {
    EXPECT_NEAR(call(0, x), sum_of(params, x), 1e-6) << "x " << x;
  }
}

TEST_F(DiscreteLines, DerivativesBySlotAgreeWithCentralDifferences) {
  background_model.spectrum_middle = 0.5f;
  for (const bool corrected : {false, true}) {
    model_description.width_correction = corrected;
    model_description.scorr_param = corrected ? 10 : 0;
    for (const float x : {-2.3f, -1.6f, 0.4f, 2.2f}) {
      call(0, x, 1);
      for (int slot = 1; slot <= 10; ++slot) {
        SCOPED_TRACE(testing::Message() << "corrected " << corrected << " x " << x << " slot " << slot);
        const float base = params(slot);
        auto f = [&](float v) {
          params(slot) = v;
          const double r = call(0, x, 1);
          params(slot) = base;
          return r;
        };
        const double fd = fit_testing::central_difference(f, base, 1e-3);
        call(0, x, 1);
        if (slot == 9 || (slot == 10 && !corrected)) {
          // A fixed parameter has no derivative list; SCORR without the correction enters nothing.
          EXPECT_EQ(call(slot, x), 0.0);
        } else {
          EXPECT_NEAR(call(slot, x), fd, 2e-5 * std::max(1.0, std::fabs(fd)));
        }
      }
    }
  }
}

TEST_F(DiscreteLines, SlotOutsideTheLinesGivesZero) {
  call(0, 1.0f, 1);
  EXPECT_EQ(call(1, 1.0f), 0.0);
  EXPECT_EQ(call(11, 1.0f), 0.0);
  EXPECT_EQ(call(205, 1.0f), 0.0);
}

TEST_F(DiscreteLines, SameXWithoutRefreshServesTheStore) {
  const double value = call(0, 0.7f, 1);
  const double derivative = call(5, 0.7f);
  // New parameter values without a refresh: the records, and the stored x, stay.
  params(5) = 3.0f;
  EXPECT_EQ(call(0, 0.7f), value);
  params(5) = 0.8f;
  EXPECT_EQ(call(5, 0.7f), derivative);
  EXPECT_EQ(call(0, 0.7f), value);
  // A refresh takes the new values.
  params(5) = 1.6f;
  EXPECT_NEAR(call(0, 0.7f, 1), sum_of(params, 0.7), 1e-6);
}

TEST_F(DiscreteLines, ByteCodeCutShortStopsTheRebuild) {
  compiled_model.byte_code_length = 10;   // inside line 1
  call(0, 0.0f, 1);
  for (int l = 1; l <= 3; ++l) EXPECT_EQ(compiled_model.line_records(l)(2), 0.0f);
  EXPECT_EQ(call(0, 0.0f), 0.0);
  EXPECT_EQ(call(5, 0.0f), 0.0);
}

}  // namespace
}  // namespace pelmar
