// A complete spectrum model for the model tests: spectra, background, parameters, a hand-built
// compiled model, the evaluation grid and the opened work storage; and the model value, the line
// part, the Jacobian and its central differences over a whole spectrum.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "compiled_model_builder.h"
#include "fit/background.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"
#include "support/temp_dir.h"

namespace pelmar::fit_testing {

// Lines of the components with the segment layout width (1 segment), intensity (2: the intensity
// and the ratio of a line to line 1), position (1).
inline const std::array<int, 3> kComponentSegments = {1, 2, 1};

inline DiscreteLine singlet_line(int width, int intensity, int position) {
  return {{{width, 1, 1.0}}, {{intensity, 1, 1.0}}, {}, {{position, 1, 1.0}}};
}

// Lines at shift ∓ half splitting.
inline std::vector<DiscreteLine> doublet_lines(int width, int intensity, int shift, int half_splitting) {
  return {{{{width, 1, 1.0}}, {{intensity, 1, 1.0}}, {}, {{shift, 1, 1.0}, {half_splitting, 1, -1.0}}},
          {{{width, 1, 1.0}}, {{intensity, 1, 1.0}}, {}, {{shift, 1, 1.0}, {half_splitting, 1, 1.0}}}};
}

// Ratio of the excited-state to the ground-state splitting of 57Fe (magnetic moments over spins).
inline constexpr double kFe57SplittingRatio = 0.5711;

struct SextetSlots {
  int intensity;   // lines 1 and 6
  int ratio2;      // lines 2 and 5 to line 1
  int ratio3;      // lines 3 and 4 to line 1
  int shift;
  int splitting;   // ground-state splitting H
  int width;
};

// Lines at shift + H·(±1/2 ± r·m_e) for the six allowed transitions, r the ratio above.
inline std::vector<DiscreteLine> sextet_lines(const SextetSlots& s) {
  const double r = kFe57SplittingRatio;
  const double c[6] = {-(0.5 + 1.5 * r), -(0.5 + 0.5 * r), -(0.5 - 0.5 * r), 0.5 - 0.5 * r, 0.5 + 0.5 * r, 0.5 + 1.5 * r};
  const int ratio[6] = {0, s.ratio2, s.ratio3, s.ratio3, s.ratio2, 0};
  std::vector<DiscreteLine> lines;
  for (int l = 0; l < 6; ++l) {
    Segment ratio_segment;
    if (ratio[l] != 0) ratio_segment.push_back({ratio[l], 1, 1.0});
    lines.push_back({{{s.width, 1, 1.0}}, {{s.intensity, 1, 1.0}}, ratio_segment,
                     {{s.splitting, 1, c[l]}, {s.shift, 1, 1.0}}});
  }
  return lines;
}

class ModelFixture : public testing::Test {
 protected:
  void SetUp() override {
    next_slot = 1;
  }
  void TearDown() override {
    close_paged_storage(true);
  }

  // `count` spectra of n points from a to b.
  void spectra(int count, int n, float a, float b) {
    fit_control.spectrum_count = count;
    fit_control.point_count = n;
    for (int k = 1; k <= count; ++k) {
      for (int j = 1; j <= n; ++j) {
        spectrum_points.x(k, j) = a + (b - a) * static_cast<float>(j - 1) / static_cast<float>(n - 1);
      }
    }
  }
  // The background's parameters become slots 1..count of every spectrum.
  void background(int shape, int mode, float middle, std::vector<float> p) {
    background_model.background_shape = shape;
    background_model.background_mode = mode;
    background_model.spectrum_middle = middle;
    background_model.background_param_count = background_shape_param_count(shape);
    for (float v : p) parameter(v);
  }
  // The next slot, with the same value in every spectrum; free unless the error is 0.
  int parameter(float value, float error = 0.1f) {
    const int slot = next_slot++;
    for (int k = 1; k <= kMaxSpectra; ++k) {
      parameter_table.values(slot, k) = value;
      parameter_table.errors(slot, k) = error;
    }
    return slot;
  }
  // Compiles the layout, sets up the grid and opens the work storage (memory mode unless a memory
  // capacity is given).
  void open(const DiscreteModelLayout& layout, int model_class, int q, int alpha, std::int64_t memory = 0) {
    fit_control.param_count = next_slot - 1;
    component_counts.component_kind_count = 1;
    build_discrete_model(layout, model_class);
    ASSERT_EQ(setup_model_grid(q, alpha), kGridOk);
    if (memory > 0) paging_control.memory_capacity = memory;
    ASSERT_GE(open_paged_storage(transform_work, kPagingUnit, dir.file(kPagingFileName), paging_control.matrix_rows,
                                 paging_control.matrix_columns + 3),
              0);
    place_kernel_column(transform_work);
  }

