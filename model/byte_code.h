// The builder of the compiled model: divides the lines of a complete coefficient matrix into
// discrete (D) and continuous (C) lines and writes the model byte code with the segment tables,
// the per-parameter derivative lists and the model class.
#pragma once

#include <span>

#include "common/compiled_model.h"
#include "model/matrix_generator.h"

namespace pelmar {

// The order in which a line visits the submatrices, so that visited submatrix s forms entry s of
// its line record: width, intensity, position, distribution width.
inline constexpr char kSubmatrixOrder[] = "SHPD";

inline constexpr int kDiscreteSubmatrices = 3;
inline constexpr int kContinuousSubmatrices = 4;

struct ByteCodeResult {
  bool overflow = false;             // the byte code would pass kByteCodeCapacity (diagnostic 41)
  bool no_continuous_lines = false;  // a distribution submatrix, yet no C line (diagnostic 40)
  int zero_rows = 0;                 // (line, visited submatrix) pairs without an entry (39)
};

// Builds `model` from `matrix` (3 submatrices H, P, S or 4 with D; the caller has checked the
// letters).  `error_estimates` holds the error estimates of the parameter slots 1.. (a slot past
// its end counts as fixed); a term enters the derivative list of its slot when the slot is free
// and the term's exponent is not 0.  Lists are written for the slots first_component_slot ..
// last_free_slot.  The model must have been cleared; the coefficients are filled separately by
// fill_coefficients.  After an overflow the model is partly built and must not be evaluated.
ByteCodeResult build_model_byte_code(const MatrixModel& matrix, int background_param_count,
                                     int transmission_mode, std::span<const float> error_estimates,
                                     int first_component_slot, int last_free_slot,
                                     CompiledModel& model);

// coefficient(i) = distinct value i, coefficient(b + i) = its negative, i = 1..b.
void fill_coefficients(const MatrixModel& matrix, CompiledModel& model);

}  // namespace pelmar
