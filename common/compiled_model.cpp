// The single instance of the compiled model and the coding of its derivative-list entries.
#include "common/compiled_model.h"

namespace pelmar {

CompiledModel compiled_model;

bool read_derivative_entry(const ModelByteCode& code, int end, int& position, DerivativeEntry& entry) {
  const int last = end < kByteCodeCapacity ? end : kByteCodeCapacity;
  if (position < 1 || position + kDerivativeEndBytes - 1 > last) return false;
  const int line = code(position) | (code(position + 1) << 8);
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
  model.discrete_line_count = 0;
  model.discrete_deriv_offset.fill(0);
  model.segment_submatrix.fill(0);
  model.submatrix_first_segment.fill(0);
  model.submatrix_last_segment.fill(0);
  model.discrete_submatrix_count = 3;
  model.coefficient.fill(0.0f);
  model.byte_code.fill(0);
  model.line_records.fill(LineRecord{});
  model.segment_value.fill(1.0f);
  model.line_derivative.fill(0.0f);
  model.line_derivative_im.fill(0.0f);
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

}  // namespace pelmar
