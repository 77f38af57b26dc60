/*
 * Compiles a coefficient matrix into the model's byte code, with the rows split into discrete
 * lines and continuous lines (a nonzero coefficient in the submatrix visited fourth). One Builder
 * writes both parts into one byte array, discrete first, the continuous part continuing at the
 * same position. Each part gets a three-byte term (slot, exponent, coefficient index) per nonzero
 * coefficient and a 0 byte after each segment. Per-slot derivative lists follow, and their start
 * positions go into the part's offset table. fill_coefficients supplies the table the term indices
 * point into.
 */
#include "model/byte_code.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pelmar {
namespace {

// Every term gives at most one derivative entry, so the entries of one part fit here.
constexpr int kMaxEntries = kByteCodeCapacity / kTermBytes + 1;

// A derivative entry kept with its slot until all terms of the part are written, so that
// emit_lists can group the entries by slot.
struct PendingEntry {
  int slot = 0;
  DerivativeEntry entry;
};

// The matrix as runs of columns: segment g (in sorted order) holds the columns
// segment_first(g) .. segment_first(g) + columns_per_segment(g) - 1; submatrix m the segments
// submatrix_first(m) .. + segments_per_submatrix(m) - 1.
struct MatrixRuns {
  std::array<int, kMaxSegments + 2> segment_first{};
  std::array<int, kMaxSubmatrices + 2> submatrix_first{};
  // The matrix submatrix visited as submatrix s (1..4), 0 when the matrix has none.
  std::array<int, kMaxSubmatrices + 1> visited{};
};

// Columns are numbered from 1 in segment order, so segments of 2, 3 and 1 columns start at columns
// 1, 3 and 6. A submatrix's visit number is the place in SUBMATRIX_ORDER of the first letter of
// its first column's name. When two submatrices share a letter, the later one takes the visit.
MatrixRuns matrix_runs(const MatrixModel& m) {
  MatrixRuns r;
  int column = 1;
  const int segments = std::clamp(m.segment_count, 0, kMaxSegments);
  for (int g = 1; g <= segments; ++g) {
    r.segment_first[static_cast<std::size_t>(g)] = column;
    column += m.columns_per_segment(g);
  }
  int segment = 1;
  const int submatrices = std::clamp(m.submatrix_count, 0, kMaxSubmatrices);
  for (int s = 1; s <= submatrices; ++s) {
    r.submatrix_first[static_cast<std::size_t>(s)] = segment;
    const int first_column = r.segment_first[static_cast<std::size_t>(segment)];
    const char letter = first_column >= 1 && first_column <= m.column_count ? m.column_names(first_column)[0] : ' ';
    for (int v = 1; v <= kMaxSubmatrices; ++v) {
      if (SUBMATRIX_ORDER[v - 1] == letter) r.visited[static_cast<std::size_t>(v)] = s;
    }
    segment += m.segments_per_submatrix(s);
  }
  return r;
}

// position_ carries over from the discrete to the continuous part, while the pending entries start
// afresh with each part; last_slot_ is kept within the offset table.
class Builder {
 public:
  Builder(const MatrixModel& m, int background_param_count, std::span<const float> errors,
          int first_component_slot, int last_free_slot, CompiledModel& model)
      : m_(m), runs_(matrix_runs(m)), bpc_(background_param_count), errors_(errors),
        first_slot_(first_component_slot),
        last_slot_(std::min(last_free_slot, kDerivativeOffsetSlots)), cm_(model) {}

  // Writes the terms of the lines (rows) of one part, each visiting submatrices 1..visits, then
  // the derivative lists into `offsets`.  False on overflow.
  bool emit_part(std::span<const int> rows, int first_line, int visits,
                 Array1<int, kDerivativeOffsetSlots>& offsets, int& zero_rows);
  int position() const { return position_; }

 private:
  bool emit_terms(int row, int line, int visits, int& zero_rows);
  bool emit_lists(Array1<int, kDerivativeOffsetSlots>& offsets);
  // A slot is free when it has an error estimate that is not 0; a slot past the estimates counts
  // as fixed.
  bool free_slot(int slot) const {
    return slot >= 1 && static_cast<std::size_t>(slot) <= errors_.size() &&
           errors_[static_cast<std::size_t>(slot - 1)] != 0.0f;
  }

