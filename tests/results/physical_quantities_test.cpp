// The physical quantities of a fitted three-kind model (a sextet, a doublet by centre and half
// splitting, a singlet) against closed forms: conversion to mm/s with a calibration file, the
// tesla factors, line areas π·height·width/2 with their derivatives, area fractions summing to 1
// with both errors from the covariance, area ratios, the sextet mean; and the doublet by line
// positions, velocity-calibrated spectra, zero areas, the calibration failures and broken models.
#include "results/physical_quantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/fit_statistics.h"
#include "model_builder.h"
#include "results/result_work.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using results_testing::ModelBuilder;
using results_testing::ModelSpec;
using results_testing::Row;
using results_testing::simple_row;
using results_testing::Term;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;

constexpr long double kHalfPi = 3.1415927410125732L / 2;   // the single-precision π of the shapes

// Slots of the three-kind model.
enum Slot {
  kBase = 1,
  kSxH = 2, kSxIs = 3, kSxQs = 4, kSxSplit = 5, kSxW1 = 6, kSxW2 = 7,
  kDbH = 8, kDbCentre = 9, kDbHalf = 10, kDbW = 11,
  kSgH = 12, kSgPos = 13, kSgW = 14,
  kSlots = 14
};

const char* const kNames[kSlots] = {"B1R3", "HI1S01I", "P01S01I", "P01S01Q", "P01S01F",
                                    "S01S01I", "S02S01I", "HI1D01S", "P01D01S", "P01D01Q",
                                    "S01D01S", "HI1L01N", "P01L01N", "S01L01N"};
// Fitted values in channels.
const float kValues[kSlots] = {1e5f, 0.02f, 260.0f, 2.0f, 78.0f, 6.0f, 5.0f,
                               0.03f, 262.0f, 8.0f, 7.0f, 0.05f, 250.0f, 5.5f};
// Standard errors, and the correlations of intensity and width parameters.
const double kSigma[kSlots] = {100, 4e-4, 0.3, 0.2, 0.1, 0.12, 0.1, 6e-4, 0.2, 0.15, 0.14, 1e-3, 0.1, 0.11};
struct Correlation {
  int i, j;
  double rho;
};
const Correlation kCorrelations[] = {{kSxW1, kSxH, -0.6}, {kSxW2, kSxH, -0.5}, {kSxW2, kSxW1, 0.3},
                                     {kDbW, kDbH, -0.7}, {kSgW, kSgH, -0.65}, {kDbH, kSxH, 0.2},
                                     {kSgH, kDbH, 0.1}};

const double kSextetIntensity[6] = {3, 2, 1, 1, 2, 3};
const double kSextetSplitting[6] = {-1, -0.5, -0.25, 0.25, 0.5, 1};
const double kSextetQuadrupole[6] = {1, -1, -1, -1, -1, 1};

// The rows of sextet s (its slots offset by `shift`) in line order.
std::vector<Row> sextet_rows(int shift = 0) {
  std::vector<Row> rows;
  for (int q = 0; q < 6; ++q) {
    const int width = (q == 0 || q == 5) ? kSxW1 : kSxW2;
    rows.push_back(simple_row(width + shift, kSxH + shift, kSextetIntensity[q],
                              {{kSxIs + shift, 1, 1.0},
                               {kSxSplit + shift, 1, kSextetSplitting[q]},
                               {kSxQs + shift, 1, kSextetQuadrupole[q]}}));
  }
  return rows;
}

ModelSpec three_kind_spec() {
  ModelSpec spec;
  spec.background = 1;
  spec.n = kSlots;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {1, 1, 1};
  spec.rows = sextet_rows();
  spec.rows.push_back(simple_row(kDbW, kDbH, 1.0, {{kDbCentre, 1, 1.0}, {kDbHalf, 1, -1.0}}));
  spec.rows.push_back(simple_row(kDbW, kDbH, 1.0, {{kDbCentre, 1, 1.0}, {kDbHalf, 1, 1.0}}));
  spec.rows.push_back(simple_row(kSgW, kSgH, 1.0, {{kSgPos, 1, 1.0}}));
  return spec;
}

