// The compiled form of the model: the discrete (D) and continuous (C) lines, the byte code that
// forms each line's width, intensity, position and distribution width from the parameters, the
// per-parameter derivative lists, and the line records the evaluation rebuilds from the byte code.
#pragma once

#include <cstdint>

#include "common/capacities.h"
#include "common/fixed_array.h"

namespace pelmar {

inline constexpr int kMaxLines = 999;               // lines of the coefficient matrix
inline constexpr int kMaxSegments = 20;             // segments of all visited submatrices
inline constexpr int kMaxSubmatrices = 4;           // distribution, intensity, position, width
inline constexpr int kMaxCoefficients = 54;         // 27 distinct values and their negatives
inline constexpr int kByteCodeCapacity = 128000;
inline constexpr int kDerivativeOffsetSlots = kMaxModelParameters;   // slots with a derivative list
inline constexpr int kLineRecordEntries = 5;

// Entries of a line record, in the order the byte code visits the submatrices; derivative mode m
// of the line-shape routines is the derivative by entry m.
inline constexpr int kEntryWidth = 1;              // full width at half maximum
inline constexpr int kEntryIntensity = 2;          // peak height
inline constexpr int kEntryPosition = 3;
inline constexpr int kEntryDistributionWidth = 4;
inline constexpr int kEntryWidthCorrection = 5;    // SCORR coefficient

// Bytes of one term of a segment list (parameter slot, exponent, coefficient index); a zero
// byte ends a segment list.
inline constexpr int kTermBytes = 3;

// A derivative-list entry: the compiled line number in two bytes (low byte first, so every line
// 1..999 is addressed), then the segment number within the line, the exponent and the coefficient
// index.  A line number 0 (two zero bytes) ends the list.
inline constexpr int kDerivativeEntryBytes = 5;
inline constexpr int kDerivativeEndBytes = 2;

using LineRecord = Array1<float, kLineRecordEntries>;
using ModelByteCode = Array1<std::uint8_t, kByteCodeCapacity>;

struct CompiledModel {
  int discrete_line_count = 0;                                   // ND
  Array1<int, kDerivativeOffsetSlots> discrete_deriv_offset;     // 0 = no list
  Array1<int, kMaxSegments> segment_submatrix;                   // per D-line segment
  Array1<int, kMaxSubmatrices> submatrix_first_segment;
  Array1<int, kMaxSubmatrices> submatrix_last_segment;
  int discrete_submatrix_count = 3;
  Array1<float, kMaxCoefficients> coefficient;                   // values b+1..2b are negated 1..b
  ModelByteCode byte_code;                                       // positions 1..128,000
  Array1<LineRecord, kMaxLines> line_records;                    // per compiled line
  Array2<float, kMaxLines, kMaxSegments> segment_value;          // (line, segment)
  Array2<float, kMaxLines, kLineRecordEntries> line_derivative;     // (line, entry)
  Array2<float, kMaxLines, kLineRecordEntries> line_derivative_im;  // (line, entry), C lines
  int continuous_code_start = 1;                                 // D part length + 1
  int first_continuous_line = 1;                                 // ND + 1
  int line_count = 0;                                            // NL
  int continuous_submatrix_count = 4;
  Array1<int, kDerivativeOffsetSlots> continuous_deriv_offset;
  Array1<int, kMaxSegments> continuous_segment_submatrix;
  Array1<int, kMaxSubmatrices> continuous_first_segment;
  Array1<int, kMaxSubmatrices> continuous_last_segment;
  int model_class = 0;                                           // 1..5, 0 before a compilation
  int byte_code_length = 0;                                      // D part + C part
  Array1<int, kMaxLines> discrete_line_list;                     // matrix rows of the D lines
  Array1<int, kMaxLines> continuous_line_list;                   // matrix rows of the C lines
  Array1<int, kMaxLines> row_to_line;                            // compiled line of each row
};

// Model classes: which of the continuous lines, discrete lines and transmission integral occur.
inline constexpr int kClassContinuousDiscreteTransmission = 1;   // "S*TR(C+D) WITH TRANSMISSION"
inline constexpr int kClassDiscreteTransmission = 2;             // "S*TR(D) WITH TRANSMISSION"
inline constexpr int kClassContinuousDiscrete = 3;               // "C+D WITHOUT TRANSMISSION"
inline constexpr int kClassContinuous = 4;                       // "C WITHOUT TRANSMISSION"
inline constexpr int kClassDiscrete = 5;                         // "D WITHOUT TRANSMISSION"

extern CompiledModel compiled_model;

struct DerivativeEntry {
  int line = 0;                // compiled line number 1..999
  int segment = 0;             // segment number within the line
  int exponent = 0;
  int coefficient_index = 0;   // into `coefficient`
  friend bool operator==(const DerivativeEntry&, const DerivativeEntry&) = default;
};

// Reads the derivative-list entry at byte-code position `position` (1-based) and moves past it.
// Returns false at the end of the list (line number 0, position then past the end bytes) and when
// the entry would reach beyond position `end` (the byte code in use).
bool read_derivative_entry(const ModelByteCode& code, int end, int& position, DerivativeEntry& entry);

// Writes an entry, or the end of a list, at `position` and moves past it; the caller has checked
// that the bytes fit.
void write_derivative_entry(ModelByteCode& code, int& position, const DerivativeEntry& entry);
void write_derivative_list_end(ModelByteCode& code, int& position);

// Clears every field as a compilation starts: no lines, empty byte code, no derivative lists,
// empty segment tables and coefficients, cleared line records.
void clear_compiled_model(CompiledModel& model);

// Copies what an evaluation of the model reads: every count and table, the byte code in use and
// the line records, segment values and line derivatives of the compiled lines.  The rest of `to`
// keeps what it held.
void copy_compiled_model(const CompiledModel& from, CompiledModel& to);

}  // namespace pelmar