  const MatrixModel& m_;
  MatrixRuns runs_;
  int bpc_;
  std::span<const float> errors_;
  int first_slot_;
  int last_slot_;
  CompiledModel& cm_;
  int position_ = 1;
  int entry_count_ = 0;
};

std::array<PendingEntry, kMaxEntries> pending;

bool Builder::emit_part(std::span<const int> rows, int first_line, int visits,
                        Array1<int, kDerivativeOffsetSlots>& offsets, int& zero_rows) {
  entry_count_ = 0;
  int line = first_line;
  for (const int row : rows) {
    if (!emit_terms(row, line, visits, zero_rows)) return false;
    // Lines are numbered consecutively from first_line, matching row_to_line: the continuous part
    // starts at nd + 1.
    ++line;
  }
  return emit_lists(offsets);
}

// line_segment numbers the segments of this line through all its visits and goes into each
// derivative entry. A visit to a missing submatrix writes nothing, not even a segment end, and
// counts as a zero row. So does a visit whose segments hold only zero coefficients.
bool Builder::emit_terms(int row, int line, int visits, int& zero_rows) {
  const int b = m_.distinct_count;
  int line_segment = 0;
  for (int s = 1; s <= visits; ++s) {
    const int sub = runs_.visited[static_cast<std::size_t>(s)];
    bool any = false;
    if (sub == 0) {
      ++zero_rows;
      continue;
    }
    const int first_segment = runs_.submatrix_first[static_cast<std::size_t>(sub)];
    for (int g = first_segment; g < first_segment + m_.segments_per_submatrix(sub); ++g) {
      ++line_segment;
      const int first_column = runs_.segment_first[static_cast<std::size_t>(g)];
      for (int j = first_column; j < first_column + m_.columns_per_segment(g); ++j) {
        const int value = m_.coefficient_matrix(row, j);
        if (value == 0) continue;
        // All kTermBytes bytes of the term must fit before any is written.
        if (position_ + kTermBytes - 1 > kByteCodeCapacity) return false;
        const int code = m_.column_code(j);
        // The component parameter slots follow the background parameters.
        const int slot = column_actual(code) + bpc_;
        const int exponent = column_exponent(code);
        // Negative values point into the second half of the coefficient table: with b = 5, value 2
        // gives index 2 and value -2 gives 7, where fill_coefficients stores the negative of
        // distinct value 2.
        const int index = value > 0 ? value : b - value;
        cm_.byte_code(position_) = static_cast<std::uint8_t>(slot);
        cm_.byte_code(position_ + 1) = static_cast<std::uint8_t>(exponent);
        cm_.byte_code(position_ + 2) = static_cast<std::uint8_t>(index);
        position_ += kTermBytes;
        any = true;
        // Only a term with a nonzero exponent on a free slot gets a derivative entry, and only
        // while the pending buffer has room.
        if (exponent != 0 && free_slot(slot) && entry_count_ < kMaxEntries) {
          pending[static_cast<std::size_t>(entry_count_++)] = {slot, {line, line_segment, exponent, index}};
        }
      }
      if (position_ > kByteCodeCapacity) return false;
      cm_.byte_code(position_++) = 0;
    }
    if (!any) ++zero_rows;
  }
  return true;
}

// Counts the entries per slot, then for each slot from first_slot_ to last_slot_ that has any,
// stores the list's start in offsets and writes its entries in term order followed by the list
// end. Slots without entries keep their offsets.
bool Builder::emit_lists(Array1<int, kDerivativeOffsetSlots>& offsets) {
  std::array<int, kMaxSlots + 1> count{};
  for (int e = 0; e < entry_count_; ++e) {
    const int slot = pending[static_cast<std::size_t>(e)].slot;
    if (slot >= 1 && slot <= kMaxSlots) ++count[static_cast<std::size_t>(slot)];
  }
  for (int slot = std::max(first_slot_, 1); slot <= last_slot_; ++slot) {
    const int n = count[static_cast<std::size_t>(slot)];
    if (n == 0) continue;
    // The whole list, its n entries and its end mark, must fit before anything is written.
    if (position_ + n * kDerivativeEntryBytes + kDerivativeEndBytes - 1 > kByteCodeCapacity) return false;
    offsets(slot) = position_;
    for (int e = 0; e < entry_count_; ++e) {
      const PendingEntry& p = pending[static_cast<std::size_t>(e)];
      if (p.slot == slot) write_derivative_entry(cm_.byte_code, position_, p.entry);
    }
    write_derivative_list_end(cm_.byte_code, position_);
  }
  return true;
}

// Segment tables of one part: segments numbered through the visited submatrices 1..visits.
void fill_segment_tables(const MatrixModel& m, const MatrixRuns& runs, int visits,
                         Array1<int, kMaxSegments>& segment_submatrix,
                         Array1<int, kMaxSubmatrices>& first, Array1<int, kMaxSubmatrices>& last) {
  int g = 0;
  for (int s = 1; s <= visits; ++s) {
    const int sub = runs.visited[static_cast<std::size_t>(s)];
    first(s) = g + 1;
    const int segments = sub == 0 ? 0 : m.segments_per_submatrix(sub);
    // Segments are numbered through the visits of the part, and a missing submatrix leaves first
    // one past last: visits with 2, 0 and 3 segments give first/last 1/2, 3/2 and 3/5.
    for (int i = 0; i < segments && g < kMaxSegments; ++i) segment_submatrix(++g) = s;
    last(s) = g;
  }
}

}  // namespace

