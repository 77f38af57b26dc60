// A compiled model assembled by hand for the results tests: each matrix row lists, per visited
// submatrix (width, intensity, position and, for a line with a distribution, distribution width)
// and per segment, its terms (parameter slot, exponent, coefficient).  The builder lays out the
// byte code of the discrete lines, their derivative lists, the lines with a distribution and
// theirs, the coefficient table, the segment tables and the line layout of the kinds.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "common/model_description.h"
#include "common/model_lines.h"
#include "common/model_records.h"
#include "common/parameter_table.h"

namespace pelmar::results_testing {

struct Term {
  int slot;
  int exponent;
  double coefficient;
};

// One matrix row: terms[s - 1][g - 1] are the terms of segment g of visited submatrix s.
struct Row {
  bool continuous = false;
  std::vector<std::vector<std::vector<Term>>> terms;
};

// Segments per visited submatrix: width, intensity (two: value and ratio), position, and
// distribution width for the lines with a distribution.
inline const std::vector<int> kDiscreteSegments = {1, 2, 1};
inline const std::vector<int> kContinuousSegments = {1, 2, 1, 1};

// A row whose submatrices have one term each in their first segment: width slot w, intensity
// slot h with coefficient hc, position terms; the second intensity segment is empty.
inline Row simple_row(int w, int h, double hc, std::vector<Term> position) {
  Row r;
  r.terms = {{{{w, 1, 1.0}}}, {{{h, 1, hc}}, {}}, {position}};
  return r;
}

struct ModelSpec {
  int background = 1;                 // b
  int n = 0;                          // parameter count
  std::vector<int> lines_per_kind;    // per kind
  std::vector<int> counts;            // components per kind
  std::vector<Row> rows;              // in row order
};

class ModelBuilder {
 public:
  // Fills compiled_model, model_lines, component_counts and the background count.
  void build(const ModelSpec& spec) {
    spec_ = spec;
    compiled_model = CompiledModel{};
    model_lines = ModelLines{};
    component_counts = ComponentCounts{};
    background_model.background_param_count = spec.background;
    component_counts.component_kind_count = static_cast<int>(spec.lines_per_kind.size());
    for (std::size_t kind = 0; kind < spec.lines_per_kind.size(); ++kind) {
      model_lines.lines_per_kind(static_cast<int>(kind) + 1) = spec.lines_per_kind[kind];
      component_counts.component_counts(static_cast<int>(kind) + 1) = spec.counts[kind];
    }
    // Coefficients: the distinct absolute values, 1 first.
    distinct_ = {1.0};
    for (const Row& row : spec.rows)
      for (const auto& sub : row.terms)
        for (const auto& seg : sub)
          for (const Term& t : seg) index_of(t.coefficient);
    const int b = static_cast<int>(distinct_.size());
    for (int i = 1; i <= b; ++i) {
      compiled_model.coefficient(i) = static_cast<float>(distinct_[static_cast<std::size_t>(i - 1)]);
      compiled_model.coefficient(b + i) = -static_cast<float>(distinct_[static_cast<std::size_t>(i - 1)]);
    }
    // Compiled line numbers: discrete rows first, then continuous ones.
    std::vector<int> discrete, continuous;
    for (std::size_t r = 0; r < spec.rows.size(); ++r)
      (spec.rows[r].continuous ? continuous : discrete).push_back(static_cast<int>(r));
    int line = 0;
    for (int r : discrete) model_lines.row_to_line(r + 1) = ++line;
    for (int r : continuous) model_lines.row_to_line(r + 1) = ++line;
    compiled_model.discrete_line_count = static_cast<int>(discrete.size());
    compiled_model.first_continuous_line = compiled_model.discrete_line_count + 1;
    compiled_model.line_count = line;
    for (int l = 1; l <= line; ++l)
      for (int g = 1; g <= kMaxSegments; ++g) compiled_model.segment_value(l, g) = 1.0f;

    set_tables(kDiscreteSegments, compiled_model.segment_submatrix,
               compiled_model.submatrix_first_segment, compiled_model.submatrix_last_segment);
    set_tables(kContinuousSegments, compiled_model.continuous_segment_submatrix,
               compiled_model.continuous_first_segment, compiled_model.continuous_last_segment);
    compiled_model.discrete_submatrix_count = 3;
    compiled_model.continuous_submatrix_count = 4;

    code_.clear();
    emit_part(discrete, 1, compiled_model.discrete_deriv_offset);
    compiled_model.continuous_code_start = static_cast<int>(code_.size()) + 1;
    emit_part(continuous, compiled_model.discrete_line_count + 1, compiled_model.continuous_deriv_offset);
    for (std::size_t i = 0; i < code_.size(); ++i) compiled_model.byte_code(static_cast<int>(i) + 1) = code_[i];
    compiled_model.byte_code_length = static_cast<int>(code_.size());
  }

