// The component shares of the main window: a sextet and a doublet of equal areas, singlets
// alone, kinds without components, zero areas, entries of components that no longer exist.
#include "results/area_fractions.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "model_builder.h"
#include "results/result_work.h"

namespace pelmar {
namespace {

using results_testing::ModelBuilder;
using results_testing::ModelSpec;
using results_testing::simple_row;

constexpr double kHalfPi = 3.1415927410125732 / 2;

class AreaFractions : public ::testing::Test {
 protected:
  void load(const ModelSpec& spec, std::initializer_list<float> values) {
    builder_.build(spec);
    fit_control.param_count = spec.n;
    int i = 1;
    for (float v : values) parameter_table.values(i++, 2) = v;   // spectrum 2 of a series
  }
  ModelBuilder builder_;
};

// Slots: 1 background; sextet 2 H, 3 W1, 4 W2, 5 position; doublet 6 H, 7 W, 8 position.
ModelSpec sextet_and_doublet() {
  ModelSpec spec;
  spec.n = 8;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {1, 1, 0};
  const double intensity[6] = {3, 2, 1, 1, 2, 3};
  for (int q = 0; q < 6; ++q)
    spec.rows.push_back(simple_row(q == 0 || q == 5 ? 3 : 4, 2, intensity[q], {{5, 1, 1.0}}));
  for (int q = 0; q < 2; ++q) spec.rows.push_back(simple_row(7, 6, 1.0, {{8, 1, q == 0 ? -1.0 : 1.0}}));
  return spec;
}

TEST_F(AreaFractions, SextetAndDoubletOfEqualAreas) {
  // Sextet: π·H·(6·W1 + 6·W2)/2 = π·0.01·60/2; doublet: 2·π·H·W/2 = π·0.06·10/2.
  load(sextet_and_doublet(), {1e5f, 0.01f, 5.0f, 5.0f, 0.0f, 0.06f, 5.0f, 3.0f});
  component_area_shares.share_in_kind(3) = 0.25f;   // a component that no longer exists
  compute_area_fractions(2);
  EXPECT_FLOAT_EQ(component_area_shares.share_in_kind(1), 1.0f);
  EXPECT_FLOAT_EQ(component_area_shares.share_in_kind(2), 1.0f);
  EXPECT_FLOAT_EQ(component_area_shares.share_in_spectrum(1), 0.5f);
  EXPECT_FLOAT_EQ(component_area_shares.share_in_spectrum(2), 0.5f);
  EXPECT_EQ(component_area_shares.share_in_kind(3), 0.25f);
  EXPECT_NEAR(kind_area_total(1), kHalfPi * 0.6, 1e-6);
  EXPECT_NEAR(kind_area_total(2), kHalfPi * 0.6, 1e-6);
  EXPECT_EQ(kind_area_total(3), 0.0f);   // no singlets: nothing added
  // Areas only: the derivative columns stay zero.
  EXPECT_NEAR(result_work.line_param_table(1, 1), kHalfPi * 0.03 * 5, 1e-7);
  EXPECT_EQ(result_work.line_param_table(1, 2), 0.0f);
  EXPECT_EQ(result_work.pattern_param_sum(1, 3), 0.0f);
}

TEST_F(AreaFractions, OnlySingletsAreNumberedFromOne) {
  // Three singlets of areas in the ratio 1:2:3 (heights 1, 2, 3 with equal widths).
  ModelSpec spec;
  spec.n = 7;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {0, 0, 3};
  for (int s = 0; s < 3; ++s) spec.rows.push_back(simple_row(2, 3 + s, 1.0, {{6, 1, 1.0}}));
  load(spec, {1e5f, 4.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f});
  compute_area_fractions(2);
  for (int s = 1; s <= 3; ++s) {
    EXPECT_NEAR(component_area_shares.share_in_kind(s), s / 6.0, 1e-7) << s;
    EXPECT_EQ(component_area_shares.share_in_kind(s), component_area_shares.share_in_spectrum(s));
  }
  EXPECT_EQ(component_area_shares.share_in_kind(4), 0.0f);
}

TEST_F(AreaFractions, ZeroAreasAndUnusableModels) {
  // All heights 0: shares 0, no division.
  load(sextet_and_doublet(), {1e5f, 0.0f, 5.0f, 5.0f, 0.0f, 0.0f, 5.0f, 3.0f});
  compute_area_fractions(2);
  EXPECT_EQ(component_area_shares.share_in_kind(1), 0.0f);
  EXPECT_EQ(component_area_shares.share_in_spectrum(2), 0.0f);
  // The doublet alone has area: its shares are 1, the sextet's 0.
  parameter_table.values(6, 2) = 0.06f;
  compute_area_fractions(2);
  EXPECT_EQ(component_area_shares.share_in_kind(1), 0.0f);
  EXPECT_FLOAT_EQ(component_area_shares.share_in_spectrum(2), 1.0f);
  // A model that cannot be evaluated leaves the shares and clears the work tables.
  compiled_model.byte_code_length = 5;
  compute_area_fractions(2);
  EXPECT_FLOAT_EQ(component_area_shares.share_in_spectrum(2), 1.0f);
  EXPECT_EQ(kind_area_total(2), 0.0f);
  EXPECT_EQ(result_work.line_param_table(7, 1), 0.0f);
}

}  // namespace
}  // namespace pelmar
