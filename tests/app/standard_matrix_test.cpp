// The standard matrix file built into the program, and its copy in the settings folder.
#include <gtest/gtest.h>

#include "resources/standard_matrix.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

TEST(StandardMatrix, BuiltInCopyHasTheShippedBytesAndIsWrittenOnlyWhenMissing) {
  const std::string shipped = read_bytes(std::string(PELMAR_FIXTURES) + "/../../resources/stdmx.qx");
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(standard_matrix_text(), shipped);

  TempDir dir;
  const std::string path = dir.file("stdmx.qx");
  ASSERT_EQ(ensure_standard_matrix_file(path), 0);
  EXPECT_EQ(read_bytes(path), shipped);

  write_bytes(path, "S=6 @ the user's own file\n");   // an existing copy is never replaced
  ASSERT_EQ(ensure_standard_matrix_file(path), 0);
  EXPECT_EQ(read_bytes(path), "S=6 @ the user's own file\n");

  EXPECT_NE(ensure_standard_matrix_file(dir.file("no/such/folder/stdmx.qx")), 0);
}

}  // namespace
