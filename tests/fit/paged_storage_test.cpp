// The paged work storage: the choice of memory or file mode at the capacity of the work buffer,
// element access with block exchange, whole-column reload and store, the scratch file's bytes,
// re-opening, and the failures.
#include "fit/paged_storage.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::ScriptedBoxes;
using testing_support::TempDir;

// Each test starts from a closed storage with the capacity of the fixed work buffer, so that
// the file mode is reached with the dimensions of the grid.
class PagedStorage : public testing::Test {
 protected:
  void SetUp() override {
    paging_control.memory_capacity = kTransformWorkLength;
  }
  void TearDown() override {
    close_paged_storage(true);
  }
  std::string path() const { return dir.file(kPagingFileName); }
  // A fresh buffer per test (the shared one could hold another test's matrix).
  TransformWork buffer;
  TempDir dir;
};

// Record r of the scratch file (records of rows_per_block doubles, numbered from 1).
std::vector<double> file_record(const std::string& path, int record, int per_block) {
  const std::string bytes = testing_support::read_bytes(path);
  std::vector<double> values(static_cast<std::size_t>(per_block));
  const std::size_t offset = static_cast<std::size_t>(record - 1) * per_block * sizeof(double);
  if (offset + values.size() * sizeof(double) <= bytes.size()) {
    std::memcpy(values.data(), bytes.data() + offset, values.size() * sizeof(double));
  }
  return values;
}

TEST_F(PagedStorage, MatrixOfTheBufferSizeStaysInMemoryOneColumnMoreIsPaged) {
  // 1026 x 127 = 130,302 doubles fit into 131,074.
  EXPECT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 127), 0);
  EXPECT_EQ(paging_control.paging_unit, 0);
  EXPECT_EQ(paging_control.rows_per_block, 1026);
  EXPECT_EQ(paging_control.block_count, 1);
  EXPECT_FALSE(std::filesystem::exists(path()));

  // 1026 x 128 = 131,328 do not: 1024 rows per block, two blocks per column, 256 records of zeros.
  EXPECT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  EXPECT_EQ(paging_control.paging_unit, kPagingUnit);
  EXPECT_EQ(paging_control.rows_per_block, 1024);
  EXPECT_EQ(paging_control.block_count, -2);   // no block in the buffer yet
  EXPECT_EQ(paging_control.matrix_rows, 1026);
  EXPECT_EQ(paging_control.stored_columns, 128);
  const std::string bytes = testing_support::read_bytes(path());
  EXPECT_EQ(bytes.size(), 256u * 1024u * sizeof(double));
  EXPECT_EQ(bytes, std::string(bytes.size(), '\0'));
}

TEST_F(PagedStorage, MemoryModeKeepsColumnsOneAfterTheOther) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 10, 4), 0);
  write_paged_value(buffer, 3, 2, 7.5);
  write_paged_value(buffer, 10, 4, -1.25);
  EXPECT_EQ(buffer(3 + 10), 7.5);            // (row - 1) + (col - 1) R + 1
  EXPECT_EQ(buffer(10 + 30), -1.25);
  EXPECT_EQ(read_paged_value(buffer, 3, 2), 7.5);
  EXPECT_EQ(reload_paged_blocks(buffer, 10, 4), 4);   // the column in place
  buffer(1) = 99.0;
  store_paged_block(buffer, 10, 4);                   // nothing to do in memory
  EXPECT_EQ(read_paged_value(buffer, 10, 4), -1.25);
}