// A symmetric covariance matrix of the given order from standard errors and correlations.
void set_covariance(int order, const double* sigma, const std::vector<Correlation>& rho) {
  CovarianceMatrix& c = covariance_matrix(1);
  c.values.fill(0.0);
  c.order = order;
  for (int i = 1; i <= order; ++i) c(i, i) = sigma[i - 1] * sigma[i - 1];
  for (const Correlation& r : rho) c(r.i, r.j) = r.rho * sigma[r.i - 1] * sigma[r.j - 1];
}

// Expected values of N/D with their two errors from gradients over slots 2..n, computed here.
struct Expected {
  long double value, delta1, delta2;
};
Expected quotient(long double num, const std::vector<long double>& dnum, long double den,
                  const std::vector<long double>& dden) {
  const CovarianceMatrix& c = covariance_matrix(1);
  const std::size_t n = dnum.size();
  std::vector<long double> g(n);
  for (std::size_t i = 1; i < n; ++i) g[i] = dnum[i] * den - num * dden[i];
  long double diag = 0, full = 0;
  for (std::size_t i = 2; i < n; ++i) {
    diag += g[i] * g[i] * c.symmetric(static_cast<int>(i), static_cast<int>(i));
    for (std::size_t j = 2; j < n; ++j)
      full += g[i] * g[j] * c.symmetric(static_cast<int>(i), static_cast<int>(j));
  }
  return {num / den, std::sqrt(diag) / (den * den), std::sqrt(std::max(full, 0.0L)) / (den * den)};
}

void expect_fraction(const Fraction& f, const Expected& e, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(f.value, e.value, 2e-6 * std::fabs(e.value) + 1e-12);
  EXPECT_NEAR(f.delta1, e.delta1, 2e-5 * e.delta1 + 1e-12);
  EXPECT_NEAR(f.delta2, e.delta2, 2e-5 * e.delta2 + 1e-12);
}

// The expected converted error √(σ²c² + ((v − m)·σc)² + (c·σm)²).
double converted_error(double sigma, double v, double m, double c, double sc, double sm) {
  return std::sqrt(sigma * sigma * c * c + (v - m) * sc * (v - m) * sc + (c * sm) * (c * sm));
}

class PhysicalQuantitiesTest : public ::testing::Test {
 protected:
  static constexpr double kC = 0.05, kSc = 0.0002, kM = 256.5, kSm = 0.05;

  void SetUp() override {
    state_flags.velocity_calibrated = false;
    state_flags.isotope_fe57 = true;
    calibration_path_ = dir_.file("fe.cal");
    ASSERT_EQ(write_calibration_file(calibration_path_, {kC, kSc, kM, kSm}), 0);
    series_files.calibration_file = calibration_path_;
    load(three_kind_spec(), kValues, kNames);
    std::vector<Correlation> rho(std::begin(kCorrelations), std::end(kCorrelations));
    set_covariance(kSlots, kSigma, rho);
    q_ = std::make_unique<PhysicalQuantities>();
  }

  void load(const ModelSpec& spec, const float* values, const char* const* names) {
    builder_.build(spec);
    for (int i = 1; i <= spec.n; ++i) {
      parameter_table.values(i, 1) = values[i - 1];
      parameter_table.names(i) = names[i - 1];
    }
  }

  int derive(int n = kSlots) { return derive_physical_quantities(n, 1, covariance_matrix(1), *q_); }

  // c, σc, m, σm as the derivation holds them: single precision.
  static double c() { return static_cast<float>(kC); }
  static double sc() { return static_cast<float>(kSc); }
  static double m() { return static_cast<float>(kM); }
  static double sm() { return static_cast<float>(kSm); }

  TempDir dir_;
  std::string calibration_path_;
  ModelBuilder builder_;
  std::unique_ptr<PhysicalQuantities> q_;
};

