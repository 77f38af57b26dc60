/*
 * Rebuilds each compiled line's record from spectrum k's fitted values by running the byte code.
 * It then takes the line's area and its derivatives from Fourier factors at frequency 0.
 * compute_line_areas runs the discrete lines from the start of the byte code and the continuous
 * ones from continuous_code_start, and records each line's code range. It writes the areas into
 * result_work.line_param_table column b. line_area also fills line_derivative, which
 * add_list_derivatives then combines with each parameter's derivative list by the chain rule.
 * sum_kind_areas reads those table rows afterwards, so it must run after compute_line_areas.
 */
#include "results/line_areas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/model_description.h"
#include "common/model_lines.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "fit/byte_code_reader.h"
#include "fit/line_request.h"
#include "numerics/line_shapes.h"
#include "fit/single_precision.h"
#include "results/result_work.h"

namespace pelmar {
namespace {

constexpr int kMaxLinesPerComponent = 35;
// Most submatrices the discrete and the continuous lines can use; the counts read from the
// compiled model are clamped to these.
constexpr int kDiscreteSubmatrices = 3;
constexpr int kContinuousSubmatrices = 4;

int code_end() { return byte_code_end(compiled_model); }

double coefficient_of(int index) { return coefficient_of(compiled_model, index); }

// The segment tables of the discrete or the continuous lines.
struct SegmentTables {
  int submatrices;
  const Array1<int, kMaxSegments>* submatrix_of;
  const Array1<int, kMaxSubmatrices>* first;
  const Array1<int, kMaxSubmatrices>* last;
  // Each submatrix must name a non-empty segment range inside the table. With 0 submatrices this
  // is true.
  bool valid() const {
    for (int s = 1; s <= submatrices; ++s) {
      const int f = (*first)(s), l = (*last)(s);
      if (f < 1 || l < f || l > kMaxSegments) return false;
    }
    return true;
  }
};

SegmentTables discrete_tables() {
  const CompiledModel& cm = compiled_model;
  return {std::clamp(cm.discrete_submatrix_count, 0, kDiscreteSubmatrices), &cm.segment_submatrix,
          &cm.submatrix_first_segment, &cm.submatrix_last_segment};
}

SegmentTables continuous_tables() {
  const CompiledModel& cm = compiled_model;
  return {std::clamp(cm.continuous_submatrix_count, 0, kContinuousSubmatrices),
          &cm.continuous_segment_submatrix, &cm.continuous_first_segment,
          &cm.continuous_last_segment};
}

int discrete_lines() { return std::clamp(compiled_model.discrete_line_count, 0, kMaxLines); }
// Clamped below by the discrete count so that the continuous count nl − nd is never negative.
int all_lines() { return std::clamp(compiled_model.line_count, discrete_lines(), kMaxLines); }

// Evaluates the segments and record entries of line l from the reader's position on.
bool evaluate_line(int l, const SegmentTables& tables, const Array1<float, kMaxSlots>& p,
                   ByteCodeReader& reader) {
  CompiledModel& cm = compiled_model;
  LineRecord& record = cm.line_records(l);
  // Submatrix s gives record entry s. When evaluate_segments sets nothing, the entry keeps its
  // earlier value.
  for (int s = 1; s <= tables.submatrices; ++s) {
    bool set = false;
    double entry = 0.0;
    if (!evaluate_segments(cm, reader, p, l, (*tables.first)(s), (*tables.last)(s), set, entry))
      return false;
    if (set) record(s) = to_single(entry);
  }
  const int scorr = model_description.scorr_param;
  if (scorr > 0 && scorr <= kMaxSlots) record(kEntryWidthCorrection) = p(scorr);
  return true;
}

// The area of line l at frequency 0 and its derivatives by record entries 1..4.
double line_area(int l, bool continuous) {
  CompiledModel& cm = compiled_model;
  const LineRecord& record = cm.line_records(l);
  const ShapeRecord lorentzian{record(kEntryWidth), record(kEntryIntensity), record(kEntryPosition)};
  // The area is the real part at frequency 0. Entries 1..3 take their derivative times the
  // distribution factor, and the distribution width takes its derivative times the Lorentzian
  // factor (product rule). Discrete lines have factor 1 and a zero distribution derivative.
  const double shape = lorentzian_ft(0, kRealPart, lorentzian, 0.0f);
  const double distribution =
      continuous ? line_ft(0, kRealPart, record(kEntryDistributionWidth), 0.0f) : 1.0;
  for (int s = 1; s <= 3; ++s)
    cm.line_derivative(l, s) = to_single(lorentzian_ft(s, kRealPart, lorentzian, 0.0f) * distribution);
  cm.line_derivative(l, kEntryDistributionWidth) =
      continuous ? to_single(line_ft(1, kRealPart, record(kEntryDistributionWidth), 0.0f) * shape)
                 : 0.0f;
  cm.line_derivative(l, kEntryWidthCorrection) = 0.0f;
  return shape * distribution;
}

// Adds the derivatives by slot i from one derivative list.
void add_list_derivatives(int offset, int i, const Array1<float, kMaxSlots>& p) {
  // An offset of 0 or less means slot i has no derivative list.
  if (offset <= 0) return;
  const CompiledModel& cm = compiled_model;
  const int nd = discrete_lines();
  const int nl = all_lines();
  const SegmentTables discrete = discrete_tables();
  const SegmentTables continuous = continuous_tables();
  int position = offset;
  DerivativeEntry e;
  while (read_derivative_entry(cm.byte_code, code_end(), position, e)) {
    const int l = e.line;
    const int g = e.segment;
    const int exponent = e.exponent;
    const int index = e.coefficient_index;
    // Skips entries whose line or segment is out of range, and exponent 0, whose power has zero
    // derivative.
    if (l > nl || g < 1 || g > kMaxSegments || exponent == 0) continue;
    const SegmentTables& tables = l <= nd ? discrete : continuous;
    const int s = (*tables.submatrix_of)(g);
    if (s < 1 || s > tables.submatrices) continue;
    // The derivative of coefficient·p^e is e·p^(e−1)·coefficient, e.g. e = 2, p = 3, coefficient
    // 0.5 gives 3. It is then multiplied by the other segments of the same submatrix (a product)
    // and by the area's derivative by entry s.
    double d = exponent * integer_power(p(i), exponent - 1) * coefficient_of(index);
    for (int other = (*tables.first)(s); other <= (*tables.last)(s); ++other)
      if (other != g) d *= cm.segment_value(l, other);
    // Adds to the cell, so several entries for the same line and slot add up.
    float& cell = result_work.line_param_table(l, i);
    cell = to_single(cell + d * cm.line_derivative(l, s));
  }
}

}  // namespace

std::vector<int> line_term_slots(const LineCodeRange& range) {
  std::vector<int> slots;
  const int end = std::min(range.end, code_end() + 1);
  // A 0 byte is skipped on its own; a non-zero byte starts a term of kTermBytes bytes whose first
  // byte is its slot. The end is clipped to the byte code.
  for (int pos = std::max(range.first, 1); pos < end;) {
    const int slot = compiled_model.byte_code(pos);
    if (slot == 0) {
      ++pos;
      continue;
    }
    slots.push_back(slot);
    pos += kTermBytes;
  }
  return slots;
}

int kind_count() { return std::clamp(component_counts.component_kind_count, 0, kMaxComponentKinds); }

int kind_rows(int kind) {
  if (kind < 1 || kind > kMaxComponentKinds) return 0;
  return model_lines.lines_per_kind(kind) * component_counts.component_counts(kind);
}

bool areas_computable(int n) {
  const int b = background_model.background_param_count;
  // b must be at least 1 because column b holds the areas.
  if (b < 1 || n < b || n > kMaxSlots) return false;
  if (compiled_model.discrete_line_count < 0 || compiled_model.discrete_line_count > kMaxLines ||
      compiled_model.line_count < compiled_model.discrete_line_count ||
      compiled_model.line_count > kMaxLines)
    return false;
  long rows = 0;
  for (int kind = 1; kind <= kind_count(); ++kind) {
    const int lines = model_lines.lines_per_kind(kind);
    const int count = component_counts.component_counts(kind);
    if (lines < 1 || lines > kMaxLinesPerComponent || count < 0 || count > kMaxLines) return false;
    // The kinds' rows are laid out one after another and mapped to compiled lines, so together
    // they must not exceed the line count.
    rows += static_cast<long>(lines) * count;
  }
  return rows <= compiled_model.line_count;
}

int compute_line_areas(int n, int k, bool with_derivatives, LineCodeRanges& ranges) {
  if (!areas_computable(n) || k < 1 || k > kMaxSpectra) return kAreasBadModel;
  const int nd = discrete_lines();
  const int nl = all_lines();
  const SegmentTables discrete = discrete_tables();
  const SegmentTables continuous = continuous_tables();
  // Only the tables of the lines that exist are checked.
  if ((nd > 0 && !discrete.valid()) || (nl > nd && !continuous.valid())) return kAreasBadModel;

  Array1<float, kMaxSlots> p;
  for (int i = 1; i <= n; ++i) p(i) = parameter_table.values(i, k);

  ByteCodeReader reader(compiled_model.byte_code, 1, code_end());
  for (int l = 1; l <= nl; ++l) {
    // The continuous lines have their own code, so the reader restarts at the first of them.
    if (l == nd + 1) reader = ByteCodeReader(compiled_model.byte_code, compiled_model.continuous_code_start, code_end());
    ranges(l).first = reader.position();
    if (!evaluate_line(l, l <= nd ? discrete : continuous, p, reader)) return kAreasBadModel;
    ranges(l).end = reader.position();
  }

  const int b = background_model.background_param_count;
  // Needs the records built above. It also fills line_derivative, which add_list_derivatives
  // reads, so this comes first.
  for (int l = 1; l <= nl; ++l) result_work.line_param_table(l, b) = to_single(line_area(l, l > nd));
  if (!with_derivatives) return kAreasOk;
  for (int i = b + 1; i <= n; ++i) {
    // Slots past the derivative offset tables have no list and keep no derivative here.
    if (i > kDerivativeOffsetSlots) continue;   // slots beyond the offset tables have no list
    add_list_derivatives(compiled_model.discrete_deriv_offset(i), i, p);
    add_list_derivatives(compiled_model.continuous_deriv_offset(i), i, p);
  }
  return kAreasOk;
}

void sum_kind_areas(int n) {
  const int b = background_model.background_param_count;
  if (b < 1 || n > kMaxSlots) return;
  const int nl = all_lines();
  int row = 0;
  for (int kind = 1; kind <= kind_count(); ++kind) {
    const int rows = kind_rows(kind);
    // Rows are clipped to the table and mapped to lines through row_to_line; an unmapped row is
    // skipped. The sums are added to what pattern_param_sum already holds and are not reset here.
    for (int r = row + 1; r <= row + rows && r <= kMaxLines; ++r) {
      const int l = model_lines.row_to_line(r);
      if (l < 1 || l > nl) continue;
      for (int i = b; i <= n; ++i) {
        float& sum = result_work.pattern_param_sum(kind, i);
        sum = to_single(sum + static_cast<double>(result_work.line_param_table(l, i)));
      }
    }
    row += rows;
  }
}

}  // namespace pelmar
