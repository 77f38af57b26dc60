// The matrix generator: reads the kind declaration and the column specifications of the standard
// matrix file (and of a supplementary specification file) and builds the coefficient matrix that
// says with which coefficient each component parameter enters each line of the model.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/compiled_model.h"
#include "common/fixed_array.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/text_field.h"

namespace pelmar {

inline constexpr int kMaxMatrixLines = 999;  // NL
inline constexpr int kMaxMatrixColumns = 999;
inline constexpr int kMaxLinesPerComponent = 35;
inline constexpr int kMaxDistinctCoefficients = 27;
inline constexpr int kKindLettersLength = 52;  // name list of one-letter entries: ",S,D,L..."

// Units on which the model compiler opens the two files the generator reads.
inline constexpr int kStandardMatrixUnit = 90;
inline constexpr int kSupplementaryUnit = 91;

// column_code = actual parameter x 1,000,000 + exponent x 1000 + own number.
inline int column_code_of(int actual, int exponent, int own) {
  return actual * 1000000 + exponent * 1000 + own;
}
inline int column_actual(int code) {
  return code / 1000000;
}
inline int column_exponent(int code) {
  return (code / 1000) % 1000;
}
inline int column_own(int code) {
  return code % 1000;
}

// The result of compile_model_spec.  Columns are held in sorted order (the order of the
// submatrices and segments); column_code keeps each column's number in parameter-file order.
// The record starts all zero: the generator blank-fills the kind letters and names each column
// it makes, and nothing reads a column beyond column_count.
struct MatrixModel {
  int component_kind_count = 0;
  Array1<int, kMaxComponentKinds> component_counts;  // components of each kind
  Array1<int, kMaxComponentKinds> lines_per_kind;
  // Character 2k is the letter of kind k.
  BlankText<kKindLettersLength> kind_letters = unfilled_text<BlankText<kKindLettersLength>>();
  int line_count = 0;                          // NL
  int column_count = 0;
  Array1<ParameterName, kMaxMatrixColumns> column_names =
      unfilled_texts<Array1<ParameterName, kMaxMatrixColumns>>();
  Array1<int, kMaxMatrixColumns> column_code;
  Array1<int, kMaxMatrixColumns> column_kind;  // from the name check
  Array1<int, kMaxMatrixColumns> column_component;
  Array1<int, kMaxMatrixColumns> column_line;
  // (line, column): 0 no entry, +k the k-th distinct value, -k its negative.
  Array2<std::int8_t, kMaxMatrixLines, kMaxMatrixColumns> coefficient_matrix;
  int segment_count = 0;
  Array1<int, kMaxSegments> columns_per_segment;
  int submatrix_count = 0;
  Array1<int, kMaxSubmatrices> segments_per_submatrix;
  int distinct_count = 0;
  Array1<float, kMaxDistinctCoefficients> distinct_coefficients;

  // The first matrix line of kind k (1..component_kind_count + 1; the last is NL + 1).
  int kind_first_line(int k) const;
  // The kind declared with this letter, 0 when none.
  int kind_of_letter(char letter) const;
  // The signed coefficient value of an entry (0 for none).
  float coefficient(int line, int column) const;
};

extern MatrixModel matrix_model;

// Compiles the kind declaration and the column specifications over the component parameters
// `names` (in parameter-file order; the first is slot background_param_count + 1).  Reads the
// standard matrix file from kStandardMatrixUnit and, when supplementary_open, the supplementary
// file from kSupplementaryUnit, through the scanner; diagnostics 45-59 go to the scanner's listing
// and counters.  When the matrix becomes complete it also cuts back the determining columns and
// builds the relation tables.  Result 1 when the matrix is complete, else 0.
int compile_model_spec(const ComponentCounts& counts, std::span<const ParameterName> names,
                       int background_param_count, bool supplementary_open, MatrixModel& matrix);

// Opens the supplementary specification file named by the model specification (the text before
// "/"; trailing blanks and NULs are not part of the name) for reading only, on kSupplementaryUnit.
// A name that does not open gives diagnostic 30 in the listing.  Result 0, or -1.
int open_supplementary_file(std::string_view name);

}  // namespace pelmar
