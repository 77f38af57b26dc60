/*
 * Reads one line's segment lists from the byte code, stores each segment's value in the compiled
 * model, and multiplies the values of the segments that have terms into `entry`.
 */
#include "fit/byte_code_reader.h"

#include "fit/single_precision.h"

namespace pelmar {

bool evaluate_segments(CompiledModel& cm, ByteCodeReader& reader, const ParameterValues& params,
                       int l, int first, int last, bool& set, double& entry) {
  set = false;
  entry = 0.0;
  for (int g = first; g <= last; ++g) {
    double sum = 0.0;
    bool any = false;
    // Each term is three bytes (slot, exponent, coefficient index); a zero slot ends the segment's
    // list.
    for (int slot = reader.next(); slot != 0; slot = reader.next()) {
      const int exponent = reader.next();
      const int index = reader.next();
      any = true;
      sum += coefficient_of(cm, index) * integer_power(parameter_of(params, slot), exponent);
    }
    // A read past the end also returns 0, so a list cut short by the end would look complete
    // without this check.
    if (reader.exhausted()) return false;
    // A segment without terms is stored as 1 but leaves `entry` and `set` untouched.
    if (!any) {
      cm.segment_value(l, g) = 1.0f;
      continue;
    }
    const float value = to_single(sum);
    cm.segment_value(l, g) = value;
    entry = set ? entry * value : value;
    set = true;
  }
  return true;
}

}  // namespace pelmar