  int code_length() const { return static_cast<int>(code_.size()); }

 private:
  int index_of(double coefficient) {
    const double a = std::fabs(coefficient);
    for (std::size_t i = 0; i < distinct_.size(); ++i)
      if (distinct_[i] == a) return static_cast<int>(i) + 1;
    distinct_.push_back(a);
    return static_cast<int>(distinct_.size());
  }
  int signed_index(double coefficient) {
    const int i = index_of(coefficient);
    return coefficient < 0 ? static_cast<int>(distinct_.size()) + i : i;
  }

  static void set_tables(const std::vector<int>& per_sub, Array1<int, kMaxSegments>& of,
                         Array1<int, kMaxSubmatrices>& first, Array1<int, kMaxSubmatrices>& last) {
    int g = 0;
    for (std::size_t s = 0; s < per_sub.size(); ++s) {
      first(static_cast<int>(s) + 1) = g + 1;
      for (int j = 0; j < per_sub[s]; ++j) of(++g) = static_cast<int>(s) + 1;
      last(static_cast<int>(s) + 1) = g;
    }
  }

  // The terms of the given rows (compiled lines from first_line on), then the derivative lists.
  void emit_part(const std::vector<int>& rows, int first_line, Array1<int, kDerivativeOffsetSlots>& offsets) {
    struct Entry {
      int line, segment, exponent, index;
    };
    std::vector<std::vector<Entry>> lists(static_cast<std::size_t>(kMaxSlots) + 1);
    int line = first_line;
    for (int r : rows) {
      int g = 0;
      for (const auto& sub : spec_.rows[static_cast<std::size_t>(r)].terms) {
        for (const auto& seg : sub) {
          ++g;
          for (const Term& t : seg) {
            const int idx = signed_index(t.coefficient);
            code_.push_back(static_cast<std::uint8_t>(t.slot));
            code_.push_back(static_cast<std::uint8_t>(t.exponent));
            code_.push_back(static_cast<std::uint8_t>(idx));
            if (t.exponent != 0) lists[static_cast<std::size_t>(t.slot)].push_back({line, g, t.exponent, idx});
          }
          code_.push_back(0);
        }
      }
      ++line;
    }
    const int line_bytes = kDerivativeEntryBytes - 3;
    for (int slot = spec_.background + 1; slot <= spec_.n && slot <= kDerivativeOffsetSlots; ++slot) {
      const auto& list = lists[static_cast<std::size_t>(slot)];
      if (list.empty()) continue;
      offsets(slot) = static_cast<int>(code_.size()) + 1;
      for (const Entry& e : list) {
        for (int byte = line_bytes - 1; byte >= 0; --byte)
          code_.push_back(static_cast<std::uint8_t>((e.line >> (8 * byte)) & 0xFF));
        code_.push_back(static_cast<std::uint8_t>(e.segment));
        code_.push_back(static_cast<std::uint8_t>(e.exponent));
        code_.push_back(static_cast<std::uint8_t>(e.index));
      }
      for (int byte = 0; byte < line_bytes; ++byte) code_.push_back(0);
    }
  }

  ModelSpec spec_;
  std::vector<double> distinct_;
  std::vector<std::uint8_t> code_;
};

}  // namespace pelmar::results_testing
