// Builds the discrete-line part of a compiled model by hand for the model tests, laid out as the
// model compilation lays it out: the line terms, the derivative lists of the free parameters, the
// segment tables, the distinct coefficients with their negatives, cleared line records.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/compiled_model.h"
#include "common/parameter_table.h"

namespace pelmar::fit_testing {

// coefficient·P(slot)^exponent
struct Term {
  int slot;
  int exponent;
  double coefficient;
};
using Segment = std::vector<Term>;
// A line: its segments in their numbering order (all width segments, then intensity, position).
using DiscreteLine = std::vector<Segment>;

struct DiscreteModelLayout {
  std::array<int, 3> segments = {1, 1, 1};   // segments of the width, intensity, position submatrix
  std::vector<DiscreteLine> lines;
};

// Writes the terms of lines numbered from first_line at position, each segment's terms ended by
// 0, then the derivative list of every slot that has one; offsets(slot) gets the list's start.
template <typename IndexOf>
void emit_line_terms(const std::vector<DiscreteLine>& lines, int first_line, const IndexOf& index_of,
                     int& position, Array1<int, kDerivativeOffsetSlots>& offsets) {
  CompiledModel& cm = compiled_model;
  auto emit = [&](int byte) { cm.byte_code(position++) = static_cast<std::uint8_t>(byte); };
  struct Entry { int line, segment, exponent, index; };
  std::vector<std::vector<Entry>> lists(kDerivativeOffsetSlots + 1);
  int l = first_line - 1;
  for (const DiscreteLine& line : lines) {
    ++l;
    int g = 0;
    for (const Segment& segment : line) {
      ++g;
      for (const Term& t : segment) {
        if (t.coefficient == 0.0) continue;
        emit(t.slot);
        emit(t.exponent);
        emit(index_of(t.coefficient));
        if (t.exponent != 0 && parameter_table.errors(t.slot, 1) != 0.0f && t.slot <= kDerivativeOffsetSlots) {
          lists[static_cast<std::size_t>(t.slot)].push_back({l, g, t.exponent, index_of(t.coefficient)});
        }
      }
      emit(0);
    }
  }
  for (int slot = 1; slot <= kDerivativeOffsetSlots; ++slot) {
    const auto& list = lists[static_cast<std::size_t>(slot)];
    if (list.empty()) continue;
    offsets(slot) = position;
    for (const Entry& e : list) write_derivative_entry(cm.byte_code, position, {e.line, e.segment, e.exponent, e.index});
    write_derivative_list_end(cm.byte_code, position);
  }
}

// Fills compiled_model; a slot gets a derivative list when its error estimate in spectrum 1 is
// not 0 (terms of exponent 0 never enter one).
inline void build_discrete_model(const DiscreteModelLayout& layout, int model_class) {
  CompiledModel& cm = compiled_model;
  cm = CompiledModel{};
  std::vector<double> distinct = {1.0};
  for (const DiscreteLine& line : layout.lines) {
    for (const Segment& segment : line) {
      for (const Term& t : segment) {
        const double a = std::fabs(t.coefficient);
        if (a != 0.0 && std::find(distinct.begin(), distinct.end(), a) == distinct.end()) distinct.push_back(a);
      }
    }
  }
  const int b = static_cast<int>(distinct.size());
  auto index_of = [&](double c) {
    const int k = static_cast<int>(std::find(distinct.begin(), distinct.end(), std::fabs(c)) - distinct.begin()) + 1;
    return c < 0.0 ? b + k : k;
  };
  int position = 1;
  emit_line_terms(layout.lines, 1, index_of, position, cm.discrete_deriv_offset);
  int g = 0;
  for (int s = 1; s <= 3; ++s) {
    cm.submatrix_first_segment(s) = g + 1;
    for (int i = 0; i < layout.segments[static_cast<std::size_t>(s - 1)]; ++i) cm.segment_submatrix(++g) = s;
    cm.submatrix_last_segment(s) = g;
  }
  const int lines = static_cast<int>(layout.lines.size());
  cm.discrete_line_count = lines;
  cm.discrete_submatrix_count = 3;
  cm.line_count = lines;
  cm.first_continuous_line = lines + 1;
  cm.continuous_code_start = position;
  cm.byte_code_length = position - 1;
  cm.model_class = model_class;
  for (int i = 1; i <= b; ++i) {
    cm.coefficient(i) = static_cast<float>(distinct[static_cast<std::size_t>(i - 1)]);
    cm.coefficient(b + i) = -static_cast<float>(distinct[static_cast<std::size_t>(i - 1)]);
  }
  for (int line = 1; line <= lines; ++line) {
    for (int seg = 1; seg <= kMaxSegments; ++seg) cm.segment_value(line, seg) = 1.0f;
  }
}

}  // namespace pelmar::fit_testing
