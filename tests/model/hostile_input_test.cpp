// Broken, huge and hostile parameter files: the reader ends with a result for each, never stores
// past the table's capacity, and no text raises a floating-point fault (the tests run with traps).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_par_bytes;
using testing_support::TempDir;

class HostileInputTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }
  TempDir dir;
};

TEST_F(HostileInputTest, RandomBytesAndRandomLanguageText) {
  std::mt19937 random(20240611);
  const std::string alphabet = std::string("ABEFT0123456789.+-*=,@'\" \r\n\t%()<>/xZ") + '\0';
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 3000);
    const bool raw = round % 3 == 0;
    for (int i = 0; i < length; ++i) {
      bytes.push_back(raw ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()]);
    }
    const auto read = read_par_bytes(dir, bytes);
    SCOPED_TRACE(round);
    EXPECT_GE(read.count, 0);
    EXPECT_LE(read.count, static_cast<int>(bytes.size()));
    EXPECT_LE(read.listing.size(), 4 * bytes.size() + 8);
  }
}

TEST_F(HostileInputTest, NumbersAtAndBeyondTheirLimits) {
  const auto read = read_par_bytes(dir, testing_support::crlf({
      "000001", "T",
      "A = 3.4028234E38,",
      "B = -3.4028236E38,",
      "C = 1E-45,",
      "D = 1E-46,",
      "E = 99999999999999999999.9E30,",
      "F = 0.0000000000000000000000000000000000000000000000000001,",
      "G = 1E+2147483647,",
      "H = 2147483647,",
      "I = -2147483648,",
      "J = 1.5 + 1E39,",
      "K = 1 FROM 1E-99999 TO 1E40,",
      "@"}));
  // A, C, D, F and H are numbers; B, E, G, I (its magnitude), J and K are refused.
  EXPECT_EQ(read.count, 5);
  EXPECT_EQ(parameter_table.names(5), "H");
  EXPECT_EQ(parameter_table.values(3, 1), 0.0f);   // D underflows to 0
  EXPECT_EQ(read.errors, 7);   // I twice (its item, then no number), the others once each
}

TEST_F(HostileInputTest, HugeRecordsAndManyParameters) {
  // Records are read as 80 columns: the rest of a longer record is not seen.  The name of 80
  // letters runs on into the next record and is refused there with its item.
  std::string bytes = "000001\r\n" + std::string(200000, 'T') + "\r\n";
  bytes += std::string(100000, 'N') + "\r\nX = 1,\r\n";
  for (int i = 0; i < 3000; ++i) bytes += "P" + std::to_string(i) + " = 1,\r\n";
  bytes += "@\r\n";
  const auto read = read_par_bytes(dir, bytes);
  EXPECT_EQ(read.count, 3000);
  EXPECT_EQ(run_state.read_status, 2);
  EXPECT_EQ(parameter_table.names(kMaxSlots), "P204");
  EXPECT_EQ(series_files.titles(1).str(), std::string(64, 'T'));
}

}  // namespace
}  // namespace pelmar
