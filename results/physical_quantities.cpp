/*
 * Derives the physical quantities of each component and each component kind of spectrum k, and
 * lists those whose errors rest on undetermined slots. derive_physical_quantities resets q and
 * result_work, reads the calibration and fills result_work with line areas and kind sums. It then
 * converts the parameter slots and walks the kinds, and each kind's components, in the order of
 * the model rows. For each component, apply_role turns every converted slot met in its lines into
 * a quantity, and sum_lines builds the area vectors for the fractions and ratios. Sextet
 * splittings are accumulated into an area-weighted mean. undetermined_table_rows and
 * undetermined_rows only read the finished q.
 */
#include "results/physical_quantities.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/field_format.h"
#include "common/model_lines.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "fit/single_precision.h"
#include "results/calibration_values.h"
#include "results/result_work.h"
#include "results/task_files.h"

namespace pelmar {

namespace {

// The value is clamped to ±kBigValue before it is narrowed, so an oversized value or error ends at
// the bound.
float to_float(long double v) {
  return to_single(static_cast<double>(std::clamp(v, -static_cast<long double>(kBigValue),
                                                  static_cast<long double>(kBigValue))));
}

// The line areas, their derivatives and the kind sums of spectrum k in result_work.
int fill_result_work(int n, int k, LineCodeRanges& ranges) {
  // Any status other than kAreasOk clears result_work again, so no partial areas remain; the kind
  // sums are formed only after the areas succeed.
  if (compute_line_areas(n, k, true, ranges) != kAreasOk) {
    clear_result_work();
    return kQuantitiesNone;
  }
  sum_kind_areas(n);
  return kQuantitiesDerived;
}

// The error goes through fabs, so a negative factor still gives a non-negative error. The result
// is always marked present.
Quantity scaled(float value, float error, double factor, bool undetermined) {
  return {true, to_single(value * factor), to_single(std::fabs(error * factor)), undetermined};
}

// The state of the walk through one component's lines.
struct ComponentWalk {
  bool magnetic = false;
  // Only indices 1 and 2 are used, matching the line digit in the parameter name; index 0 stays
  // unused.
  double position[3] = {0.0, 0.0, 0.0};   // fitted line positions 1 and 2 of a doublet
  double variance[3] = {0.0, 0.0, 0.0};
  bool undetermined[3] = {false, false, false};
};

// Applies the role of one parameter slot met in line `line_index` of a component.
void apply_role(int slot, int line_index, int k, const CovarianceMatrix& c,
                const PhysicalQuantities& q, ComponentWalk& walk, ComponentQuantities& out) {
  // Every role except kRoleLinePosition takes the already converted value and error. Line
  // positions carry no factor or offset in the pattern table, so that case recomputes from the raw
  // fitted values and the calibration.
  const ConvertedParameters& conv = q.converted;
  const int role = conv.role(slot);
  const float value = conv.value(slot);
  const float error = conv.error(slot);
  const bool undetermined = c.slot_undetermined(slot);
  switch (role) {
    case kRoleIsomerShift:
      out.isomer_shift = {true, value, error, undetermined};
      break;
    case kRoleQuadrupole:
      out.quadrupole = scaled(value, error, 2.0, undetermined);
      break;
    case kRoleMagneticSplitting:
      out.magnetic_splitting = {true, value, error, undetermined};
      out.hyperfine_induction = scaled(value, error, tesla_per_mms(), undetermined);
      walk.magnetic = true;
      break;
    case kRoleDistributionWidth:
      out.distribution_width = {true, value, error, undetermined};
      break;
    case kRoleLineWidth: {
      // The width index comes from the line digit of the name. Any digit other than 1 or 2,
      // including 0 for a non-digit, is ignored.
      const int q_digit = name_line_digit(parameter_table.names(slot));
      if (q_digit == 1 || q_digit == 2)
        out.width[static_cast<std::size_t>(q_digit - 1)] = {true, value, error, undetermined};
      break;
    }
    case kRoleLinePosition: {
      // Only a doublet pairs two line positions; line positions of components with other line
      // counts are dropped.
      if (out.lines != 2) break;
      const int q_digit = name_line_digit(parameter_table.names(slot));
      if (q_digit == 1 || q_digit == 2) {
        walk.position[q_digit] = parameter_table.values(slot, k);
        // A negative diagonal entry counts as variance 0.
        walk.variance[q_digit] = std::max(c(slot, slot), 0.0);
        walk.undetermined[q_digit] = undetermined;
      }
      // Centre and splitting are formed when the walk reaches the component's second line, from
      // the positions stored so far. A position not yet met stays 0, because the walk is fresh for
      // each component.
      if (line_index != 2) break;
      // Both positions known: centre and splitting of the doublet.
      const long double cal = q.calibration.constant;
      const long double cal_error = q.calibration.constant_error;
      const long double middle = q.calibration.zero_channel;
      const long double middle_error = q.calibration.zero_channel_error;
      const long double p1 = walk.position[1], p2 = walk.position[2];
      const long double v12 = static_cast<long double>(walk.variance[1]) + walk.variance[2];
      // For example, p1 = 100, p2 = 140 and zero channel 110 give u = 10 and split = 40. With cal
      // = 0.05 this yields isomer shift 0.5 and quadrupole 2.0. The centre's variance is (v1 +
      // v2)/4, hence v12·cal²/4; the splitting's variance is v1 + v2.
      const long double u = (p1 + p2) / 2 - middle;
      const bool either = walk.undetermined[1] || walk.undetermined[2];
      out.isomer_shift = {true, to_float(cal * u),
                          to_float(std::sqrt((u * cal_error) * (u * cal_error) + v12 * cal * cal / 4 +
                                             (cal * middle_error) * (cal * middle_error))),
                          either};
      const long double split = p2 - p1;
      out.quadrupole = {true, to_float(cal * split),
                        to_float(std::sqrt((split * cal_error) * (split * cal_error) + v12 * cal * cal)), either};
      break;
    }
    default:
      break;
  }
}

// The area sums and their derivatives (slots b..n) over a list of compiled lines.
void sum_lines(const int* lines, int count, int b, int n, SlotVector& out) {
  // Slot b of out receives the summed area and slots b+1..n its derivatives. With count 0 every
  // slot stays 0.
  for (int i = b; i <= n; ++i) out(i) = 0.0;
  for (int q = 0; q < count; ++q)
    for (int i = b; i <= n; ++i) out(i) += result_work.line_param_table(lines[q], i);
}

}  // namespace

namespace {

// A name and its heading are pushed together, so the two lists stay parallel.
void add_undetermined(UndeterminedQuantities& u, bool undetermined, std::string_view name, std::string_view heading) {
  if (!undetermined) return;
  u.names.push_back(name);
  u.headings.push_back(heading);
}

UndeterminedQuantities undetermined_quantities(const ComponentQuantities& cq) {
  UndeterminedQuantities u;
  // Fractions have no present flag and are always checked. Ratios are checked only with
  // has_ratios, and 3/1 only for six-line components; the other quantities are checked only when
  // present.
  add_undetermined(u, cq.fraction_of_total.undetermined, "AREA:TOT", "Area: total");
  add_undetermined(u, cq.fraction_of_kind.undetermined, "AREA:CMP", "Area: comp.");
  add_undetermined(u, cq.has_ratios && cq.ratio_21.undetermined, "AREA2:1", "Area ratio 2/1");
  add_undetermined(u, cq.has_ratios && cq.lines == 6 && cq.ratio_31.undetermined, "AREA3:1", "Area ratio 3/1");
  const auto quantity = [&](const Quantity& x, std::string_view name, std::string_view heading) {
    add_undetermined(u, x.present && x.undetermined, name, heading);
  };
  quantity(cq.isomer_shift, "IS", "Isomer sh. [mm/s]");
  quantity(cq.quadrupole, "QS", "Quadr. sh./spl. [mm/s]");
  quantity(cq.magnetic_splitting, "MS", "Magnet. spl. [mm/s]");
  quantity(cq.hyperfine_induction, "HI", "Hyperfine ind. [T]");
  quantity(cq.distribution_width, "WDS", "Distr. width [mm/s]");
  quantity(cq.distribution_width_tesla, "WDS[T]", "Distr. width [T]");
  quantity(cq.width[0], "W1", "Width 1/6 [mm/s]");
  quantity(cq.width[1], "W2", "Width 2/3/4/5 [mm/s]");
  return u;
}

UndeterminedQuantities undetermined_quantities(const KindQuantities& kq) {
  UndeterminedQuantities u;
  add_undetermined(u, kq.fraction_of_total.undetermined, "AREA:TOT", "Area: total");
  add_undetermined(u, kq.has_mean && kq.mean_splitting.undetermined, "MS", "Magnet. spl. [mm/s]");
  add_undetermined(u, kq.has_mean && kq.mean_induction.undetermined, "HI", "Hyperfine ind. [T]");
  return u;
}

}  // namespace

std::vector<UndeterminedQuantities> undetermined_table_rows(const PhysicalQuantities& q) {
  std::vector<UndeterminedQuantities> rows;
  // A row without undetermined quantities is dropped. The label is the kind letter followed by the
  // two-column component number, or by two blanks for the kind's own row.
  const auto add = [&](UndeterminedQuantities u, char letter, std::string_view number) {
    if (u.empty()) return;
    u.label = std::string(1, letter) + std::string(number);
    rows.push_back(std::move(u));
  };
  for (int kind = 0; kind < q.kind_total; ++kind) {
    const KindQuantities& kq = q.kinds[static_cast<std::size_t>(kind)];
    const char letter = kind_letter(kq.kind);
    for (int i = kq.first_component; i < kq.first_component + kq.component_count; ++i) {
      // first_component counts from 1, hence i − 1 into components.
      const ComponentQuantities& cq = q.components[static_cast<std::size_t>(i - 1)];
      add(undetermined_quantities(cq), letter, format_integer(cq.component, 2));
    }
    add(undetermined_quantities(kq), letter, "  ");
  }
  return rows;
}

std::vector<std::string> undetermined_rows(const PhysicalQuantities& q) {
  std::vector<std::string> rows;
  for (const UndeterminedQuantities& u : undetermined_table_rows(q)) {
    // Each record is the label and ":", followed by a blank and the name for every undetermined
    // quantity.
    std::string row = u.label + ":";
    for (const std::string_view name : u.names) {
      row += ' ';
      row += name;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int compute_physical_quantities(int n, int k) {
  clear_result_work();
  CalibrationValues calibration;
  // The calibration is read only to confirm it is available; its values are not kept. On failure
  // result_work stays cleared.
  if (results_calibration(MissingCalibrationFile::Quiet, calibration) != 1) return kQuantitiesNone;
  LineCodeRanges ranges;
  return fill_result_work(n, k, ranges);
}

int derive_physical_quantities(int n, int k, const CovarianceMatrix& c, PhysicalQuantities& q) {
  // q is reset before any early return, so a failed derivation leaves no components. The kinds
  // array itself is not cleared; only kind_total is.
  clear_result_work();
  q.component_total = 0;
  q.components.clear();
  q.kind_total = 0;
  q.total_area = 0.0;
  q.magnetic_splitting_slot.fill(0);
  if (results_calibration(MissingCalibrationFile::Message, q.calibration) != 1) return kQuantitiesNone;
  // The range of k and the covariance order are checked after the calibration is read, so the
  // calibration message can still appear for an unusable k.
  if (k < 1 || k > kMaxSpectra || c.order < n) return kQuantitiesNone;
  LineCodeRanges ranges;
  if (fill_result_work(n, k, ranges) != kQuantitiesDerived) return kQuantitiesNone;
  convert_parameters(n, k, q.calibration, c, q.converted, q.magnetic_splitting_slot);

  const int b = background_model.background_param_count;
  const int first = b + 1;   // the derivative slots
  const double cal = q.calibration.constant;
  const double cal_error = q.calibration.constant_error;
  const float tesla = tesla_per_mms();

  SlotVector total;
  // total sums the kind sums over every kind for slots b..n; total(b) is the total area T and the
  // other slots are its derivatives.
  for (int i = b; i <= n; ++i) {
    total(i) = 0.0;
    for (int kind = 1; kind <= kind_count(); ++kind) total(i) += result_work.pattern_param_sum(kind, i);
  }
  q.total_area = total(b);

  // The area-weighted mean splitting of the sextets: J and G(i) = A_K²·∂J/∂p_i.
  double mean = 0.0;
  SlotVector mean_gradient, mean_magnitude;
  // The last splitting slot found carries over to later components that lack one of their own.
  int previous_splitting_slot = 0;

  int components = 0;
  // Negative component counts add nothing, and the reservation is capped at kMaxResultComponents.
  for (int kind = 1; kind <= kind_count(); ++kind) components += std::max(component_counts.component_counts(kind), 0);
  q.components.reserve(static_cast<std::size_t>(std::min(components, kMaxResultComponents)));
  // row counts the model rows already consumed; it advances by lines per component, so row + qi is
  // line qi of the current component.
  int row = 0;
  for (int kind = 1; kind <= kind_count(); ++kind) {
    const int lines = model_lines.lines_per_kind(kind);
    const int count = component_counts.component_counts(kind);
    SlotVector kind_area;
    for (int i = b; i <= n; ++i) kind_area(i) = result_work.pattern_param_sum(kind, i);
    const double area_k = kind_area(b);
    bool mean_formed = false;
    // kq is written at index kind_total, which advances only for kinds with components, so a kind
    // without components is overwritten by the next kind.
    KindQuantities& kq = q.kinds[static_cast<std::size_t>(q.kind_total)];
    kq = KindQuantities{};
    kq.kind = kind;
    kq.lines = lines;
    kq.first_component = q.component_total + 1;

    for (int component = 1; component <= count; ++component) {
      ComponentQuantities& out = q.components.emplace_back();
      ++q.component_total;
      out.kind = kind;
      out.component = component;
      out.lines = lines;
      int line_of[35];
      ComponentWalk walk;
      bool undetermined_slot = false;  // a slot of the component's lines is undetermined
      for (int qi = 1; qi <= lines; ++qi) {
        const int l = model_lines.row_to_line(row + qi);
        // A line number outside 1..line_count is stored as 0 and skipped both here and in the area
        // sums.
        line_of[qi - 1] = l >= 1 && l <= compiled_model.line_count ? l : 0;
        if (line_of[qi - 1] == 0) continue;
        for (int slot : line_term_slots(ranges(l))) {
          // This is set for any undetermined slot in range, even one with role kNoRole, before the
          // role filter.
          if (slot >= 1 && slot <= n && c.slot_undetermined(slot)) undetermined_slot = true;
          if (slot < 1 || slot > n || q.converted.role(slot) == kNoRole) continue;
          apply_role(slot, qi, k, c, q, walk, out);
        }
      }
      row += lines;
      // A width in tesla is given only when the same component also met a magnetic-splitting role.
      if (out.distribution_width.present && walk.magnetic)
        out.distribution_width_tesla = scaled(out.distribution_width.value, out.distribution_width.error, tesla,
                                              out.distribution_width.undetermined);

      // Areas: the component's lines (a line outside the compiled model counts as area 0).
      int used[35];
      int used_count = 0;
      for (int qi = 0; qi < lines; ++qi)
        if (line_of[qi] != 0) used[used_count++] = line_of[qi];
      SlotVector area_c;
      sum_lines(used, used_count, b, n, area_c);
      out.fraction_of_total = quotient_with_errors(area_c(b), area_c, total(b), total, first, n, c);
      out.fraction_of_kind = quotient_with_errors(area_c(b), area_c, area_k, kind_area, first, n, c);

      // Area ratios of the lines.
      auto line_sum = [&](std::initializer_list<int> qs, SlotVector& out_sum) {
        int ls[6];
        int m = 0;
        for (int qq : qs)
          if (line_of[qq - 1] != 0) ls[m++] = line_of[qq - 1];
        sum_lines(ls, m, b, n, out_sum);
      };
      if (lines == 2 || lines == 6) {
        out.has_ratios = true;
        SlotVector num21, num31, den;
        if (lines == 2) {
          line_sum({2}, num21);
          line_sum({1}, den);
          for (int i = b; i <= n; ++i) num31(i) = 0.0;
        } else {
          line_sum({2, 5}, num21);
          line_sum({3, 4}, num31);
          line_sum({1, 6}, den);
        }
        double d = den(b);
        // Only when the denominator and every numerator are all 0 is the denominator set to 1,
        // giving 0/1 instead of 0/0. A zero denominator with a non-zero numerator stays 0.
        const bool no_area = d == 0.0 && num21(b) == 0.0 && num31(b) == 0.0;
        if (no_area) d = 1.0;
        out.ratio_21 = quotient_with_errors(num21(b), num21, d, den, first, n, c);
        if (lines == 6) out.ratio_31 = quotient_with_errors(num31(b), num31, d, den, first, n, c);
        // Lines without area show nothing of their ratios: with a slot of theirs undetermined,
        // the ratios are too, though their derivatives vanish with the area.
        if (no_area && undetermined_slot) out.ratio_21.undetermined = out.ratio_31.undetermined = true;
      }

      // The sextet mean.
      if (lines == 6 && q.magnetic_splitting_slot(1) != 0) {
        // If component 2 has no splitting slot and component 1 used slot 40, component 2 also uses
        // slot 40. Components past kMaxComponentsOfKind always fall back this way.
        int e = component <= kMaxComponentsOfKind ? q.magnetic_splitting_slot(component) : 0;
        if (e == 0) e = previous_splitting_slot;
        previous_splitting_slot = e;
        if (e >= 1 && e <= n && area_k != 0.0) {
          mean_formed = true;
          const double s_e = parameter_table.values(e, k);
          const double a_c = area_c(b);
          mean += a_c / area_k * s_e;
          for (int i = first; i <= n; ++i) {
            // This is A_K² times the quotient-rule derivative of (A_c / A_K)·s_e. For i = e,
            // A_c·A_K is added as well, because s_e is itself parameter e.
            mean_gradient(i) += (area_c(i) * area_k - a_c * kind_area(i)) * s_e;
            mean_magnitude(i) += (std::fabs(area_c(i) * area_k) + std::fabs(a_c * kind_area(i))) * std::fabs(s_e);
            if (i == e) {
              mean_gradient(i) += a_c * area_k;
              mean_magnitude(i) += std::fabs(a_c * area_k);
            }
          }
        } else if (e >= 1 && e <= n) {
          // A kind of area 0 still gets has_mean, with its mean contribution 0.
          mean_formed = true;   // a kind of area 0 adds 0
        }
      }
    }

    // This is set before the skip, so a kind without components records 0 components; the skip
    // also leaves kind_total unchanged.
    kq.component_count = q.component_total - kq.first_component + 1;
    if (count < 1) continue;   // a kind without components has no line of its own
    kq.fraction_of_total = quotient_with_errors(area_k, kind_area, total(b), total, first, n, c);
    if (mean_formed) {
      kq.has_mean = true;
      const ErrorSums sums = error_sums(mean_gradient, mean_magnitude, first, n, c);
      // The gradient was scaled by A_K², so the summed variance is divided by A_K⁴. With zero area
      // only the calibration term (J·σc)² remains.
      const long double a4 = area_k == 0.0 ? 0.0L
                                           : static_cast<long double>(area_k) * area_k * area_k * area_k;
      const long double jc = static_cast<long double>(mean) * cal_error;
      const long double cc = static_cast<long double>(cal) * cal;
      // e1 uses the diagonal sum of error_sums and e2 its full sum; both are scaled by cal² and
      // include the error of the calibration constant.
      const long double e1 = std::sqrt((a4 == 0.0L ? 0.0L : sums.diagonal / a4 * cc) + jc * jc);
      const long double e2 = std::sqrt((a4 == 0.0L ? 0.0L : sums.full / a4 * cc) + jc * jc);
      const long double splitting = static_cast<long double>(cal) * mean;
      kq.mean_splitting = {to_float(splitting), to_float(e1), to_float(e2), sums.undetermined};
      kq.mean_induction = {to_float(splitting * tesla), to_float(e1 * tesla), to_float(e2 * tesla), sums.undetermined};
    }
    ++q.kind_total;
  }
  return kQuantitiesDerived;
}

}  // namespace pelmar
