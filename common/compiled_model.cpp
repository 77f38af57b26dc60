// The single instance of the compiled model and the coding of its derivative-list entries.
#include "common/compiled_model.h"

#include <algorithm>
#include <cstddef>

namespace pelmar {

constinit CompiledModel compiled_model;

bool read_derivative_entry(const ModelByteCode& code, int end, int& position, DerivativeEntry& entry) {
  const int last = end < kByteCodeCapacity ? end : kByteCodeCapacity;
  // Positions are 1-based, so 0 or a negative position is refused rather than read.
  if (position < 1 || position + kDerivativeEndBytes - 1 > last) return false;
  const int line = code(position) | (code(position + 1) << 8);
  // Only the end marker moves `position`: past its two bytes, to where the next list or the next
  // part of the byte code starts.
  if (line == 0) {
    position += kDerivativeEndBytes;
    return false;
  }
  if (position + kDerivativeEntryBytes - 1 > last) return false;
  entry.line = line;
  entry.segment = code(position + 2);
  entry.exponent = code(position + 3);
  entry.coefficient_index = code(position + 4);
  position += kDerivativeEntryBytes;
  return true;
}

// Each field is cut to its low 8 bits, so segment, exponent and coefficient index must stay within
// 0..255 to read back the same; nothing here checks the capacity.
void write_derivative_entry(ModelByteCode& code, int& position, const DerivativeEntry& entry) {
  code(position) = static_cast<std::uint8_t>(entry.line & 0xFF);
  code(position + 1) = static_cast<std::uint8_t>((entry.line >> 8) & 0xFF);
  code(position + 2) = static_cast<std::uint8_t>(entry.segment);
  code(position + 3) = static_cast<std::uint8_t>(entry.exponent);
  code(position + 4) = static_cast<std::uint8_t>(entry.coefficient_index);
  position += kDerivativeEntryBytes;
}

void write_derivative_list_end(ModelByteCode& code, int& position) {
  code(position) = 0;
  code(position + 1) = 0;
  position += kDerivativeEndBytes;
}

void clear_compiled_model(CompiledModel& model) {
  // Readers stop at the byte-code length and the line count, and a compilation writes the byte
  // code from position 1 on without gaps, so only the part the last compilation used can hold
  // anything but the cleared values.
  const auto code = static_cast<std::size_t>(std::clamp(model.byte_code_length, 0, kByteCodeCapacity));
  // Both counts are taken because a compilation stopped early may have set only the D count. The
  // clamp keeps a negative or oversized count from reaching past the arrays.
  const auto lines = static_cast<std::size_t>(
      std::clamp(std::max(model.line_count, model.discrete_line_count), 0, kMaxLines));
  model.discrete_line_count = 0;
  model.discrete_deriv_offset.fill(0);
  model.segment_submatrix.fill(0);
  model.submatrix_first_segment.fill(0);
  model.submatrix_last_segment.fill(0);
  // The counts go back to the values the struct starts with: 3 for D lines and 4 for C lines.
  model.discrete_submatrix_count = 3;
  model.coefficient.fill(0.0f);
  std::fill_n(model.byte_code.data.begin(), code, std::uint8_t{0});
  std::fill_n(model.line_records.data.begin(), lines, LineRecord{});
  // Segment values rest at 1.0, not 0. Each used line owns kMaxSegments consecutive elements, so
  // lines·kMaxSegments covers exactly the used rows.
  std::fill_n(model.segment_value.data.begin(), lines * kMaxSegments, 1.0f);
  std::fill_n(model.line_derivative.data.begin(), lines * kLineRecordEntries, 0.0f);
  std::fill_n(model.line_derivative_im.data.begin(), lines * kLineRecordEntries, 0.0f);
  // With no D part, the C byte code and the C lines both begin at 1.
  model.continuous_code_start = 1;
  model.first_continuous_line = 1;
  model.line_count = 0;
  model.continuous_submatrix_count = 4;
  model.continuous_deriv_offset.fill(0);
  model.continuous_segment_submatrix.fill(0);
  model.continuous_first_segment.fill(0);
  model.continuous_last_segment.fill(0);
  model.model_class = 0;
  model.byte_code_length = 0;
  model.discrete_line_list.fill(0);
  model.continuous_line_list.fill(0);
  model.row_to_line.fill(0);
}

namespace {

// The first `count` elements of an array in storage order.
template <typename Array>
void copy_prefix(const Array& from, Array& to, std::size_t count) {
  // The count is cut to the array size. For example, a byte-code length of 200,000 copies only
  // 128,000 bytes.
  const std::size_t n = std::min(count, from.data.size());
  std::copy(from.data.begin(), from.data.begin() + static_cast<std::ptrdiff_t>(n), to.data.begin());
}

}  // namespace

// Small tables are copied whole. The large arrays copy only their used prefix, so `to` past that
// prefix keeps stale values that readers never reach, since they stop at the copied counts.
void copy_compiled_model(const CompiledModel& from, CompiledModel& to) {
  to.discrete_line_count = from.discrete_line_count;
  to.discrete_deriv_offset = from.discrete_deriv_offset;
  to.segment_submatrix = from.segment_submatrix;
  to.submatrix_first_segment = from.submatrix_first_segment;
  to.submatrix_last_segment = from.submatrix_last_segment;
  to.discrete_submatrix_count = from.discrete_submatrix_count;
  to.coefficient = from.coefficient;
  to.continuous_code_start = from.continuous_code_start;
  to.first_continuous_line = from.first_continuous_line;
  to.line_count = from.line_count;
  to.continuous_submatrix_count = from.continuous_submatrix_count;
  to.continuous_deriv_offset = from.continuous_deriv_offset;
  to.continuous_segment_submatrix = from.continuous_segment_submatrix;
  to.continuous_first_segment = from.continuous_first_segment;
  to.continuous_last_segment = from.continuous_last_segment;
  to.model_class = from.model_class;
  to.byte_code_length = from.byte_code_length;
  to.discrete_line_list = from.discrete_line_list;
  to.continuous_line_list = from.continuous_line_list;
  to.row_to_line = from.row_to_line;
  // A negative length copies nothing; one above capacity is cut by copy_prefix.
  copy_prefix(from.byte_code, to.byte_code, static_cast<std::size_t>(std::max(from.byte_code_length, 0)));
  // Uses the same line count as clear_compiled_model, so the copy reaches every row a clear would
  // reset.
  const auto lines = static_cast<std::size_t>(std::clamp(std::max(from.line_count, from.discrete_line_count), 0, kMaxLines));
  copy_prefix(from.line_records, to.line_records, lines);
  copy_prefix(from.segment_value, to.segment_value, lines * kMaxSegments);
  copy_prefix(from.line_derivative, to.line_derivative, lines * kLineRecordEntries);
  copy_prefix(from.line_derivative_im, to.line_derivative_im, lines * kLineRecordEntries);
}

}  // namespace pelmar
