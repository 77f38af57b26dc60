// Interpreter of the continuous-line part of the model byte code and the Fourier transform of the
// continuous lines.  The records are formed like those of the discrete lines, with a fourth
// submatrix, the distribution width.  A line's transform is the product of the Gaussian factor
// (the distribution of its position, unit area) and its Lorentzian transform; the derivative by a
// record entry is the derivative of whichever factor holds the entry times the other one.  A
// parameter's derivative list gives, per term, the chain rule through the other segments of the
// term's submatrix.
#include "fit/distributions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "fit/model_workspace.h"
#include "common/model_description.h"
#include "fit/byte_code_reader.h"
#include "fit/model_line_shapes.h"
#include "fit/single_precision.h"

namespace pelmar {
namespace {

// Entries 1..discrete_submatrix_count are the Lorentzian's (width, intensity, position); the
// following ones, up to continuous_submatrix_count, the distribution's.
int lorentzian_entries(const CompiledModel& cm) { return std::clamp(cm.discrete_submatrix_count, 0, 3); }
int continuous_entries(const CompiledModel& cm) {
  return std::clamp(cm.continuous_submatrix_count, 0, kMaxSubmatrices);
}
int distribution_entry(const CompiledModel& cm) { return lorentzian_entries(cm) + 1; }

int first_line(const CompiledModel& cm) { return std::max(cm.first_continuous_line, 1); }
int last_line(const CompiledModel& cm) { return std::min(cm.line_count, kMaxLines); }

bool segment_tables_valid(const CompiledModel& cm) {
  for (int s = 1; s <= continuous_entries(cm); ++s) {
    const int first = cm.continuous_first_segment(s);
    const int last = cm.continuous_last_segment(s);
    if (first < 1 || last < first || last > kMaxSegments) return false;
  }
  return true;
}

void rebuild_continuous_lines(const ParameterValues& params) {
  CompiledModel& cm = evaluation_model();
  if (!segment_tables_valid(cm)) return;
  const int scorr = model_description.scorr_param;
  ByteCodeReader reader(cm.byte_code, cm.continuous_code_start, byte_code_end(cm));
  for (int l = first_line(cm); l <= last_line(cm); ++l) {
    LineRecord& record = cm.line_records(l);
    for (int s = 1; s <= continuous_entries(cm); ++s) {
      bool set = false;
      double entry = 0.0;
      if (!evaluate_segments(cm, reader, params, l, cm.continuous_first_segment(s), cm.continuous_last_segment(s), set, entry))
        return;
      if (set) record(s) = to_single(entry);
    }
    if (scorr > 0 && scorr <= kMaxSlots) record(kEntryWidthCorrection) = params(scorr);
  }
}

struct Complex {
  double re = 0.0;
  double im = 0.0;
};

// The transforms of the last frequency.
struct IntegrandStore {
  bool valid = false;          // t and sum belong to the current records
  bool derivatives = false;    // the lines' derivatives at t are in the compiled model
  float t = 0.0f;
  Complex sum;
  int slot = -1;               // slot of the last derivative formed at t, -1 none
  Complex slot_value;
};

// Forms the sum of the lines' transforms at t and, when asked, every line's derivatives by its
// record entries (single precision, as the compiled model keeps them).
void evaluate_lines(IntegrandStore& store, float t, bool derivatives) {
  CompiledModel& cm = evaluation_model();
  const int lorentzian = lorentzian_entries(cm);
  const int entries = continuous_entries(cm);
  const int distribution = distribution_entry(cm);
  const bool corrected = model_description.scorr_param > 0;
  Complex sum;
  for (int l = first_line(cm); l <= last_line(cm); ++l) {
    const LineRecord& record = cm.line_records(l);
    const float width = distribution <= entries ? record(distribution) : 0.0f;
    // The Gaussian factor first, then every Lorentzian term, so that each shape's cache of the
    // phase of this line holds across its calls.
    const double g = line_ft(0, kRealPart, width, t);
    double dg[kMaxSubmatrices + 1] = {};
    if (derivatives) {
      for (int m = distribution; m <= entries; ++m) dg[m] = line_ft(m - lorentzian, kRealPart, width, t);
    }
    const double lr = lorentzian_ft_variable_width(0, kRealPart, record, t);
    const double li = lorentzian_ft_variable_width(0, kImaginaryPart, record, t);
    sum.re += g * lr;
    sum.im += g * li;
    if (!derivatives) continue;
    for (int m = 1; m <= lorentzian; ++m) {
      cm.line_derivative(l, m) = to_single(g * lorentzian_ft_variable_width(m, kRealPart, record, t));
      cm.line_derivative_im(l, m) = to_single(g * lorentzian_ft_variable_width(m, kImaginaryPart, record, t));
    }
    for (int m = distribution; m <= entries; ++m) {
      cm.line_derivative(l, m) = to_single(dg[m] * lr);
      cm.line_derivative_im(l, m) = to_single(dg[m] * li);
    }
    if (corrected) {
      cm.line_derivative(l, kEntryWidthCorrection) =
          to_single(g * lorentzian_ft_variable_width(kEntryWidthCorrection, kRealPart, record, t));
      cm.line_derivative_im(l, kEntryWidthCorrection) =
          to_single(g * lorentzian_ft_variable_width(kEntryWidthCorrection, kImaginaryPart, record, t));
    }
  }
  store.valid = true;
  store.derivatives = derivatives;
  store.t = t;
  store.sum = sum;
  store.slot = -1;
}

Complex slot_derivative(int slot, const ParameterValues& params) {
  const CompiledModel& cm = evaluation_model();
  Complex result;
  const int scorr = model_description.scorr_param;
  if (scorr > 0 && slot == scorr) {
    for (int l = first_line(cm); l <= last_line(cm); ++l) {
      result.re += cm.line_derivative(l, kEntryWidthCorrection);
      result.im += cm.line_derivative_im(l, kEntryWidthCorrection);
    }
    return result;
  }
  const int offset = slot >= 1 && slot <= kDerivativeOffsetSlots ? cm.continuous_deriv_offset(slot) : 0;
  if (offset <= 0 || !segment_tables_valid(cm)) return result;
  const double p = parameter_of(params, slot);
  int position = offset;
  DerivativeEntry e;
  while (read_derivative_entry(cm.byte_code, byte_code_end(cm), position, e)) {
    const int l = e.line;
    const int g = e.segment;
    const int exponent = e.exponent;
    const int index = e.coefficient_index;
    if (l < first_line(cm) || l > last_line(cm) || g < 1 || g > kMaxSegments || exponent == 0) continue;
    const int s = cm.continuous_segment_submatrix(g);
    if (s < 1 || s > continuous_entries(cm)) continue;
    double term = exponent * integer_power(p, exponent - 1) * coefficient_of(cm, index);
    for (int other = cm.continuous_first_segment(s); other <= cm.continuous_last_segment(s); ++other) {
      if (other != g) term *= cm.segment_value(l, other);
    }
    result.re += term * cm.line_derivative(l, s);
    result.im += term * cm.line_derivative_im(l, s);
  }
  return result;
}

}  // namespace

double distribution_integrand(LineRequest& request, const ParameterValues& params, float t) {
  static thread_local IntegrandStore store;
  if (request.refresh != 0) {
    request.refresh = 0;
    rebuild_continuous_lines(params);
    store = IntegrandStore{};
  }
  const bool derivative = request.slot != 0;
  const bool same_t = store.valid && store.t == t;
  if (!same_t || (derivative && !store.derivatives)) evaluate_lines(store, t, derivative);
  Complex value = store.sum;
  if (derivative) {
    if (store.slot != request.slot) {
      store.slot_value = slot_derivative(request.slot, params);
      store.slot = request.slot;
    }
    value = store.slot_value;
  }
  return request.part == kImaginaryPart ? value.im : value.re;
}

void fold_distribution_widths() {
  ParameterTable& t = parameter_table;
  for (int i = 1; i <= std::min(fit_control.params(), kMaxSlots); ++i) {
    const std::string_view name = t.names(i).view();
    if (name.substr(0, 3) != "DS1") continue;
    for (int k = 1; k <= fit_control.series(); ++k) t.values(i, k) = std::fabs(t.values(i, k));
  }
}

}  // namespace pelmar
