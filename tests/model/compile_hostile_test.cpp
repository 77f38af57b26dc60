// Broken, huge and hostile data and parameter files given to the model compilation: it always
// ends with one of its results and a complete listing, and no input raises a floating-point fault
// (the tests run with traps) or reaches past a capacity.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compile_test_support.h"

namespace pelmar {
namespace {

using testing_support::compile_member;
using testing_support::compiler_fixture;
using testing_support::crlf;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_member;

// Every test first selects the standard matrix, and after every test, including one that stops at
// a failed assertion, the units the compilation used are closed so the next test starts from the
// same state.
class CompileHostileTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::use_standard_matrix(); }
  void TearDown() override { testing_support::close_units(); }
  TempDir dir;
};

// Returns exactly length characters, none when length is 0: with raw set each one is any of the
// 256 byte values, NUL and bytes above 127 among them, otherwise each is drawn from the alphabet.
std::string random_text(std::mt19937& random, const std::string& alphabet, int length, bool raw) {
  std::string bytes;
  for (int i = 0; i < length; ++i) {
    bytes.push_back(raw ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()]);
  }
  return bytes;
}

TEST_F(CompileHostileTest, RandomDataAndParameterFiles) {
  // A fixed seed gives every round the same inputs on every run, so a round reported through
  // SCOPED_TRACE can be replayed.
  std::mt19937 random(20240917);
  // The NUL is appended separately because a string literal would end at it; both alphabets
  // otherwise hold the digits, signs and separators the readers parse.
  const std::string data_alphabet = std::string(" 0123456789.-+eE\r\n\t,/") + '\0';
  const std::string par_alphabet = std::string("ABDHLPRSIFQN0123456789.+-*=,@&/' \r\n") + '\0';
  const std::string good_exp = read_bytes(compiler_fixture("iron16.exp"));
  const std::string good_par = read_bytes(compiler_fixture("sextet.par"));
  // Even rounds pair random data with the good parameter file and odd rounds the reverse; raw
  // bytes come only in rounds divisible by 4, which are even, so only data files are ever raw.
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const bool raw = round % 4 == 0;
    std::string exp = round % 2 == 0 ? random_text(random, data_alphabet, static_cast<int>(random() % 4000), raw) : good_exp;
    std::string par = round % 2 == 1 ? random_text(random, par_alphabet, static_cast<int>(random() % 2000), raw) : good_par;
    // Every fifth round puts a well-formed start before the noise, so the readers get past their
    // first records before meeting it.
    if (round % 5 == 0) {
      // A plausible header followed by noise.
      exp = " 512 T\r\n 1\r\n" + exp;
      par = "010101/\r\n" + par;
    }
    // Odd rounds compile as a member of a series of two, even rounds as a single spectrum.
    fit_control.spectrum_count = 1 + round % 2;
    // Both factors run from 1 to 8, so the transform lengths the compilation checks change from
    // round to round.
    const int q = 1 + static_cast<int>(random() % 8);
    const int alpha = 1 + static_cast<int>(random() % 8);
    write_member(dir, 1, "task", "", "");
    testing_support::write_bytes(dir.file("task.exp"), exp);
    testing_support::write_bytes(dir.file("task.par"), par);
    const auto run = compile_member(1, 0, q, alpha);
    // Whatever the input, the result stays in -3..1, and a nonnegative result always comes with
    // the closing line of the listing.
    EXPECT_GE(run.result, -3);
    EXPECT_LE(run.result, 1);
    if (run.result >= 0) {
      EXPECT_EQ(run.listing.back().substr(0, 25), " THE COMPUTATION WILL BE ");
    }
    // Both capacity bounds are checked after every round, failed compilations included.
    EXPECT_LE(compiled_model.byte_code_length, kByteCodeCapacity);
    EXPECT_LE(compiled_model.line_count, kMaxLines);
  }
}

// A fixed-form point record with the texts of x and y in their columns.
std::string fixed(int i, const std::string& x, const std::string& y) {
  // The format puts the index in 3 columns and x and y right-aligned in 9 columns each, 21
  // characters and the NUL for the texts used here; snprintf cuts anything longer than the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%3d%9s%9s", i, x.c_str(), y.c_str());
  return text;
}

TEST_F(CompileHostileTest, ExtremeNumbersInTheData) {
  // The records carry values at and beyond the float limits, a subnormal, an exponent far below
  // the range, absurd and negative point counts, fixed-form records, and a header with 200 letters
  // after the count.
  const std::vector<std::vector<std::string>> files = {
      {" 512 T", " 1", " 1 3.4E38 1", " 2 -3.4E38 1", " 3 3.4E38 1", " 0"},
      {" 512 T", " 1", " 1 1E-45 1", " 2 2E-45 1", " 3 1E-45 1", " 0"},
      {" 512 T", " 1", " 1 1E39 1", " 2 1E-99999 1", " 0"},
      {" 99999999999999 T", " 1", " 1 1 1", " 0"},
      {" -5 T", " 1", " 1 1 1", " 0"},
      {"  2T", fixed(1, "3.4E+38", "1"), fixed(2, "-3.4E+38", "1"), "  0"},
      {"  2T", fixed(1, "1.0E-45", "1"), fixed(2, "2.0E-45", "1"), "  0"},
      {" 512 " + std::string(200, 'X'), " 1", " 1 1 1", " 0"},
  };
  for (const auto& records : files) {
    SCOPED_TRACE(records[0].substr(0, 20) + " " + records[2]);
    // Each file is compiled from a reset state, so an effect of one record set cannot hide or
    // cause a failure in the next.
    testing_support::reset_compile_state();
    write_member(dir, 1, "task", crlf(records), read_bytes(compiler_fixture("singlet.par")));
    const auto run = compile_member(1);
    EXPECT_GE(run.result, 0);
    EXPECT_EQ(run.listing.back().substr(0, 25), " THE COMPUTATION WILL BE ");
  }
}

}  // namespace
}  // namespace pelmar