TEST_F(PhysicalQuantitiesTest, LineAreasAndTheirDerivatives) {
  ASSERT_EQ(compute_physical_quantities(kSlots, 1), kQuantitiesDerived);
  const ResultWork& w = result_work;
  // Line areas π·height·width/2 in column b = 1, line by line (rows 1..9 are lines 1..9).
  const double h = kValues[kSxH - 1];
  for (int q = 1; q <= 6; ++q) {
    const double width = (q == 1 || q == 6) ? kValues[kSxW1 - 1] : kValues[kSxW2 - 1];
    const double height = kSextetIntensity[q - 1] * h;
    EXPECT_NEAR(w.line_param_table(q, kBase), kHalfPi * height * width, 1e-7) << q;
    EXPECT_NEAR(w.line_param_table(q, kSxH), kHalfPi * kSextetIntensity[q - 1] * width, 1e-6) << q;
    EXPECT_NEAR(w.line_param_table(q, (q == 1 || q == 6) ? kSxW1 : kSxW2), kHalfPi * height, 1e-7);
    EXPECT_EQ(w.line_param_table(q, (q == 1 || q == 6) ? kSxW2 : kSxW1), 0.0f);
    // Positions do not change an area.
    for (int slot : {kSxIs, kSxQs, kSxSplit}) EXPECT_EQ(w.line_param_table(q, slot), 0.0f);
  }
  EXPECT_NEAR(w.line_param_table(7, kBase), kHalfPi * 0.03 * 7, 1e-7);
  EXPECT_NEAR(w.line_param_table(9, kBase), kHalfPi * 0.05 * 5.5, 1e-7);
  EXPECT_NEAR(w.line_param_table(9, kSgW), kHalfPi * 0.05, 1e-7);
  // Kind sums: sextet πH(6W1 + 6W2)/2, doublet π·H·W, singlet πHW/2.
  EXPECT_NEAR(w.pattern_param_sum(1, kBase), kHalfPi * 0.02 * 66, 1e-6);
  EXPECT_NEAR(w.pattern_param_sum(1, kSxH), kHalfPi * 66, 1e-4);
  EXPECT_NEAR(w.pattern_param_sum(2, kBase), kHalfPi * 2 * 0.03 * 7, 1e-6);
  EXPECT_NEAR(w.pattern_param_sum(2, kDbW), kHalfPi * 2 * 0.03, 1e-7);
  EXPECT_NEAR(w.pattern_param_sum(3, kBase), kHalfPi * 0.05 * 5.5, 1e-7);
  EXPECT_EQ(w.pattern_param_sum(3, kDbW), 0.0f);
  // The line records are those of the fitted values: line 1 has width W1, height 3H, position
  // IS − H_split + QS.
  EXPECT_FLOAT_EQ(compiled_model.line_records(1)(kEntryWidth), 6.0f);
  EXPECT_FLOAT_EQ(compiled_model.line_records(1)(kEntryIntensity), 0.06f);
  EXPECT_FLOAT_EQ(compiled_model.line_records(1)(kEntryPosition), 260.0f - 78.0f + 2.0f);
}

TEST_F(PhysicalQuantitiesTest, ConvertedQuantitiesOfTheThreeKinds) {
  ASSERT_EQ(derive(), kQuantitiesDerived);
  ASSERT_EQ(q_->component_total, 3);
  ASSERT_EQ(q_->kind_total, 3);
  const ComponentQuantities& sx = q_->components[0];
  const ComponentQuantities& db = q_->components[1];
  const ComponentQuantities& sg = q_->components[2];
  EXPECT_EQ(sx.kind, 1);
  EXPECT_EQ(db.kind, 2);
  EXPECT_EQ(sg.kind, 3);

  // Sextet: isomer shift c·(v − m), quadrupole shift 2·c·v, splitting c·v and its field.
  ASSERT_TRUE(sx.isomer_shift.present);
  EXPECT_NEAR(sx.isomer_shift.value, c() * (260 - m()), 1e-7);
  EXPECT_NEAR(sx.isomer_shift.error, converted_error(0.3, 260, m(), c(), sc(), sm()), 1e-8);
  EXPECT_NEAR(sx.quadrupole.value, 2 * c() * 2, 1e-7);
  EXPECT_NEAR(sx.quadrupole.error, 2 * converted_error(0.2, 2, 0, c(), sc(), 0), 1e-8);
  EXPECT_FLOAT_EQ(sx.magnetic_splitting.value, 3.9f);
  EXPECT_NEAR(sx.magnetic_splitting.error, converted_error(0.1, 78, 0, c(), sc(), 0), 1e-8);
  // 3.9 mm/s is 32.8685 T for 57Fe, to the 6 digits the results show.
  EXPECT_EQ(fmt("(1P,G15.6)", sx.hyperfine_induction.value), "    32.8685    ");
  EXPECT_NEAR(sx.hyperfine_induction.error, sx.magnetic_splitting.error * 8.427827, 1e-6);
  EXPECT_NEAR(sx.width[0].value, c() * 6, 1e-7);
  EXPECT_NEAR(sx.width[0].error, converted_error(0.12, 6, 0, c(), sc(), 0), 1e-8);
  EXPECT_NEAR(sx.width[1].value, c() * 5, 1e-7);
  EXPECT_FALSE(sx.distribution_width.present);

  // Doublet given by centre and half splitting: the splitting shown is twice the parameter.
  EXPECT_NEAR(db.isomer_shift.value, c() * (262 - m()), 1e-7);
  EXPECT_NEAR(db.quadrupole.value, 2 * c() * 8, 1e-6);
  EXPECT_NEAR(db.quadrupole.error, 2 * converted_error(0.15, 8, 0, c(), sc(), 0), 1e-8);
  EXPECT_FALSE(db.magnetic_splitting.present);
  EXPECT_NEAR(db.width[0].value, c() * 7, 1e-7);
  EXPECT_FALSE(db.width[1].present);

  // Singlet: its position is shown as the isomer shift.
  EXPECT_NEAR(sg.isomer_shift.value, c() * (250 - m()), 1e-7);
  EXPECT_NEAR(sg.isomer_shift.error, converted_error(0.1, 250, m(), c(), sc(), sm()), 1e-8);
  EXPECT_FALSE(sg.quadrupole.present);

  // Slots outside every pattern keep their values and raw errors.
  EXPECT_EQ(q_->converted.role(kBase), kNoRole);
  EXPECT_EQ(q_->converted.value(kBase), 1e5f);
  EXPECT_FLOAT_EQ(q_->converted.error(kBase), 100.0f);
  EXPECT_EQ(q_->magnetic_splitting_slot(1), kSxSplit);
}

