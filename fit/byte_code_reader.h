// Reading the model byte code: a bounded byte reader and the pieces every interpreter of the
// segment and derivative lists shares (coefficients, parameter values, integer powers).
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/compiled_model.h"
#include "fit/line_request.h"

namespace pelmar {

// Reads bytes from a position up to the end of the byte code in use; past it every byte reads as
// 0 (which ends any list) and the reader is exhausted.
class ByteCodeReader {
 public:
  ByteCodeReader(const ModelByteCode& code, int position, int end)
      : code_(&code), position_(position), end_(end) {}
  int next() {
    if (position_ < 1 || position_ > end_) {
      exhausted_ = true;
      return 0;
    }
    return (*code_)(position_++);
  }
  int position() const { return position_; }
  bool exhausted() const { return exhausted_; }

 private:
  const ModelByteCode* code_;
  int position_;
  int end_;
  bool exhausted_ = false;
};

// The last byte of the byte code in use.
inline int byte_code_end(const CompiledModel& cm) {
  return std::clamp(cm.byte_code_length, 0, kByteCodeCapacity);
}

// p^e for an exponent 0..255; a result beyond the single-precision range is held at its limit.
inline double integer_power(double p, int e) {
  if (e == 0) return 1.0;
  const double a = std::fabs(p);
  if (a > 1.0 && e * std::log(a) > std::log(static_cast<double>(FLT_MAX)))
    return (p < 0.0 && e % 2 == 1) ? -FLT_MAX : FLT_MAX;
  return std::pow(p, e);
}

// Coefficient and parameter values by index; an index outside the tables reads as 0.
inline double coefficient_of(const CompiledModel& cm, int index) {
  return index >= 1 && index <= kMaxCoefficients ? cm.coefficient(index) : 0.0;
}
inline double parameter_of(const ParameterValues& params, int slot) {
  return slot >= 1 && slot <= kMaxSlots ? params(slot) : 0.0;
}

// Sets the segment values first..last of line l from the reader's lists: a segment's value is the
// sum of coefficient·parameter^exponent over its terms, or 1 when it has none.  `set` tells
// whether any segment had terms and `entry` is the product of those values.  False when the byte
// code ran out before the lists ended.
bool evaluate_segments(CompiledModel& cm, ByteCodeReader& reader, const ParameterValues& params,
                       int l, int first, int last, bool& set, double& entry);

}  // namespace pelmar
