// Paged work storage: memory mode keeps element (row, col) at buffer position
// (row - 1) + (col - 1) R + 1; file mode keeps one block of rows_per_block rows of every column at
// positions (col - 1) rows_per_block + 1 on, and each block of each column as one record of the
// scratch file, record (col - 1) |block_count| + b + 1 for block b (from 0).
#include "fit/paged_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "common/record_file.h"
#include "platform/hooks.h"

namespace pelmar {

PagingControl paging_control;
TransformWork transform_work;

void TransformWork::Free::operator()(double* p) const { std::free(p); }

TransformWork::TransformWork() {
  values_.reset(static_cast<double*>(std::calloc(kTransformWorkLength, sizeof(double))));
  if (!values_) throw std::bad_alloc();
  size_ = kTransformWorkLength;
}

bool TransformWork::resize(std::int64_t count) {
  const std::int64_t wanted = std::max<std::int64_t>(count, kTransformWorkLength);
  if (wanted == size_) return true;
  if (static_cast<std::uint64_t>(wanted) > SIZE_MAX / sizeof(double)) return false;
  auto* grown = static_cast<double*>(std::calloc(static_cast<std::size_t>(wanted), sizeof(double)));
  if (grown == nullptr) return false;
  std::copy(values_.get(), values_.get() + std::min(size_, wanted), grown);
  values_.reset(grown);
  size_ = wanted;
  return true;
}

namespace {

// The scratch file and one block of doubles for the records that are not read or written
// directly in the buffer.
struct ScratchFile {
  DirectAccessFile file;
  std::vector<double> block;
};

ScratchFile& scratch() {
  static ScratchFile s;
  return s;
}

std::int64_t record_of(const PagingControl& pc, int column, int block) {
  return static_cast<std::int64_t>(column - 1) * std::abs(pc.block_count) + block + 1;
}

// Buffer position of the first element of a column's resident block in file mode.
std::int64_t slot_of(const PagingControl& pc, int column) {
  return static_cast<std::int64_t>(column - 1) * pc.rows_per_block + 1;
}

bool file_mode(const PagingControl& pc) { return pc.paging_unit > 0; }

// A failed access ends the use of the file: the storage reads 0 from then on, and the message
// tells the user that the computation ends (the passes see paging_unit -1 and stop the run).
void fail_during_access(PagingControl& pc) {
  scratch().file.close(true);
  pc.paging_unit = -1;
  platform::message_box(kPagingFailureText, "Error", platform::kOk, platform::kIconError);
}

// Brings every column's resident block back into the buffer after a column operation.
bool make_blocks_resident(TransformWork& buffer, PagingControl& pc) {
  if (pc.block_count >= 0) return true;
  pc.block_count = -pc.block_count;
  for (int c = 1; c <= pc.stored_columns; ++c) {
    if (scratch().file.read(record_of(pc, c, pc.resident_block(c)), buffer.at(slot_of(pc, c))) != kIoOk) return false;
  }
  return true;
}

// Makes block (row - 1) div rows_per_block of the column resident and returns the element's
// buffer position; 0 after an I/O failure.
std::int64_t file_position(TransformWork& buffer, PagingControl& pc, int row, int column) {
  if (!make_blocks_resident(buffer, pc)) return 0;
  const int block = (row - 1) / pc.rows_per_block;
  int& resident = pc.resident_block(column);
  if (block != resident) {
    DirectAccessFile& f = scratch().file;
    if (f.write(record_of(pc, column, resident), buffer.at(slot_of(pc, column))) != kIoOk) return 0;
    resident = block;
    if (f.read(record_of(pc, column, block), buffer.at(slot_of(pc, column))) != kIoOk) return 0;
  }
  return slot_of(pc, column) + (row - 1 - static_cast<std::int64_t>(block) * pc.rows_per_block);
}

bool inside(const PagingControl& pc, int row, int column) {
  return row >= 1 && row <= pc.matrix_rows && column >= 1 && column <= pc.stored_columns;
}

// Buffer position of an element for an access, 0 when there is none to access.
std::int64_t element_position(TransformWork& buffer, PagingControl& pc, int row, int column) {
  if (pc.paging_unit < 0 || !inside(pc, row, column)) return 0;
  if (!file_mode(pc)) return (row - 1) + static_cast<std::int64_t>(column - 1) * pc.rows_per_block + 1;
  const std::int64_t position = file_position(buffer, pc, row, column);
  if (position == 0) fail_during_access(pc);
  return position;
}

PagedStorageCheck storage_check = nullptr;

int open_failed(PagingControl& pc) {
  scratch().file.close(true);
  pc.paging_unit = -1;
  return -1;
}

}  // namespace

void set_paged_storage_check(PagedStorageCheck check) { storage_check = check; }

int open_paged_storage(TransformWork& buffer, int unit, const std::string& path, int rows, int columns) {
  PagingControl& pc = paging_control;
  ScratchFile& s = scratch();
  if (s.file.is_open()) s.file.close(true);
  pc.resident_block.fill(0);
  if (rows < 1 || rows > kMaxMatrixRows || columns < 1 || columns > kMaxStoredColumns || unit < 1) {
    pc.matrix_rows = 0;
    pc.stored_columns = 0;
    return open_failed(pc);
  }
  pc.matrix_rows = rows;
  pc.stored_columns = columns;
  if (storage_check != nullptr && !storage_check(rows, columns)) return open_failed(pc);
  const std::int64_t capacity = std::max<std::int64_t>(pc.memory_capacity, kTransformWorkLength);
  const std::int64_t elements = static_cast<std::int64_t>(rows) * columns;
  if (elements <= capacity) {
    if (!buffer.resize(elements)) return open_failed(pc);
    pc.rows_per_block = rows;
    pc.block_count = 1;
    pc.paging_unit = 0;
    return 0;
  }

  const int per_block = static_cast<int>(std::min<std::int64_t>(capacity / columns, rows));
  pc.rows_per_block = per_block;
  pc.block_count = (rows + per_block - 1) / per_block;
  pc.paging_unit = unit;
  if (!buffer.resize(static_cast<std::int64_t>(per_block) * columns)) return open_failed(pc);
  try {
    s.block.assign(static_cast<std::size_t>(per_block), 0.0);
  } catch (const std::bad_alloc&) {
    return open_failed(pc);
  }
  if (s.file.open(path, static_cast<std::size_t>(per_block) * sizeof(double)) != kIoOk) return open_failed(pc);
  const std::int64_t records = static_cast<std::int64_t>(pc.block_count) * columns;
  for (std::int64_t r = 1; r <= records; ++r) {
    if (s.file.write(r, s.block.data()) != kIoOk) return open_failed(pc);
  }
  s.block[0] = 1.0;
  if (s.file.read(records, s.block.data()) != kIoOk || s.block[0] != 0.0) return open_failed(pc);
  pc.block_count = -pc.block_count;
  return unit;
}

void write_paged_value(TransformWork& buffer, int row, int column, double value) {
  const std::int64_t position = element_position(buffer, paging_control, row, column);
  if (position > 0) buffer(position) = value;
}

double read_paged_value(TransformWork& buffer, int row, int column) {
  const std::int64_t position = element_position(buffer, paging_control, row, column);
  return position > 0 ? buffer(position) : 0.0;
}

int reload_paged_blocks(TransformWork& buffer, int count, int column) {
  PagingControl& pc = paging_control;
  if (pc.paging_unit == 0) return column;
  count = std::min(count, pc.matrix_rows);
  if (pc.paging_unit < 0) {
    if (count > 0) std::fill(buffer.at(1), buffer.at(1) + count, 0.0);
    return 1;
  }
  if (column < 1 || column > pc.stored_columns || count < 1) return 1;
  ScratchFile& s = scratch();
  if (pc.block_count > 0) {
    for (int c = 1; c <= pc.stored_columns; ++c) {
      if (s.file.write(record_of(pc, c, pc.resident_block(c)), buffer.at(slot_of(pc, c))) != kIoOk) {
        fail_during_access(pc);
        return reload_paged_blocks(buffer, count, column);
      }
    }
    pc.block_count = -pc.block_count;
  }
  const int per_block = pc.rows_per_block;
  for (int b = 0; b * per_block < count; ++b) {
    const std::int64_t first = static_cast<std::int64_t>(b) * per_block + 1;
    const int used = std::min(per_block, count - b * per_block);
    int status;
    if (used == per_block) {
      status = s.file.read(record_of(pc, column, b), buffer.at(first));
    } else {
      status = s.file.read(record_of(pc, column, b), s.block.data());
      std::copy(s.block.begin(), s.block.begin() + used, buffer.at(first));
    }
    if (status != kIoOk) {
      fail_during_access(pc);
      return reload_paged_blocks(buffer, count, column);
    }
  }
  return 1;
}

void store_paged_block(TransformWork& buffer, int count, int column) {
  PagingControl& pc = paging_control;
  if (!file_mode(pc) || pc.block_count > 0) return;
  if (column < 1 || column > pc.stored_columns) return;
  count = std::min(count, pc.matrix_rows);
  ScratchFile& s = scratch();
  const int per_block = pc.rows_per_block;
  for (int b = 0; b * per_block < count; ++b) {
    const std::int64_t first = static_cast<std::int64_t>(b) * per_block + 1;
    const int used = std::min(per_block, count - b * per_block);
    const std::int64_t record = record_of(pc, column, b);
    int status;
    if (used == per_block) {
      status = s.file.write(record, buffer.at(first));
    } else {
      // The rest of the block keeps what the file holds.
      status = s.file.read(record, s.block.data());
      if (status == kIoOk) {
        std::copy(buffer.at(first), buffer.at(first) + used, s.block.begin());
        status = s.file.write(record, s.block.data());
      }
    }
    if (status != kIoOk) {
      fail_during_access(pc);
      return;
    }
  }
}

void close_paged_storage(bool delete_file) {
  ScratchFile& s = scratch();
  if (s.file.is_open()) s.file.close(delete_file);
  if (file_mode(paging_control)) paging_control.paging_unit = -1;
}

}  // namespace pelmar