TEST_F(PhysicalQuantitiesTest, FractionsSumToOneWithErrorsFromTheCovariance) {
  ASSERT_EQ(derive(), kQuantitiesDerived);
  // Component areas and gradients in closed form (common factor π/2 left out: it cancels).
  const long double h = 0.02L, w1 = 6, w2 = 5, hd = 0.03L, wd = 7, hl = 0.05L, wl = 5.5L;
  std::vector<long double> ds(kSlots + 1, 0), dd(kSlots + 1, 0), dl(kSlots + 1, 0), dt(kSlots + 1, 0);
  const long double as = h * (6 * w1 + 6 * w2), ad = 2 * hd * wd, al = hl * wl, t = as + ad + al;
  ds[kSxH] = 6 * w1 + 6 * w2;
  ds[kSxW1] = 6 * h;
  ds[kSxW2] = 6 * h;
  dd[kDbH] = 2 * wd;
  dd[kDbW] = 2 * hd;
  dl[kSgH] = wl;
  dl[kSgW] = hl;
  for (int i = 0; i <= kSlots; ++i) dt[static_cast<std::size_t>(i)] = ds[static_cast<std::size_t>(i)] + dd[static_cast<std::size_t>(i)] + dl[static_cast<std::size_t>(i)];

  const ComponentQuantities* comps = q_->components.data();
  expect_fraction(comps[0].fraction_of_total, quotient(as, ds, t, dt), "sextet of total");
  expect_fraction(comps[1].fraction_of_total, quotient(ad, dd, t, dt), "doublet of total");
  expect_fraction(comps[2].fraction_of_total, quotient(al, dl, t, dt), "singlet of total");
  EXPECT_NEAR(comps[0].fraction_of_total.value + comps[1].fraction_of_total.value +
                  comps[2].fraction_of_total.value, 1.0, 1e-6);
  // The correlations matter: the two errors differ.
  EXPECT_GT(std::fabs(comps[0].fraction_of_total.delta1 - comps[0].fraction_of_total.delta2),
            0.01 * comps[0].fraction_of_total.delta1);
  // One component per kind: its share of the kind is 1 without error (up to the rounding of the
  // single-precision kind sums).
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(comps[i].fraction_of_kind.value, 1.0f);
    EXPECT_NEAR(comps[i].fraction_of_kind.delta1, 0.0, 1e-7);
    EXPECT_NEAR(comps[i].fraction_of_kind.delta2, 0.0, 1e-7);
  }
  // Each kind's own line: its share of the total.
  expect_fraction(q_->kinds[0].fraction_of_total, quotient(as, ds, t, dt), "sextet kind");
  expect_fraction(q_->kinds[1].fraction_of_total, quotient(ad, dd, t, dt), "doublet kind");
  EXPECT_EQ(q_->kinds[1].first_component, 2);
  EXPECT_EQ(q_->kinds[1].component_count, 1);
  EXPECT_NEAR(q_->total_area, kHalfPi * t, 1e-6);
}

