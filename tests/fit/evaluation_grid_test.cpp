// The evaluation grid: its fields for the settings Q and Alpha and each model class, the sizes of
// the work matrix, the phase kernel against its closed form, and the grids it refuses.
#include "fit/evaluation_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "fit/paged_storage.h"

namespace pelmar {
namespace {

// Each test sets spectrum 1's x values and point count with spectrum(), then Q, Alpha and the
// model class with settings(), then calls setup(); SetUp gives the discrete class and 7
// parameters, and with those 7 parameters every case here expects 8 matrix columns.
class Grid : public testing::Test {
 protected:
  void SetUp() override {
    compiled_model.model_class = kClassDiscrete;
    fit_control.param_count = 7;
  }
  // Spectrum 1 of n points from a to b in equal steps.
  void spectrum(int n, float a, float b) {
    fit_control.point_count = n;
    // The x values run in equal steps from a, exactly, to b up to float rounding; n − 1 is a
    // divisor, so n must be at least 2.
    for (int j = 1; j <= n; ++j) spectrum_points.x(1, j) = a + (b - a) * static_cast<float>(j - 1) / static_cast<float>(n - 1);
  }
  void settings(int q, int alpha, int model_class) {
    accuracy_q = q;
    accuracy_alpha = alpha;
    compiled_model.model_class = model_class;
  }
  // Uses the Q and Alpha stored by settings(), so settings() must come first.
  int setup() { return setup_model_grid(accuracy_q, accuracy_alpha); }
  int accuracy_q = 1;
  int accuracy_alpha = 1;
};

TEST_F(Grid, WidenedAndSubdividedGridOfA512PointSpectrum) {
  spectrum(512, -10.0f, 10.0f);
  settings(2, 3, kClassContinuousDiscreteTransmission);
  ASSERT_EQ(setup(), kGridOk);
  const EvaluationGrid& g = evaluation_grid;
  // h is the data step (b − a)/(N − 1) = 20/511.
  const double h = 20.0 / 511.0;
  EXPECT_NEAR(g.grid_step, h, 1e-7);
  EXPECT_EQ(g.grid_first_x, -10.0f);
  EXPECT_EQ(g.grid_points, 512);
  // The coarse length is Q·N = 2·512 = 1024, and the fine length is Alpha times that, 3·1024 =
  // 3072.
  EXPECT_EQ(g.coarse_length, 1024);
  EXPECT_EQ(g.fine_length, 3072);
  // coarse_rows is two more than the coarse length, and alias_span, 2048, is here twice the coarse
  // length.
  EXPECT_EQ(g.coarse_rows, 1026);
  EXPECT_EQ(g.alias_span, 2048);
  // The offset (1024 − 512)/2 = 256 centres the data in the widened grid, so fine_start lies 256
  // steps of h before the first x.
  EXPECT_EQ(g.row_offset, 256);
  EXPECT_NEAR(g.inverse_step, 511.0 / 20.0, 1e-5);
  // The frequency step is 1/(M·h) = 511/(20·1024).
  EXPECT_NEAR(g.frequency_step, 511.0 / (20.0 * 1024.0), 1e-8);
  EXPECT_NEAR(g.fine_start, -10.0 - 256.0 * h, 1e-5);
  EXPECT_NEAR(g.fine_step, h / 3.0, 1e-8);
  // Alpha = 3 gives one alias on each side; the cases in this file all have aliases_above +
  // aliases_below = Alpha − 1.
  EXPECT_EQ(g.aliases_above, 1);
  EXPECT_EQ(g.aliases_below, 1);
  // For a transmission class the matrix holds the fine length plus 2 rows: 3072 + 2.
  EXPECT_EQ(paging_control.matrix_rows, 3074);
  EXPECT_EQ(paging_control.matrix_columns, 8);
}

TEST_F(Grid, RowOffsetPutsEveryDataPointOnACoarseRow) {
  struct Case { int n, q, model_class, offset; };
  // (N = 511 with Q = 2 would be the odd case, but M = 1022 holds the prime 73.)
  for (const Case c : {Case{513, 2, kClassContinuousDiscrete, 256}, Case{512, 1, kClassContinuous, 0},
                       Case{512, 3, kClassDiscreteTransmission, 512}, Case{512, 4, kClassDiscrete, 0}}) {
    SCOPED_TRACE(testing::Message() << "N " << c.n << " Q " << c.q << " class " << c.model_class);
    spectrum(c.n, -5.0f, 7.0f);
    settings(c.q, 2, c.model_class);
    ASSERT_EQ(setup(), kGridOk);
    const EvaluationGrid& g = evaluation_grid;
    // The offset is half of M − N rounded down: 513 with Q = 2 gives (1026 − 513)/2 = 256, and 512
    // with Q = 3 gives (1536 − 512)/2 = 512. Q = 1 leaves no room, and the discrete class gets 0
    // even with Q = 4.
    EXPECT_EQ(g.row_offset, c.offset);
    // Data point j lies on coarse row offset + j, at x1 + (j − 1)·h.
    for (const int j : {1, c.n / 2, c.n}) {
      const double on_row = g.fine_start + static_cast<double>(g.row_offset + j - 1) * g.grid_step;
      EXPECT_NEAR(on_row, spectrum_points.x(1, j), 2e-5);
    }
    // With Q = 1 the offset is 0, so the grid starts exactly at the first x.
    if (c.q == 1) {
      EXPECT_EQ(g.fine_start, -5.0f);
    }
  }
}

TEST_F(Grid, MatrixRowsFollowTheModelClass) {
  spectrum(256, 0.5f, 30.0f);
  struct Case { int model_class, rows; };
  // Q = 2, Alpha = 4: M = 512, L = 2048.
  for (const Case c : {Case{kClassContinuousDiscreteTransmission, 2050}, Case{kClassDiscreteTransmission, 2050},
                       Case{kClassContinuousDiscrete, 514}, Case{kClassContinuous, 514}, Case{kClassDiscrete, 256}}) {
    SCOPED_TRACE(testing::Message() << "class " << c.model_class);
    settings(2, 4, c.model_class);
    ASSERT_EQ(setup(), kGridOk);
    // Transmission classes need L + 2 rows, the other continuous classes M + 2, and the discrete
    // class only the N data points.
    EXPECT_EQ(paging_control.matrix_rows, c.rows);
    EXPECT_EQ(paging_control.matrix_columns, 8);
    // Alpha = 4 splits its three aliases as one above and two below.
    EXPECT_EQ(evaluation_grid.aliases_above, 1);
    EXPECT_EQ(evaluation_grid.aliases_below, 2);
  }
}

TEST_F(Grid, KernelIsThePhaseShiftToTheGridStartWithItsLastValueHalved) {
  spectrum(300, -7.5f, 8.25f);
  for (const int model_class : {kClassContinuousDiscreteTransmission, kClassContinuousDiscrete, kClassContinuous}) {
    SCOPED_TRACE(testing::Message() << "class " << model_class);
    settings(2, 2, model_class);
    // The work vector is sized before setup so that the kernel setup writes has room.
    transform_work.resize(kTransformWorkLength);
    ASSERT_EQ(setup(), kGridOk);
    const EvaluationGrid& g = evaluation_grid;
    const int rows = paging_control.matrix_rows;
    const double dt = g.frequency_step;
    // The kernel is stored as complex pairs, the real part at 2c + 1 and the imaginary part at 2c
    // + 2, one pair for each of the matrix_rows/2 frequencies: the value 2Δt·e^(−i2πt·fine_start).
    for (int c = 0; c < rows / 2; ++c) {
      // The frequency and the amplitude 2Δt are single-precision values.
      const double t = static_cast<float>(c) * g.frequency_step;
      // 2π as the system defines it, the single-precision value.
      const double w = -static_cast<double>(static_cast<float>(2.0 * std::numbers::pi)) * t * g.fine_start;
      // Only the last frequency's pair is halved.
      const double scale = (c == rows / 2 - 1) ? 0.5 : 1.0;
      ASSERT_NEAR(transform_work(2 * c + 1), scale * 2.0 * dt * std::cos(w), 1e-9 * dt) << "c " << c << " t " << t;
      ASSERT_NEAR(transform_work(2 * c + 2), scale * 2.0 * dt * std::sin(w), 1e-9 * dt) << "c " << c;
    }
  }
}

TEST_F(Grid, KernelOfAGridStartingAtZeroIsReal) {
  spectrum(128, 0.0f, 12.7f);
  settings(1, 1, kClassContinuous);
  ASSERT_EQ(setup(), kGridOk);
  const double two_dt = 2.0 * evaluation_grid.frequency_step;
  for (int c = 0; c < 64; ++c) {
    EXPECT_EQ(transform_work(2 * c + 1), static_cast<float>(two_dt));
    EXPECT_EQ(transform_work(2 * c + 2), 0.0);
  }
  // 128 points with Q = 1 give M = 128 and 130 rows, so pair 64 is the last one and carries half
  // of 2Δt.
  EXPECT_EQ(transform_work(2 * 64 + 1), static_cast<float>(two_dt) / 2.0);
}

TEST_F(Grid, ClassesWithoutContinuousLinesGetNoKernel) {
  spectrum(200, -3.0f, 3.0f);
  for (const int model_class : {kClassDiscreteTransmission, kClassDiscrete}) {
    settings(2, 2, model_class);
    // The value 42 fills the vector so the check below can see that setup writes nothing into it
    // for these classes.
    for (int i = 1; i <= 1000; ++i) transform_work(i) = 42.0;
    ASSERT_EQ(setup(), kGridOk);
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(transform_work(i), 42.0);
  }
}

TEST_F(Grid, RefusesGridsThatCannotBeEvaluated) {
  struct Case { const char* what; int n; float a, b; int q, alpha, model_class; };
  for (const Case c : {Case{"one point", 1, 0.0f, 0.0f, 1, 1, kClassDiscrete},
                       Case{"more points than a spectrum holds", 2049, 0.0f, 1.0f, 1, 1, kClassDiscrete},
                       Case{"equal first and last x", 64, 2.0f, 2.0f, 1, 1, kClassDiscrete},
                       Case{"Q above 8", 64, 0.0f, 1.0f, 9, 1, kClassDiscrete},
                       Case{"Alpha 0", 64, 0.0f, 1.0f, 1, 0, kClassDiscrete},
                       Case{"no compiled model", 64, 0.0f, 1.0f, 1, 1, 0},
                       Case{"odd coarse length", 511, 0.0f, 1.0f, 1, 2, kClassContinuousDiscrete},
                       Case{"coarse length with the prime 29", 58, 0.0f, 1.0f, 1, 1, kClassContinuous}}) {
    SCOPED_TRACE(c.what);
    // spectrum() would divide by zero for one point and run past the points a spectrum holds for
    // 2049, so for these cases only the count is set.
    if (c.n >= 2 && c.n <= kMaxPoints) {
      spectrum(c.n, c.a, c.b);
    } else {
      fit_control.point_count = c.n;
    }
    settings(c.q, c.alpha, c.model_class);
    // A nonzero row count lets the check see that a refusal resets it to 0.
    paging_control.matrix_rows = 99;
    EXPECT_EQ(setup(), kGridRefused);
    EXPECT_EQ(paging_control.matrix_rows, 0);
  }
  // The same odd point count is fine without transforms.
  spectrum(511, 0.0f, 1.0f);
  settings(1, 2, kClassDiscrete);
  EXPECT_EQ(setup(), kGridOk);
}

// The grid on which the statistics evaluate the model once more takes Q and Alpha up to twice the
// highest setting, within the longest transform.
TEST_F(Grid, AReferenceGridTakesQAndAlphaUpToSixteenWithinTheLongestTransform) {
  spectrum(512, -10.0f, 10.0f);
  settings(16, 8, kClassDiscreteTransmission);
  EXPECT_EQ(setup(), kGridRefused);
  // The reference grid allows what setup refused: M = 16·512 = 8192 and L = 8·8192 = 65536, with
  // the offset (8192 − 512)/2 = 3840.
  ASSERT_EQ(setup_reference_grid(16, 8), kGridOk);
  EXPECT_EQ(evaluation_grid.coarse_length, 8192);
  EXPECT_EQ(evaluation_grid.fine_length, 65536);
  EXPECT_EQ(evaluation_grid.row_offset, 15 * 256);
  EXPECT_EQ(paging_control.matrix_rows, 65538);
  // Q = 17 is above the ceiling of 16.
  EXPECT_EQ(setup_reference_grid(17, 1), kGridRefused);
  ASSERT_EQ(setup_reference_grid(8, 16), kGridOk);
  EXPECT_EQ(evaluation_grid.coarse_length, 4096);
  EXPECT_EQ(evaluation_grid.fine_length, 65536);
  EXPECT_EQ(evaluation_grid.aliases_above, 7);
  EXPECT_EQ(evaluation_grid.aliases_below, 8);
  EXPECT_FLOAT_EQ(evaluation_grid.fine_step, evaluation_grid.grid_step / 16);
  EXPECT_EQ(setup_reference_grid(1, 17), kGridRefused);
  settings(8, 16, kClassDiscreteTransmission);
  EXPECT_EQ(setup(), kGridRefused);  // the settings stay within 8
  spectrum(2048, -10.0f, 10.0f);
  EXPECT_EQ(setup_reference_grid(9, 8), kGridRefused);  // L = 147456 > 131072
  EXPECT_EQ(setup_reference_grid(16, 4), kGridOk);      // L = 131072
}

}  // namespace
}  // namespace pelmar
