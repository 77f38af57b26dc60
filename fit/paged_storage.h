// The work matrix of the model passes (model values, derivatives, kernel): kept in the work
// buffer while it fits the storage's memory capacity, otherwise paged to a direct-access scratch
// file block by block, with whole columns brought into the buffer for the Fourier transforms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/fixed_array.h"

namespace pelmar {

// The longest real transform with its Nyquist pair: the least size of the work buffer and the
// most rows of the matrix.
inline constexpr int kTransformWorkLength = 131074;
inline constexpr int kMaxMatrixRows = kTransformWorkLength;
inline constexpr int kMaxStoredColumns = kMaxSlots + 4;   // parameters, value, kernel, 2 work
// Matrices of up to 256 MiB stay in memory unless the capacity is set lower.
inline constexpr std::int64_t kDefaultPagedMemoryCapacity = (256 << 20) / sizeof(double);
// The scratch file of a fit run: its unit and its name in the data folder.
inline constexpr int kPagingUnit = 109;
inline constexpr const char* kPagingFileName = "qxwork.$$$";
// Shown (caption "Error") when the storage cannot be opened or its file fails during a pass.
inline constexpr const char* kPagingFailureText =
    "Can't open virtual memory.\n\nComputation will be terminated!";

// The work buffer, positions from 1.  It holds at least kTransformWorkLength doubles and grows
// to the whole matrix in memory mode; growing keeps what it holds.  Its memory comes zeroed from
// the system, so that positions never written take no memory.
class TransformWork {
 public:
  TransformWork();
  TransformWork(const TransformWork&) = delete;
  TransformWork& operator=(const TransformWork&) = delete;
  double& operator()(std::int64_t position) { return values_.get()[position - 1]; }
  double* at(std::int64_t position) { return values_.get() + (position - 1); }
  std::int64_t size() const { return size_; }
  // Makes room for `count` positions (never fewer than kTransformWorkLength); false when memory
  // is short, the buffer then unchanged.
  bool resize(std::int64_t count);

 private:
  struct Free {
    void operator()(double* p) const;
  };
  std::unique_ptr<double[], Free> values_;
  std::int64_t size_ = 0;
};

struct PagingControl {
  int matrix_rows = 0;       // R
  int matrix_columns = 0;    // NPAR + 1
  int rows_per_block = 0;    // R in memory mode
  int stored_columns = 0;    // NPAR + 4
  int block_count = 0;       // per column; negative while no block is in the buffer
  Array1<int, kMaxStoredColumns> resident_block;   // 0-based block of each column in the buffer
  int paging_unit = 0;       // 0 memory mode, the unit in file mode, -1 failed or closed
  // Doubles the matrix may take in memory before it is paged (at least kTransformWorkLength).
  std::int64_t memory_capacity = kDefaultPagedMemoryCapacity;
};

extern PagingControl paging_control;
extern TransformWork transform_work;

// Opens (or re-opens for new dimensions) the storage of a rows x columns matrix.  Returns 0 in
// memory mode, `unit` in file mode (the file at `path` created or rewritten with zeros) and -1
// when the dimensions are outside the capacities, memory is short or the file fails; the buffer's
// first kTransformWorkLength positions are kept.  A scratch file of an earlier opening is closed
// and deleted.
int open_paged_storage(TransformWork& buffer, int unit, const std::string& path, int rows, int columns);

// For tests: a check that open_paged_storage asks before it opens the storage of a rows x
// columns matrix; false makes the opening fail as when memory is short (nullptr: none).
using PagedStorageCheck = bool (*)(int rows, int columns);
void set_paged_storage_check(PagedStorageCheck check);

// One element, row 1..R, column 1..stored columns.  A failed or closed storage, or an element
// outside the matrix, reads 0 and ignores writes.
void write_paged_value(TransformWork& buffer, int row, int column, double value);
double read_paged_value(TransformWork& buffer, int row, int column);

// Prepares a whole column for a transform and returns where it lies as a column number p (the
// data at buffer positions (p - 1) R + 1 on): the column itself in memory mode; 1 in file mode,
// the column's first `count` elements read into positions 1..count (zeros when the storage
// failed).
int reload_paged_blocks(TransformWork& buffer, int count, int column);

// File mode with no block resident: writes positions 1..count as the first `count` elements of
// the column (later elements keep their values).  Otherwise nothing.
void store_paged_block(TransformWork& buffer, int count, int column);

// Closes the scratch file, deleting it when asked; a storage in file mode is then closed
// (paging_unit -1) until it is opened again.  Memory mode keeps the matrix.
void close_paged_storage(bool delete_file);

}  // namespace pelmar