TEST_F(PhysicalQuantitiesTest, AreaRatiosAndTheSextetMean) {
  ASSERT_EQ(derive(), kQuantitiesDerived);
  const ComponentQuantities& sx = q_->components[0];
  ASSERT_TRUE(sx.has_ratios);
  // (a2 + a5)/(a1 + a6) = 4H·W2/(6H·W1), (a3 + a4)/(a1 + a6) = 2H·W2/(6H·W1).
  const long double h = 0.02L, w1 = 6, w2 = 5;
  std::vector<long double> n21(kSlots + 1, 0), n31(kSlots + 1, 0), den(kSlots + 1, 0);
  n21[kSxH] = 4 * w2;
  n21[kSxW2] = 4 * h;
  n31[kSxH] = 2 * w2;
  n31[kSxW2] = 2 * h;
  den[kSxH] = 6 * w1;
  den[kSxW1] = 6 * h;
  expect_fraction(sx.ratio_21, quotient(4 * h * w2, n21, 6 * h * w1, den), "2:1");
  expect_fraction(sx.ratio_31, quotient(2 * h * w2, n31, 6 * h * w1, den), "3:1");
  EXPECT_NEAR(sx.ratio_21.value, 20.0 / 36, 1e-6);
  // The doublet's two lines are equal: ratio 1, and errors 0 since both areas move together.
  const ComponentQuantities& db = q_->components[1];
  EXPECT_FLOAT_EQ(db.ratio_21.value, 1.0f);
  EXPECT_NEAR(db.ratio_21.delta1, 0.0, 1e-9);
  EXPECT_FALSE(q_->components[2].has_ratios);

  // One sextet: its mean splitting is its own splitting with the same error.
  const KindQuantities& kind = q_->kinds[0];
  ASSERT_TRUE(kind.has_mean);
  EXPECT_FLOAT_EQ(kind.mean_splitting.value, 3.9f);
  EXPECT_NEAR(kind.mean_splitting.delta1, sx.magnetic_splitting.error, 1e-7);
  EXPECT_NEAR(kind.mean_splitting.delta2, sx.magnetic_splitting.error, 1e-7);
  EXPECT_NEAR(kind.mean_induction.value, 3.9 * 8.427827, 2e-5);
  EXPECT_FALSE(q_->kinds[1].has_mean);
}

TEST_F(PhysicalQuantitiesTest, TheTinIsotopeSwitchChangesTheTeslaFactor) {
  state_flags.isotope_fe57 = false;
  ASSERT_EQ(derive(), kQuantitiesDerived);
  EXPECT_EQ(fmt("(1P,G15.6)", q_->components[0].hyperfine_induction.value), "    4.70886    ");
  EXPECT_NEAR(q_->kinds[0].mean_induction.value, 3.9 * 1.2074, 1e-5);
}

TEST_F(PhysicalQuantitiesTest, VelocityCalibratedSpectrumOpensNoFile) {
  state_flags.velocity_calibrated = true;
  series_files.calibration_file = "/nonexistent/pelmar/none.cal";
  ScriptedBoxes boxes;   // any box fails the test
  ASSERT_EQ(derive(), kQuantitiesDerived);
  for (int i = 1; i <= kSlots; ++i) {
    EXPECT_EQ(q_->converted.value(i), kValues[i - 1]) << i;
    EXPECT_FLOAT_EQ(q_->converted.error(i), static_cast<float>(kSigma[i - 1])) << i;
  }
  EXPECT_FLOAT_EQ(q_->components[0].isomer_shift.value, 260.0f);
  EXPECT_FLOAT_EQ(q_->components[1].quadrupole.value, 16.0f);
}