// The default capacity holds the largest matrix; the growth of the buffer that memory mode then
// needs is shown on a matrix of the longest columns that fits a capacity of four buffers (the
// largest one would take over 200 MB).
TEST_F(PagedStorage, ACapacityAboveTheBufferKeepsTheMatrixInMemoryAndTheKernel) {
  EXPECT_GE(kDefaultPagedMemoryCapacity, static_cast<std::int64_t>(kMaxMatrixRows) * kMaxStoredColumns);
  constexpr int kColumns = 4;
  paging_control.memory_capacity = static_cast<std::int64_t>(kMaxMatrixRows) * kColumns;
  for (int r = 1; r <= kMaxMatrixRows; ++r) buffer(r) = r;   // the kernel as the grid left it
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), kMaxMatrixRows, kColumns), 0);
  EXPECT_GE(buffer.size(), static_cast<std::int64_t>(kMaxMatrixRows) * kColumns);
  EXPECT_EQ(buffer(1), 1.0);
  EXPECT_EQ(buffer(kMaxMatrixRows), static_cast<double>(kMaxMatrixRows));
  write_paged_value(buffer, kMaxMatrixRows, kColumns, 3.0);
  EXPECT_EQ(read_paged_value(buffer, kMaxMatrixRows, kColumns), 3.0);
  EXPECT_EQ(buffer(buffer.size()), 3.0);
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(PagedStorage, ChangingBlocksWritesTheOldBlockBackAndReadsTheNewOne) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  write_paged_value(buffer, 1, 5, 0.5);        // block 0 of column 5, in the buffer only
  write_paged_value(buffer, 1025, 5, 2.5);     // block 1: block 0 goes to record 9
  EXPECT_EQ(paging_control.block_count, 2);
  EXPECT_EQ(paging_control.resident_block(5), 1);
  EXPECT_EQ(file_record(path(), 9, 1024)[0], 0.5);
  EXPECT_EQ(file_record(path(), 10, 1024)[0], 0.0);   // block 1 not yet written back

  EXPECT_EQ(read_paged_value(buffer, 1, 5), 0.5);     // block 1 goes to record 10
  EXPECT_EQ(paging_control.resident_block(5), 0);
  std::vector<double> expected(1024, 0.0);
  expected[0] = 2.5;
  EXPECT_EQ(file_record(path(), 10, 1024), expected);
  EXPECT_EQ(read_paged_value(buffer, 1025, 5), 2.5);
  // Other columns keep their blocks.
  EXPECT_EQ(paging_control.resident_block(4), 0);
  EXPECT_EQ(paging_control.resident_block(6), 0);
}

TEST_F(PagedStorage, WholeColumnReloadAndStoreRoundTrip) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  for (int r = 1; r <= 1026; ++r) {
    write_paged_value(buffer, r, 7, r + 0.25);
    write_paged_value(buffer, r, 8, -r);
  }
  // The column comes whole into positions 1..R, across its two blocks.
  EXPECT_EQ(reload_paged_blocks(buffer, 1026, 7), 1);
  EXPECT_LT(paging_control.block_count, 0);
  for (int r = 1; r <= 1026; ++r) ASSERT_EQ(buffer(r), r + 0.25) << r;
  for (int r = 1; r <= 1026; ++r) buffer(r) *= 2;
  store_paged_block(buffer, 1026, 7);
  // The next access brings back the resident blocks, which the transfer column overwrote.
  for (int r = 1; r <= 1026; ++r) {
    ASSERT_EQ(read_paged_value(buffer, r, 7), 2 * (r + 0.25)) << r;
    ASSERT_EQ(read_paged_value(buffer, r, 8), -r) << r;
  }
}

TEST_F(PagedStorage, StoringPartOfAColumnKeepsTheRest) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  for (int r = 1; r <= 1026; ++r) write_paged_value(buffer, r, 3, r);
  reload_paged_blocks(buffer, 1026, 3);
  for (int r = 1; r <= 1025; ++r) buffer(r) = -r;
  store_paged_block(buffer, 1025, 3);   // half of the second block
  EXPECT_EQ(read_paged_value(buffer, 1024, 3), -1024.0);
  EXPECT_EQ(read_paged_value(buffer, 1025, 3), -1025.0);
  EXPECT_EQ(read_paged_value(buffer, 1026, 3), 1026.0);
}

TEST_F(PagedStorage, StoreWhileBlocksAreResidentDoesNothing) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  write_paged_value(buffer, 2, 1, 4.0);   // blocks resident now
  const std::string before = testing_support::read_bytes(path());
  for (int r = 1; r <= 1026; ++r) buffer(r + 1024 * 10) = 8.0;   // column 11's slot and beyond
  store_paged_block(buffer, 1026, 3);
  EXPECT_EQ(testing_support::read_bytes(path()), before);
  EXPECT_EQ(read_paged_value(buffer, 2, 1), 4.0);
  EXPECT_EQ(read_paged_value(buffer, 1026, 3), 0.0);
}

TEST_F(PagedStorage, KernelStoredFromTheTransferColumnAfterOpening) {
  // The grid tabulates the kernel into positions 1..R before the opening; in file mode the
  // driver stores it as the kernel column straight after.
  for (int r = 1; r <= 1026; ++r) buffer(r) = 1.0 / r;
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  store_paged_block(buffer, 1026, 126);
  for (int r = 1; r <= 1026; ++r) ASSERT_EQ(read_paged_value(buffer, r, 126), 1.0 / r) << r;
}

