// Interpreter of the discrete-line part of the model byte code.  The line terms give, per line and
// segment, Σ coefficient·P(slot)^exponent; a record entry is the product of its submatrix's
// non-empty segments.  A parameter's derivative list names the (line, segment, exponent,
// coefficient) of each of its terms, which with the chain rule through the other segments of the
// submatrix and the line shape's derivative by that entry gives the derivative of the sum.  The
// chain-rule factor of each entry depends only on the parameter values, so the lists are read
// once per refresh into factors, and a derivative at an x is a short sum over them.
#include "fit/generated_lines.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "common/compiled_model.h"
#include "fit/model_workspace.h"
#include "common/model_description.h"
#include "fit/byte_code_reader.h"
#include "fit/model_line_shapes.h"
#include "fit/single_precision.h"

namespace pelmar {
namespace {

int submatrix_count(const CompiledModel& cm) { return std::clamp(cm.discrete_submatrix_count, 0, 3); }

// True when every discrete submatrix owns a valid run of segments.
bool segment_tables_valid(const CompiledModel& cm) {
  for (int s = 1; s <= submatrix_count(cm); ++s) {
    const int first = cm.submatrix_first_segment(s);
    const int last = cm.submatrix_last_segment(s);
    if (first < 1 || last < first || last > kMaxSegments) return false;
  }
  return true;
}

// One entry of a parameter's derivative list with its chain-rule factor
// e·P^(e−1)·coefficient·(the other segments of the submatrix).
struct DerivativeTerm {
  int line;
  int submatrix;
  double factor;
};

inline constexpr int kMaxDerivativeTerms = kByteCodeCapacity / kDerivativeEntryBytes;

// The terms grow with the model's derivative lists (at most kMaxDerivativeTerms), so a thread that
// evaluates a small model holds a small store.
struct DerivativeTerms {
  std::vector<DerivativeTerm> terms;
  std::array<int, kDerivativeOffsetSlots + 1> first{};   // per slot, into terms
  std::array<int, kDerivativeOffsetSlots + 1> count{};
};

DerivativeTerms& derivative_terms() {
  static thread_local DerivativeTerms d;
  return d;
}

// Reads every derivative list of the discrete lines into terms with their factors.
void read_derivative_lists(const ParameterValues& params) {
  const CompiledModel& cm = evaluation_model();
  DerivativeTerms& d = derivative_terms();
  d.count.fill(0);
  d.terms.clear();
  const int lines = std::clamp(cm.discrete_line_count, 0, kMaxLines);
  int used = 0;
  for (int slot = 1; slot <= kDerivativeOffsetSlots; ++slot) {
    const int offset = cm.discrete_deriv_offset(slot);
    d.first[static_cast<std::size_t>(slot)] = used;
    if (offset <= 0) continue;
    const double p = parameter_of(params, slot);
    int position = offset;
    DerivativeEntry e;
    while (used < kMaxDerivativeTerms && read_derivative_entry(cm.byte_code, byte_code_end(cm), position, e)) {
      const int l = e.line;
      const int g = e.segment;
      const int exponent = e.exponent;
      const int index = e.coefficient_index;
      if (l > lines || g < 1 || g > kMaxSegments || exponent == 0) continue;
      const int s = cm.segment_submatrix(g);
      if (s < 1 || s > submatrix_count(cm)) continue;
      double factor = exponent * integer_power(p, exponent - 1) * coefficient_of(cm, index);
      for (int other = cm.submatrix_first_segment(s); other <= cm.submatrix_last_segment(s); ++other) {
        if (other != g) factor *= cm.segment_value(l, other);
      }
      d.terms.push_back(DerivativeTerm{l, s, factor});
      ++used;
      ++d.count[static_cast<std::size_t>(slot)];
    }
  }
}

void rebuild_discrete_lines(const ParameterValues& params) {
  CompiledModel& cm = evaluation_model();
  derivative_terms().count.fill(0);
  if (!segment_tables_valid(cm)) return;
  const int lines = std::clamp(cm.discrete_line_count, 0, kMaxLines);
  const int scorr = model_description.scorr_param;
  ByteCodeReader reader(cm.byte_code, 1, byte_code_end(cm));
  for (int l = 1; l <= lines; ++l) {
    LineRecord& record = cm.line_records(l);
    for (int s = 1; s <= submatrix_count(cm); ++s) {
      bool set = false;
      double entry = 0.0;
      if (!evaluate_segments(cm, reader, params, l, cm.submatrix_first_segment(s), cm.submatrix_last_segment(s), set, entry))
        return;
      if (set) record(s) = to_single(entry);
    }
    if (scorr > 0 && scorr <= kMaxSlots) record(kEntryWidthCorrection) = params(scorr);
  }
  read_derivative_lists(params);
}

// The value sum and the lines' derivatives at the last x.
struct LineStore {
  bool value_valid = false;
  bool derivatives_valid = false;
  float x = 0.0f;
  double period = 0.0;
  double sum = 0.0;
};

void evaluate_lines(LineStore& store, float x, double period, bool derivatives) {
  CompiledModel& cm = evaluation_model();
  const int lines = std::clamp(cm.discrete_line_count, 0, kMaxLines);
  const bool corrected = model_description.scorr_param > 0;
  double sum = 0.0;
  for (int l = 1; l <= lines; ++l) {
    const LorentzianModes shape = lorentzian_line_modes(cm.line_records(l), x, derivatives, period);
    sum += shape.mode[0];
    if (!derivatives) continue;
    for (int m = 1; m <= submatrix_count(cm); ++m) {
      cm.line_derivative(l, m) = to_single(shape.mode[static_cast<std::size_t>(m)]);
    }
    if (corrected) cm.line_derivative(l, kEntryWidthCorrection) = to_single(shape.mode[kEntryWidthCorrection]);
  }
  store.x = x;
  store.period = period;
  store.sum = sum;
  store.value_valid = true;
  store.derivatives_valid = derivatives;
}

double sum_derivative(int slot) {
  const CompiledModel& cm = evaluation_model();
  const int lines = std::clamp(cm.discrete_line_count, 0, kMaxLines);
  const int scorr = model_description.scorr_param;
  if (scorr > 0 && slot == scorr) {
    double sum = 0.0;
    for (int l = 1; l <= lines; ++l) sum += cm.line_derivative(l, kEntryWidthCorrection);
    return sum;
  }
  if (slot < 1 || slot > kDerivativeOffsetSlots) return 0.0;
  const DerivativeTerms& d = derivative_terms();
  const int first = d.first[static_cast<std::size_t>(slot)];
  const int count = d.count[static_cast<std::size_t>(slot)];
  double result = 0.0;
  for (int t = first; t < first + count; ++t) {
    const DerivativeTerm& term = d.terms[static_cast<std::size_t>(t)];
    result += term.factor * cm.line_derivative(term.line, term.submatrix);
  }
  return result;
}

}  // namespace

double generated_lines_sum(LineRequest& request, const ParameterValues& params, float x, double period) {
  static thread_local LineStore store;
  if (request.refresh != 0) {
    request.refresh = 0;
    rebuild_discrete_lines(params);
    store = LineStore{};
  }
  const bool derivative = request.slot != 0;
  const bool same_x = store.value_valid && store.x == x && store.period == period;
  if (!same_x || (derivative && !store.derivatives_valid)) evaluate_lines(store, x, period, derivative);
  return derivative ? sum_derivative(request.slot) : store.sum;
}

}  // namespace pelmar