ByteCodeResult build_model_byte_code(const MatrixModel& matrix, int background_param_count,
                                     int transmission_mode, std::span<const float> error_estimates,
                                     int first_component_slot, int last_free_slot,
                                     CompiledModel& model) {
  ByteCodeResult result;
  const MatrixRuns runs = matrix_runs(matrix);
  const int lines = std::clamp(matrix.line_count, 0, kMaxLines);

  // Line classification: a row with an entry in a distribution column is a C line.
  const int distribution = runs.visited[4];
  std::array<int, kMaxLines> discrete{};
  std::array<int, kMaxLines> continuous{};
  int nd = 0;
  int nc = 0;
  for (int row = 1; row <= lines; ++row) {
    bool in_distribution = false;
    if (distribution != 0) {
      const int first_segment = runs.submatrix_first[static_cast<std::size_t>(distribution)];
      const int first_column = runs.segment_first[static_cast<std::size_t>(first_segment)];
      int columns = 0;
      for (int g = first_segment; g < first_segment + matrix.segments_per_submatrix(distribution); ++g) {
        columns += matrix.columns_per_segment(g);
      }
      for (int j = first_column; j < first_column + columns && !in_distribution; ++j) {
        in_distribution = matrix.coefficient_matrix(row, j) != 0;
      }
    }
    if (in_distribution) {
      continuous[static_cast<std::size_t>(nc++)] = row;
    } else {
      discrete[static_cast<std::size_t>(nd++)] = row;
    }
  }
  for (int i = 1; i <= nd; ++i) {
    const int row = discrete[static_cast<std::size_t>(i - 1)];
    model.discrete_line_list(i) = row;
    model.row_to_line(row) = i;
  }
  for (int i = 1; i <= nc; ++i) {
    const int row = continuous[static_cast<std::size_t>(i - 1)];
    model.continuous_line_list(i) = row;
    model.row_to_line(row) = nd + i;
  }
  result.no_continuous_lines = distribution != 0 && nc == 0;

  // The class starts at 3 - 2|tm| and grows when a part has no lines. With tm 0 it is 3, or 4
  // without D lines, 5 without C lines and 6 without either; with |tm| 1 it is 1, 1, 2 and 2.
  const int tm = transmission_mode < 0 ? -transmission_mode : transmission_mode;
  model.model_class = 3 - 2 * tm;
  model.discrete_submatrix_count = kDiscreteSubmatrices;
  model.continuous_submatrix_count = kContinuousSubmatrices;

  Builder builder(matrix, background_param_count, error_estimates, first_component_slot, last_free_slot, model);
  // A byte code that does not fit is taken back, so that the byte code beyond its length (0)
  // stays cleared.
  const auto overflow = [&] {
    // Clears the first position() - 1 bytes of the byte code storage and returns the result marked
    // as overflow.
    const int written = std::clamp(builder.position() - 1, 0, kByteCodeCapacity);
    std::fill_n(model.byte_code.data.begin(), written, std::uint8_t{0});
    result.overflow = true;
    return result;
  };
  if (!builder.emit_part(std::span<const int>(discrete.data(), static_cast<std::size_t>(nd)), 1,
                         kDiscreteSubmatrices, model.discrete_deriv_offset, result.zero_rows)) {
    return overflow();
  }
  // Taken before the continuous part, so that continuous_code_start points just after the discrete
  // code.
  const int discrete_length = builder.position() - 1;
  if (nd > 0) {
    fill_segment_tables(matrix, runs, kDiscreteSubmatrices, model.segment_submatrix,
                        model.submatrix_first_segment, model.submatrix_last_segment);
  } else {
    model.model_class += 1 - tm;
  }

  if (!builder.emit_part(std::span<const int>(continuous.data(), static_cast<std::size_t>(nc)), nd + 1,
                         kContinuousSubmatrices, model.continuous_deriv_offset, result.zero_rows)) {
    return overflow();
  }
  if (nc > 0) {
    fill_segment_tables(matrix, runs, kContinuousSubmatrices, model.continuous_segment_submatrix,
                        model.continuous_first_segment, model.continuous_last_segment);
  } else {
    model.model_class += 2 - tm;
  }

  model.discrete_line_count = nd;
  model.continuous_code_start = discrete_length + 1;
  model.first_continuous_line = nd + 1;
  model.line_count = nd + nc;
  model.byte_code_length = builder.position() - 1;
  // Every compiled line starts with its entries from width to distribution width at 0 and every
  // segment value at 1.
  for (int line = 1; line <= model.line_count; ++line) {
    for (int e = kEntryWidth; e <= kEntryDistributionWidth; ++e) model.line_records(line)(e) = 0.0f;
    for (int g = 1; g <= kMaxSegments; ++g) model.segment_value(line, g) = 1.0f;
  }
  return result;
}

void fill_coefficients(const MatrixModel& matrix, CompiledModel& model) {
  // b is held within the coefficient capacity; positions b + 1 to 2b hold the negatives that
  // negative matrix values index.
  const int b = std::clamp(matrix.distinct_count, 0, kMaxDistinctCoefficients);
  for (int i = 1; i <= b; ++i) {
    model.coefficient(i) = matrix.distinct_coefficients(i);
    model.coefficient(b + i) = -matrix.distinct_coefficients(i);
  }
}

}  // namespace pelmar
