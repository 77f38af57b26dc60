/*
 * Converts spectrum k's fitted parameters into calibrated physical values with propagated errors.
 * Every slot first gets its raw value, √variance and no role. Then each component slot whose name
 * matches an entry of kNamePatternTable becomes f1·(v − f2), where the entry's flags select the
 * calibration constant and the zero channel. The slot of each sextet's magnetic splitting is
 * recorded by sextet number.
 */
#include "results/parameter_conversion.h"

#include <algorithm>
#include <cmath>

#include "common/model_description.h"
#include "common/model_records.h"
#include "fit/single_precision.h"

namespace pelmar {

namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

int name_component_number(const ParameterName& name) {
  // Characters 4 and 5 as two digits, e.g. "12" gives 12; 0 when either is not a digit.
  if (!is_digit(name[4]) || !is_digit(name[5])) return 0;
  return (name[4] - '0') * 10 + (name[5] - '0');
}

int name_line_digit(const ParameterName& name) { return is_digit(name[2]) ? name[2] - '0' : 0; }

int first_converted_slot() { return std::max(background_model.background_param_count, 0) + 1; }

int last_converted_slot(int n) {
  // Leaves out the trailing transmission and width-correction slots, which are not converted.
  return n - 3 * std::abs(model_description.transmission_mode) -
         (model_description.width_correction ? 1 : 0);
}

void convert_parameters(int n, int k, const CalibrationValues& calibration,
                        const CovarianceMatrix& c, ConvertedParameters& out,
                        MagneticSplittingSlots& splitting_slots) {
  // n must also stay within the covariance order so that c(i, i) is inside the matrix.
  n = std::clamp(n, 0, std::min(kMaxSlots, c.order));
  const ParameterTable& t = parameter_table;
  for (int i = 1; i <= kMaxSlots; ++i) {
    const bool in_table = i <= n;
    out.value(i) = in_table ? t.values(i, k) : 0.0f;
    // A negative variance gives error 0.
    out.error(i) = in_table ? to_single(std::sqrt(std::max(c(i, i), 0.0))) : 0.0f;
    out.role(i) = kNoRole;
  }
  // Formed in double precision and stored in single precision (big_value beyond its range), so
  // that no calibration number, however large, can overflow a product.
  const double cal = calibration.constant;
  const double cal_error = calibration.constant_error;
  const double middle = calibration.zero_channel;
  const double middle_error = calibration.zero_channel_error;
  const int last = std::min(last_converted_slot(n), n);
  for (int i = first_converted_slot(); i <= last; ++i) {
    const ParameterName& name = t.names(i);
    const auto match = std::find_if(kNamePatternTable.begin(), kNamePatternTable.end(),
                                    [&](const NamePattern& p) { return name_matches(p.pattern, name); });
    if (match == kNamePatternTable.end()) continue;
    // An unflagged factor is neutral (1 or 0) and carries no error.
    const double f1 = match->factor_c ? cal : 1.0;
    const double f2 = match->offset_m ? middle : 0.0;
    const double e1 = match->factor_c ? cal_error : 0.0;
    const double e2 = match->offset_m ? middle_error : 0.0;
    const double shifted = t.values(i, k) - f2;
    out.value(i) = to_single(f1 * shifted);
    // The sum of squares in extended precision, whose range no product of these can leave.
    const long double variance = std::max(c(i, i), 0.0);
    // First-order propagation of f1·(v − m): the partial derivatives are f1 by v, (v − m) by the
    // constant and −f1 by m, combined in quadrature. E.g. variance 0.04, f1 2, shifted 10, e1
    // 0.01, e2 0 gives √(0.16 + 0.01) ≈ 0.412.
    const long double a = static_cast<long double>(shifted) * e1;
    const long double b = static_cast<long double>(f1) * e2;
    out.error(i) = to_single(static_cast<double>(
        std::min(std::sqrt(variance * f1 * f1 + a * a + b * b), static_cast<long double>(kBigValue))));
    out.role(i) = match->role;
    if (match->role == kRoleMagneticSplitting) {
      const int sextet = name_component_number(name);
      // When several slots name the same sextet, the last one wins.
      if (sextet >= 1 && sextet <= kMaxComponentsOfKind) splitting_slots(sextet) = i;
    }
  }
}

}  // namespace pelmar
