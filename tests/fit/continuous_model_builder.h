// Builds a compiled model with discrete and continuous lines by hand for the model tests, laid out
// as the model compilation lays it out: the discrete-line terms and derivative lists, then the
// continuous-line terms (width, intensity, position, distribution width) and their derivative
// lists, the segment tables of both kinds, the distinct coefficients with their negatives.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/compiled_model.h"
#include "common/parameter_table.h"
#include "compiled_model_builder.h"

namespace pelmar::fit_testing {

struct MixedModelLayout {
  std::array<int, 3> discrete_segments = {1, 1, 1};
  std::vector<DiscreteLine> discrete;        // segments of width, intensity, position
  std::array<int, 4> continuous_segments = {1, 1, 1, 1};
  std::vector<DiscreteLine> continuous;      // segments of width, intensity, position, distribution
};

// Fills compiled_model; a slot gets a derivative list when its error estimate in spectrum 1 is
// not 0 (terms of exponent 0 never enter one).  Compiled line numbers: the discrete lines first.
inline void build_mixed_model(const MixedModelLayout& layout, int model_class) {
  CompiledModel& cm = compiled_model;
  cm = CompiledModel{};
  std::vector<double> distinct = {1.0};
  for (const auto* lines : {&layout.discrete, &layout.continuous}) {
    for (const DiscreteLine& line : *lines) {
      for (const Segment& segment : line) {
        for (const Term& t : segment) {
          const double a = std::fabs(t.coefficient);
          if (a != 0.0 && std::find(distinct.begin(), distinct.end(), a) == distinct.end()) distinct.push_back(a);
        }
      }
    }
  }
  const int b = static_cast<int>(distinct.size());
  auto index_of = [&](double c) {
    const int k = static_cast<int>(std::find(distinct.begin(), distinct.end(), std::fabs(c)) - distinct.begin()) + 1;
    return c < 0.0 ? b + k : k;
  };
  int position = 1;

  const int nd = static_cast<int>(layout.discrete.size());
  const int nc = static_cast<int>(layout.continuous.size());
  emit_line_terms(layout.discrete, 1, index_of, position, cm.discrete_deriv_offset);
  cm.continuous_code_start = position;
  emit_line_terms(layout.continuous, nd + 1, index_of, position, cm.continuous_deriv_offset);

  int g = 0;
  for (int s = 1; s <= 3; ++s) {
    cm.submatrix_first_segment(s) = g + 1;
    for (int i = 0; i < layout.discrete_segments[static_cast<std::size_t>(s - 1)]; ++i) cm.segment_submatrix(++g) = s;
    cm.submatrix_last_segment(s) = g;
  }
  g = 0;
  for (int s = 1; s <= 4; ++s) {
    cm.continuous_first_segment(s) = g + 1;
    for (int i = 0; i < layout.continuous_segments[static_cast<std::size_t>(s - 1)]; ++i) {
      cm.continuous_segment_submatrix(++g) = s;
    }
    cm.continuous_last_segment(s) = g;
  }
  cm.discrete_line_count = nd;
  cm.discrete_submatrix_count = 3;
  cm.continuous_submatrix_count = 4;
  cm.first_continuous_line = nd + 1;
  cm.line_count = nd + nc;
  cm.byte_code_length = position - 1;
  cm.model_class = model_class;
  for (int i = 1; i <= b; ++i) {
    cm.coefficient(i) = static_cast<float>(distinct[static_cast<std::size_t>(i - 1)]);
    cm.coefficient(b + i) = -static_cast<float>(distinct[static_cast<std::size_t>(i - 1)]);
  }
  for (int line = 1; line <= nd + nc; ++line) {
    for (int seg = 1; seg <= kMaxSegments; ++seg) cm.segment_value(line, seg) = 1.0f;
  }
}

}  // namespace pelmar::fit_testing