  int points() const { return fit_control.point_count; }
  int npar() const { return fit_control.param_count; }

  // Y at every point of spectrum k, in double precision from the cache.
  std::vector<double> model(int k) {
    std::vector<double> y;
    for (int j = 1; j <= points(); ++j) {
      model_value_at_point(kMaxPoints, k, spectrum_points.x, j);
      y.push_back(model_value_cache.background_factor(k, j) * model_value_cache.line_term(k, j));
    }
    return y;
  }
  // F at every point of spectrum k.
  std::vector<double> line_part(int k) {
    std::vector<double> f;
    for (int j = 1; j <= points(); ++j) {
      model_value_at_point(kMaxPoints, k, spectrum_points.x, j);
      f.push_back(background_value(2, 0, k, spectrum_points.x(k, j)) - model_value_cache.line_term(k, j));
    }
    return f;
  }
  // Rows j of ∂Y/∂p_i (i = 1..NPAR) of spectrum k, after its values, as the minimiser asks.
  std::vector<std::vector<double>> jacobian(int k) {
    model(k);
    const int n = npar();
    std::vector<double> out(static_cast<std::size_t>(n) * kMaxSpectra);
    std::vector<std::vector<double>> rows;
    for (int j = 1; j <= points(); ++j) {
      std::fill(out.begin(), out.end(), 0.0);
      model_derivatives_at_point(model_value_at_point, n, kMaxPoints, spectrum_points.x, out, j, k);
      const auto first = out.begin() + static_cast<std::ptrdiff_t>(k - 1) * n;
      rows.emplace_back(first, first + n);
    }
    return rows;
  }
  // ∂Y/∂p_slot at every point of spectrum k by central differences of value passes (steps delta
  // and delta/2 combined), on single-precision parameter values.
  std::vector<double> difference_column(int k, int slot, double delta) {
    const float base = parameter_table.values(slot, k);
    auto at = [&](double h) {
      const float up = static_cast<float>(base + h);
      const float down = static_cast<float>(base - h);
      parameter_table.values(slot, k) = up;
      const std::vector<double> yu = model(k);
      parameter_table.values(slot, k) = down;
      const std::vector<double> yd = model(k);
      std::vector<double> d(yu.size());
      for (std::size_t j = 0; j < d.size(); ++j) d[j] = (yu[j] - yd[j]) / (static_cast<double>(up) - down);
      return d;
    };
    const std::vector<double> d1 = at(delta);
    const std::vector<double> d2 = at(delta / 2.0);
    parameter_table.values(slot, k) = base;
    std::vector<double> d(d1.size());
    for (std::size_t j = 0; j < d.size(); ++j) d[j] = (4.0 * d2[j] - d1[j]) / 3.0;
    return d;
  }
  // Every Jacobian column of a free parameter of spectrum k against its central differences,
  // within tol times the column's largest magnitude (and at least tol).  Returns the Jacobian.
  std::vector<std::vector<double>> expect_jacobian_matches_differences(int k, double tol) {
    const auto rows = jacobian(k);
    for (int i = 1; i <= npar(); ++i) {
      if (parameter_table.errors(i, k) == 0.0f) continue;
      const float base = parameter_table.values(i, k);
      const std::vector<double> fd = difference_column(k, i, 1e-3 * std::max(1.0f, std::fabs(base)));
      double scale = 1.0;
      for (double v : fd) scale = std::max(scale, std::fabs(v));
      for (int j = 1; j <= points(); ++j) {
        EXPECT_NEAR(rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)],
                    fd[static_cast<std::size_t>(j - 1)], tol * scale)
            << "slot " << i << " point " << j;
        if (HasFailure()) return rows;
      }
    }
    return rows;
  }

  int next_slot = 1;
  testing_support::TempDir dir;
};

}  // namespace pelmar::fit_testing