TEST_F(PagedStorage, ReopeningForANewGridReplacesTheOldFile) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  write_paged_value(buffer, 5, 5, 1.0);
  const std::string other = dir.file("other.$$$");
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, other, 2050, 100), kPagingUnit);
  EXPECT_FALSE(std::filesystem::exists(path()));
  EXPECT_EQ(paging_control.rows_per_block, 1310);
  EXPECT_EQ(paging_control.block_count, -2);
  EXPECT_EQ(read_paged_value(buffer, 5, 5), 0.0);
  EXPECT_EQ(read_paged_value(buffer, 2050, 100), 0.0);
  EXPECT_EQ(read_paged_value(buffer, 2051, 100), 0.0);   // outside: no access
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, other, 100, 100), 0);
  EXPECT_FALSE(std::filesystem::exists(other));
  write_paged_value(buffer, 100, 100, 6.0);
  EXPECT_EQ(read_paged_value(buffer, 100, 100), 6.0);
}

TEST_F(PagedStorage, ClosingDeletesTheFileAndLeavesAClosedStorage) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  write_paged_value(buffer, 1, 1, 1.0);
  close_paged_storage(true);
  EXPECT_FALSE(std::filesystem::exists(path()));
  EXPECT_EQ(paging_control.paging_unit, -1);
  EXPECT_EQ(read_paged_value(buffer, 1, 1), 0.0);
}

TEST_F(PagedStorage, FailedOpeningReadsZeroAndIgnoresWrites) {
  // The transfer column is cleared up to the matrix's rows; dimensions outside the capacities
  // leave no matrix.
  struct Case { std::string path; int rows; int columns; bool cleared; };
  const Case cases[] = {
      {dir.file("missing/qxwork.$$$"), 1026, 128, true},   // folder does not exist
      {dir.file("a"), 0, 10, false}, {dir.file("a"), 10, 0, false},
      {dir.file("a"), kMaxMatrixRows + 1, 4, false}, {dir.file("a"), 10, kMaxStoredColumns + 1, false},
  };
  for (const Case& c : cases) {
    ScriptedBoxes boxes;   // no message: the caller reports the failure
    buffer(1) = 5.0;
    EXPECT_EQ(open_paged_storage(buffer, kPagingUnit, c.path, c.rows, c.columns), -1) << c.path;
    EXPECT_EQ(paging_control.paging_unit, -1);
    write_paged_value(buffer, 1, 1, 2.0);
    EXPECT_EQ(read_paged_value(buffer, 1, 1), 0.0);
    EXPECT_EQ(reload_paged_blocks(buffer, kMaxMatrixRows + 5, 1), 1);
    EXPECT_EQ(buffer(1), c.cleared ? 0.0 : 5.0);
  }
}

TEST_F(PagedStorage, DiskFullWhileTheFileIsWrittenFailsTheOpening) {
  // Files may not grow beyond 1 MiB while the opening writes its 2 MiB of zeros.
  struct rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ScriptedBoxes boxes;
  const int result = open_paged_storage(buffer, kPagingUnit, path(), 1026, 128);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(paging_control.paging_unit, -1);
  EXPECT_FALSE(std::filesystem::exists(path()));
  EXPECT_EQ(read_paged_value(buffer, 1, 1), 0.0);
}

TEST_F(PagedStorage, FileFailingDuringAPassEndsTheComputationVisibly) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  write_paged_value(buffer, 1, 1, 1.0);
  reload_paged_blocks(buffer, 1026, 1);
  std::filesystem::resize_file(path(), 0);   // the records are gone
  ScriptedBoxes boxes;
  boxes.expect("Error", "Can't open virtual memory.\n\nComputation will be terminated!");
  EXPECT_EQ(read_paged_value(buffer, 1, 1), 0.0);
  EXPECT_EQ(paging_control.paging_unit, -1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::kIconError);
  // Later accesses read 0 without a second message.
  EXPECT_EQ(read_paged_value(buffer, 1026, 2), 0.0);
  EXPECT_EQ(reload_paged_blocks(buffer, 1026, 2), 1);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(PagedStorage, ElementsOutsideTheMatrixAreNotAccessed) {
  ASSERT_EQ(open_paged_storage(buffer, kPagingUnit, path(), 1026, 128), kPagingUnit);
  const std::string before = testing_support::read_bytes(path());
  for (auto [row, col] : {std::pair{0, 1}, {1027, 1}, {1, 0}, {1, 129}, {-5, -5}}) {
    write_paged_value(buffer, row, col, 1.0);
    EXPECT_EQ(read_paged_value(buffer, row, col), 0.0);
  }
  EXPECT_EQ(paging_control.block_count, -2);   // nothing was made resident
  EXPECT_EQ(testing_support::read_bytes(path()), before);
}

}  // namespace
}  // namespace pelmar