TEST_F(PhysicalQuantitiesTest, DoubletByItsTwoLinePositions) {
  // A doublet whose lines have independent positions P11D01N (line 1) and P12D01N (line 2).
  const char* names[] = {"B1R3", "HI1D01S", "P11D01N", "P12D01N", "S01D01S"};
  const float values[] = {1e5f, 0.03f, 270.0f, 250.0f, 7.0f};
  ModelSpec spec;
  spec.n = 5;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {0, 1, 0};
  spec.rows.push_back(simple_row(5, 2, 1.0, {{3, 1, 1.0}}));
  spec.rows.push_back(simple_row(5, 2, 1.0, {{4, 1, 1.0}}));
  load(spec, values, names);
  const double sigma[] = {100, 6e-4, 0.3, 0.4, 0.14};
  set_covariance(5, sigma, {{4, 3, 0.5}});
  ASSERT_EQ(derive(5), kQuantitiesDerived);
  ASSERT_EQ(q_->component_total, 1);
  const ComponentQuantities& db = q_->components[0];
  EXPECT_EQ(q_->converted.role(3), kRoleLinePosition);
  // u = (P1 + P2)/2 − m; splitting c·(P2 − P1), negative here.
  const double u = (270.0 + 250.0) / 2 - m();
  const double v12 = 0.09 + 0.16;
  EXPECT_NEAR(db.isomer_shift.value, c() * u, 1e-7);
  EXPECT_NEAR(db.isomer_shift.error,
              std::sqrt(u * sc() * u * sc() + v12 * c() * c() / 4 + c() * sm() * c() * sm()), 1e-8);
  EXPECT_NEAR(db.quadrupole.value, c() * (250.0 - 270.0), 1e-6);
  EXPECT_NEAR(db.quadrupole.error, std::sqrt(20 * sc() * 20 * sc() + v12 * c() * c()), 1e-8);
  // The only kind with components is the doublet kind.
  ASSERT_EQ(q_->kind_total, 1);
  EXPECT_EQ(q_->kinds[0].kind, 2);
  EXPECT_FLOAT_EQ(q_->kinds[0].fraction_of_total.value, 1.0f);
}

TEST_F(PhysicalQuantitiesTest, MeanOfTwoSextetsWeightedByArea) {
  // Two sextets, the second with its own slots 8..13 and half the intensity of the first.
  const char* names[] = {"B1R3", "HI1S01I", "P01S01I", "P01S01Q", "P01S01F", "S01S01I", "S02S01I",
                         "HI1S02I", "P01S02I", "P01S02Q", "P01S02F", "S01S02I", "S02S02I"};
  const float values[] = {1e5f, 0.02f, 260.0f, 2.0f, 78.0f, 6.0f, 5.0f,
                          0.01f, 262.0f, 1.0f, 60.0f, 6.0f, 5.0f};
  ModelSpec spec;
  spec.n = 13;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {2, 0, 0};
  spec.rows = sextet_rows();
  for (const Row& r : sextet_rows(6)) spec.rows.push_back(r);
  load(spec, values, names);
  const double sigma[] = {100, 4e-4, 0.3, 0.2, 0.1, 0.12, 0.1, 3e-4, 0.3, 0.2, 0.2, 0.12, 0.1};
  set_covariance(13, sigma, {{6, 2, -0.6}, {8, 2, 0.3}, {11, 5, 0.4}});
  ASSERT_EQ(derive(13), kQuantitiesDerived);
  ASSERT_EQ(q_->component_total, 2);
  // A_c = H·66 (π/2 cancels): the weights are 2/3 and 1/3.
  const long double a1 = 0.02L * 66, a2 = 0.01L * 66, ak = a1 + a2;
  const long double j = a1 / ak * 78 + a2 / ak * 60;
  const KindQuantities& kind = q_->kinds[0];
  ASSERT_TRUE(kind.has_mean);
  EXPECT_NEAR(kind.mean_splitting.value, c() * static_cast<double>(j), 1e-6);
  // G(i) = (A_c(i)·A_K − A_c·A_K(i))·s_c summed over the sextets, plus A_c·A_K at s_c's slot.
  std::vector<long double> g(14, 0);
  const long double s1 = 78, s2 = 60;
  auto add = [&](int slot, long double da1, long double da2) {
    const long double dak = da1 + da2;
    g[static_cast<std::size_t>(slot)] += (da1 * ak - a1 * dak) * s1 + (da2 * ak - a2 * dak) * s2;
  };
  add(2, 66, 0);
  add(6, 6 * 0.02L, 0);
  add(7, 6 * 0.02L, 0);
  add(8, 0, 66);
  add(12, 0, 6 * 0.01L);
  add(13, 0, 6 * 0.01L);
  g[5] += a1 * ak;
  g[11] += a2 * ak;
  const CovarianceMatrix& cm = covariance_matrix(1);
  long double diag = 0, full = 0;
  for (int p = 2; p <= 13; ++p) {
    diag += g[static_cast<std::size_t>(p)] * g[static_cast<std::size_t>(p)] * cm.symmetric(p, p);
    for (int r = 2; r <= 13; ++r)
      full += g[static_cast<std::size_t>(p)] * g[static_cast<std::size_t>(r)] * cm.symmetric(p, r);
  }
  const long double a4 = ak * ak * ak * ak, cc = c() * c(), jc = j * sc();
  EXPECT_NEAR(kind.mean_splitting.delta1, std::sqrt(diag / a4 * cc + jc * jc), 1e-8);
  EXPECT_NEAR(kind.mean_splitting.delta2, std::sqrt(full / a4 * cc + jc * jc), 1e-8);
  EXPECT_NEAR(kind.mean_induction.delta2, kind.mean_splitting.delta2 * 8.427827, 1e-6);
  // The shares of the kind: 2/3 and 1/3.
  EXPECT_NEAR(q_->components[0].fraction_of_kind.value, 2.0 / 3, 1e-6);
  EXPECT_NEAR(q_->components[1].fraction_of_kind.value, 1.0 / 3, 1e-6);
}

TEST_F(PhysicalQuantitiesTest, ZeroAreasGiveZeroFractionsAndUnitDenominators) {
  // Every intensity 0: fractions 0/0, given as 0 with errors 0 and marked undetermined; the
  // sextet's ratios are 0 with denominator 1, so their errors are |∂N/∂H|·σ_H.
  parameter_table.values(kSxH, 1) = 0.0f;
  parameter_table.values(kDbH, 1) = 0.0f;
  parameter_table.values(kSgH, 1) = 0.0f;
  ASSERT_EQ(derive(), kQuantitiesDerived);
  for (int i = 0; i < 3; ++i) {
    const ComponentQuantities& comp = q_->components[static_cast<std::size_t>(i)];
    for (const Fraction* f : {&comp.fraction_of_total, &comp.fraction_of_kind}) {
      EXPECT_EQ(f->value, 0.0f);
      EXPECT_EQ(f->delta1, 0.0f);
      EXPECT_EQ(f->delta2, 0.0f);
      EXPECT_TRUE(f->undetermined);
    }
  }
  const ComponentQuantities& sx = q_->components[0];
  EXPECT_EQ(sx.ratio_21.value, 0.0f);
  EXPECT_NEAR(sx.ratio_21.delta1, kHalfPi * 4 * 5 * kSigma[kSxH - 1], 1e-7);
  EXPECT_NEAR(sx.ratio_31.delta2, kHalfPi * 2 * 5 * kSigma[kSxH - 1], 1e-7);
  EXPECT_FALSE(sx.ratio_21.undetermined);
  EXPECT_EQ(q_->kinds[0].fraction_of_total.value, 0.0f);
  EXPECT_TRUE(q_->kinds[0].fraction_of_total.undetermined);
  EXPECT_EQ(q_->kinds[0].mean_splitting.value, 0.0f);
}

TEST_F(PhysicalQuantitiesTest, CalibrationFileFailures) {
  {
    SCOPED_TRACE("missing file: the end-of-fit areas stop quietly, a writer shows the message");
    series_files.calibration_file = dir_.file("missing.cal");
    result_work.line_param_table(1, 1) = 5.0f;
    ScriptedBoxes boxes;
    EXPECT_EQ(compute_physical_quantities(kSlots, 1), kQuantitiesNone);
    EXPECT_EQ(result_work.line_param_table(1, 1), 0.0f);
    boxes.expect("Error", "Calibration will not be done: error in the calibration file!");
    EXPECT_EQ(derive(), kQuantitiesNone);
    EXPECT_EQ(q_->component_total, 0);
  }
  {
    SCOPED_TRACE("unreadable file: both show the message");
    testing_support::write_bytes(calibration_path_, "   0.05x    0.0002\r\n");
    series_files.calibration_file = calibration_path_;
    ScriptedBoxes boxes;
    boxes.expect("Error", "Calibration will not be done");
    boxes.expect("Error", "Calibration will not be done");
    EXPECT_EQ(compute_physical_quantities(kSlots, 1), kQuantitiesNone);
    EXPECT_EQ(derive(), kQuantitiesNone);
    EXPECT_EQ(result_work.pattern_param_sum(1, 1), 0.0f);
  }
}

TEST_F(PhysicalQuantitiesTest, BrokenModelsDeriveNothing) {
  auto expect_none = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(compute_physical_quantities(kSlots, 1), kQuantitiesNone);
    EXPECT_EQ(derive(), kQuantitiesNone);
    EXPECT_EQ(result_work.line_param_table(1, 1), 0.0f);
    load(three_kind_spec(), kValues, kNames);
  };
  compiled_model.byte_code_length = 20;   // the byte code ends inside line 2
  expect_none("short byte code");
  model_lines.lines_per_kind(2) = 0;
  expect_none("a kind of 0 lines per component");
  component_counts.component_counts(3) = 900;
  expect_none("more rows than compiled lines");
  compiled_model.submatrix_last_segment(2) = 21;
  expect_none("segment table beyond its capacity");
  background_model.background_param_count = 0;
  expect_none("no background parameter");
  // A row pointing at no compiled line contributes nothing; the rest is derived.
  model_lines.row_to_line(9) = 4000;
  EXPECT_EQ(derive(), kQuantitiesDerived);
  EXPECT_EQ(q_->components[2].fraction_of_total.value, 0.0f);
  EXPECT_FALSE(q_->components[2].isomer_shift.present);
  // A model of the background alone is derived, with no component and no kind.
  ModelSpec background_only;
  background_only.n = 1;
  load(background_only, kValues, kNames);
  EXPECT_EQ(derive(1), kQuantitiesDerived);
  EXPECT_EQ(q_->component_total, 0);
  EXPECT_EQ(q_->kind_total, 0);
  EXPECT_EQ(q_->converted.value(1), 1e5f);
}

TEST_F(PhysicalQuantitiesTest, LinesWithADistributionAndProductsOfSegments) {
  // A singlet with a distribution (a continuous line) whose intensity is HI1L01O (determining)
  // times the ratio HR1L01N squared: area πW·HI·HR²/2, the distribution factor 1 at t = 0.
  const char* names[] = {"B1R3", "HI1L01O", "HR1L01N", "P01L01N", "S01L01N", "DS1L01N"};
  const float values[] = {1e5f, 0.05f, 0.8f, 250.0f, 5.5f, 3.0f};
  ModelSpec spec;
  spec.n = 6;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {0, 0, 1};
  Row r;
  r.continuous = true;
  r.terms = {{{{5, 1, 1.0}}}, {{{2, 1, 1.0}}, {{3, 2, 1.0}}}, {{{4, 1, 1.0}}}, {{{6, 1, 0.5}}}};
  spec.rows.push_back(r);
  load(spec, values, names);
  const double sigma[] = {100, 1e-3, 0.02, 0.1, 0.11, 0.3};
  set_covariance(6, sigma, {});
  ASSERT_EQ(derive(6), kQuantitiesDerived);
  EXPECT_EQ(compiled_model.discrete_line_count, 0);
  const ResultWork& w = result_work;
  EXPECT_NEAR(w.line_param_table(1, 1), kHalfPi * 5.5 * 0.05 * 0.64, 1e-7);
  EXPECT_NEAR(w.line_param_table(1, 2), kHalfPi * 5.5 * 0.64, 1e-6);
  EXPECT_NEAR(w.line_param_table(1, 3), kHalfPi * 5.5 * 0.05 * 2 * 0.8, 1e-6);
  EXPECT_NEAR(w.line_param_table(1, 5), kHalfPi * 0.05 * 0.64, 1e-7);
  EXPECT_EQ(w.line_param_table(1, 6), 0.0f);   // the distribution width keeps the area
  EXPECT_FLOAT_EQ(compiled_model.line_records(1)(kEntryDistributionWidth), 1.5f);
  const ComponentQuantities& sg = q_->components[0];
  ASSERT_TRUE(sg.distribution_width.present);
  EXPECT_NEAR(sg.distribution_width.value, c() * 3.0, 1e-7);
  EXPECT_FALSE(sg.distribution_width_tesla.present);   // no magnetic splitting
  EXPECT_TRUE(sg.isomer_shift.present);
}

}  // namespace
}  // namespace pelmar
