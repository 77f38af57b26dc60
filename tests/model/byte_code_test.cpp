// The compiled model built from a coefficient matrix: the exact bytes of a small model, the byte
// code decoded back against the coefficients, derivative lists with two-byte line numbers, the
// C/D line division and the model classes, zero rows, and the capacity of the byte code.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "matrix_test_support.h"
#include "model/byte_code.h"

namespace pelmar {
namespace {

using testing_support::MatrixRun;
using testing_support::MatrixSetup;
using testing_support::run_matrix;
using testing_support::TempDir;

std::vector<int> bytes(const CompiledModel& cm, int first, int last) {
  std::vector<int> v;
  for (int p = first; p <= last; ++p) v.push_back(cm.byte_code(p));
  return v;
}

struct Built {
  std::unique_ptr<CompiledModel> model = std::make_unique<CompiledModel>();
  ByteCodeResult result;
};

Built build(const MatrixModel& m, int bpc, int transmission, const std::vector<float>& errors, int last_free) {
  Built b;
  clear_compiled_model(*b.model);
  b.result = build_model_byte_code(m, bpc, transmission, errors, bpc + 1, last_free, *b.model);
  fill_coefficients(m, *b.model);
  return b;
}

// The model a test decodes from the byte code: per compiled line and visited submatrix, the
// product over its segments of the sum of coefficient x P(slot)^exponent (an empty segment
// counts 1, a submatrix without terms gives 0).
std::vector<std::array<double, 4>> decode_lines(const CompiledModel& cm, const std::vector<double>& p) {
  std::vector<std::array<double, 4>> lines;
  int pos = 1;
  auto part = [&](int count, int visits, const Array1<int, kMaxSegments>& submatrix_of,
                  const Array1<int, kMaxSubmatrices>& last_segment) {
    const int segments = last_segment(visits);
    for (int l = 0; l < count; ++l) {
      std::array<double, 4> entry = {0, 0, 0, 0};
      std::array<bool, 4> any = {false, false, false, false};
      for (int g = 1; g <= segments; ++g) {
        double sum = 0.0;
        bool terms = false;
        for (int slot = cm.byte_code(pos++); slot != 0; slot = cm.byte_code(pos++)) {
          const int e = cm.byte_code(pos++);
          const int c = cm.byte_code(pos++);
          sum += cm.coefficient(c) * std::pow(p[static_cast<std::size_t>(slot)], e);
          terms = true;
        }
        const auto s = static_cast<std::size_t>(submatrix_of(g) - 1);
        if (terms) {
          entry[s] = any[s] ? entry[s] * sum : sum;
          any[s] = true;
        }
      }
      lines.push_back(entry);
    }
  };
  part(cm.discrete_line_count, 3, cm.segment_submatrix, cm.submatrix_last_segment);
  pos = cm.continuous_code_start;
  part(cm.line_count - cm.discrete_line_count, 4, cm.continuous_segment_submatrix, cm.continuous_last_segment);
  return lines;
}

std::vector<DerivativeEntry> derivative_list(const CompiledModel& cm, int offset) {
  std::vector<DerivativeEntry> list;
  if (offset == 0) return list;
  int pos = offset;
  DerivativeEntry e;
  while (read_derivative_entry(cm.byte_code, cm.byte_code_length, pos, e)) list.push_back(e);
  return list;
}

class ByteCodeTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }

  MatrixRun matrix(std::vector<int> counts, std::vector<std::string> names, int bpc) {
    MatrixSetup setup;
    setup.counts = std::move(counts);
    setup.names = std::move(names);
    setup.background_param_count = bpc;
    MatrixRun run = run_matrix(dir, setup);
    EXPECT_EQ(run.result, 1);
    return run;
  }

  TempDir dir;
};

TEST_F(ByteCodeTest, OneSingletGivesThreeSegmentListsAndTheListsOfItsFreeParameters) {
  // B1R1 (slot 1), HI1L01N (2), P01L01N (3) free; S01L01N (4) fixed.
  const MatrixRun run = matrix({0, 0, 1}, {"HI1L01N", "P01L01N", "S01L01N"}, 1);
  const Built b = build(*run.matrix, 1, 0, {1, 1, 1, 0}, 3);
  const CompiledModel& cm = *b.model;
  EXPECT_FALSE(b.result.overflow);
  EXPECT_EQ(b.result.zero_rows, 0);
  // Width (slot 4), intensity (slot 2), position (slot 3): slot, exponent 1, coefficient 1, end.
  // Then the lists of slots 2 and 3: line 1 (two bytes), segment, exponent, coefficient; end.
  EXPECT_EQ(bytes(cm, 1, cm.byte_code_length),
            (std::vector<int>{4, 1, 1, 0, 2, 1, 1, 0, 3, 1, 1, 0,   //
                              1, 0, 2, 1, 1, 0, 0,                   //
                              1, 0, 3, 1, 1, 0, 0}));
  EXPECT_EQ(cm.discrete_deriv_offset(2), 13);
  EXPECT_EQ(cm.discrete_deriv_offset(3), 20);
  EXPECT_EQ(cm.discrete_deriv_offset(4), 0);   // fixed
  EXPECT_EQ(cm.discrete_deriv_offset(1), 0);   // background
  EXPECT_EQ(cm.model_class, kClassDiscrete);
  EXPECT_EQ(cm.discrete_line_count, 1);
  EXPECT_EQ(cm.line_count, 1);
  EXPECT_EQ(cm.first_continuous_line, 2);
  EXPECT_EQ(cm.continuous_code_start, 27);
  EXPECT_EQ(cm.row_to_line(1), 1);
  EXPECT_EQ(cm.discrete_line_list(1), 1);
  for (int g = 1; g <= 3; ++g) EXPECT_EQ(cm.segment_submatrix(g), g);
  EXPECT_EQ(cm.submatrix_first_segment(2), 2);
  EXPECT_EQ(cm.submatrix_last_segment(3), 3);
  EXPECT_EQ(cm.coefficient(1), 1.0f);
  EXPECT_EQ(cm.coefficient(2), -1.0f);
}

TEST_F(ByteCodeTest, DoubletByQuadrupoleSplittingDecodesToItsLinePositions) {
  // B1R3, B2, then HI1D01S (3), P01D01S (4), P01D01Q (5), S01D01S (6).
  const MatrixRun run = matrix({0, 1, 0}, {"HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}, 2);
  const Built b = build(*run.matrix, 2, 0, {1, 0, 1, 1, 1, 1}, 6);
  const CompiledModel& cm = *b.model;
  ASSERT_EQ(cm.discrete_line_count, 2);
  // Centre 0.35 and half splitting 0.5: the lines lie at 0.35 - 0.5 and 0.35 + 0.5.
  const std::vector<double> p = {0, 1.0, 0.0, 0.25, 0.35, 0.5, 0.125};
  const auto lines = decode_lines(cm, p);
  for (int l = 0; l < 2; ++l) {
    EXPECT_DOUBLE_EQ(lines[static_cast<std::size_t>(l)][0], 0.125);
    EXPECT_DOUBLE_EQ(lines[static_cast<std::size_t>(l)][1], 0.25);
  }
  EXPECT_NEAR(lines[0][2], -0.15, 1e-12);
  EXPECT_NEAR(lines[1][2], 0.85, 1e-12);
  // The line quantities agree with the matrix evaluated directly, for other values too.
  const std::vector<double> q = {0, 1.0, 0.0, 0.7, -0.2, 1.3, 0.3};
  const auto decoded = decode_lines(cm, q);
  const std::vector<double> columns = {0.7, -0.2, 1.3, 0.3};
  const char letters[3] = {'S', 'H', 'P'};
  for (int s = 0; s < 3; ++s) {
    const auto direct = testing_support::line_quantities(*run.matrix, letters[s], columns);
    for (int l = 0; l < 2; ++l) EXPECT_NEAR(decoded[static_cast<std::size_t>(l)][static_cast<std::size_t>(s)], direct[static_cast<std::size_t>(l)], 1e-12);
  }
  // Segments: 1 width, 2 intensity, 3 position.  The splitting enters line 1 with -1 (index
  // b + 1 = 2) and line 2 with +1 (index 1).
  EXPECT_EQ(derivative_list(cm, cm.discrete_deriv_offset(5)),
            (std::vector<DerivativeEntry>{{1, 3, 1, 2}, {2, 3, 1, 1}}));
  EXPECT_EQ(derivative_list(cm, cm.discrete_deriv_offset(3)),
            (std::vector<DerivativeEntry>{{1, 2, 1, 1}, {2, 2, 1, 1}}));
  EXPECT_EQ(derivative_list(cm, cm.discrete_deriv_offset(6)),
            (std::vector<DerivativeEntry>{{1, 1, 1, 1}, {2, 1, 1, 1}}));
}

TEST_F(ByteCodeTest, ExponentZeroIsAConstantFactorAndAFixedParameterHasNoList) {
  // HI1L01N0: the intensity column with exponent 0; S01L01N fixed.
  const MatrixRun run = matrix({0, 0, 1}, {"HI1L01N0", "P01L01N", "S01L01N"}, 1);
  const Built b = build(*run.matrix, 1, 0, {1, 1, 1, 0}, 3);
  const CompiledModel& cm = *b.model;
  EXPECT_EQ(bytes(cm, 1, 12), (std::vector<int>{4, 1, 1, 0, 2, 0, 1, 0, 3, 1, 1, 0}));
  EXPECT_EQ(cm.discrete_deriv_offset(2), 0);
  EXPECT_EQ(cm.discrete_deriv_offset(4), 0);
  EXPECT_EQ(derivative_list(cm, cm.discrete_deriv_offset(3)), (std::vector<DerivativeEntry>{{1, 3, 1, 1}}));
  const auto lines = decode_lines(cm, {0, 1, 7.5, 0.2, 0.3});
  EXPECT_DOUBLE_EQ(lines[0][1], 1.0);   // 7.5^0
}

TEST_F(ByteCodeTest, DistributionLinesAreContinuousAndSetTheModelClass) {
  const std::vector<std::string> sextet = {"HI1S01I", "P01S01I", "S01S01I", "DS1S01I"};
  std::vector<std::string> with_singlet = sextet;
  with_singlet.insert(with_singlet.end(), {"HI1L01N", "P01L01N", "S01L01N"});
  const std::vector<float> free(12, 1.0f);

  const MatrixRun one = matrix({1, 0, 0}, sextet, 1);
  const Built c = build(*one.matrix, 1, 0, free, 5);
  EXPECT_EQ(c.model->discrete_line_count, 0);
  EXPECT_EQ(c.model->line_count, 6);
  EXPECT_EQ(c.model->first_continuous_line, 1);
  EXPECT_EQ(c.model->continuous_code_start, 1);
  EXPECT_EQ(c.model->model_class, kClassContinuous);
  for (int g = 1; g <= 4; ++g) EXPECT_EQ(c.model->continuous_segment_submatrix(g), g);
  EXPECT_EQ(c.model->continuous_last_segment(4), 4);
  EXPECT_FALSE(c.result.no_continuous_lines);
  // The distribution width (slot 5) enters every C line as entry 4.
  const auto lines = decode_lines(*c.model, {0, 1, 0.1, 0.2, 0.3, 0.4});
  for (const auto& l : lines) EXPECT_DOUBLE_EQ(l[3], 0.4);
  EXPECT_EQ(derivative_list(*c.model, c.model->continuous_deriv_offset(5)).size(), 6u);
  EXPECT_EQ(c.model->continuous_deriv_offset(5) > 0 && c.model->discrete_deriv_offset(5) == 0, true);

  EXPECT_EQ(build(*one.matrix, 1, 1, free, 5).model->model_class, kClassContinuousDiscreteTransmission);
  const MatrixRun both = matrix({1, 0, 1}, with_singlet, 1);
  const Built cd = build(*both.matrix, 1, 0, free, 8);
  EXPECT_EQ(cd.model->model_class, kClassContinuousDiscrete);
  EXPECT_EQ(cd.model->discrete_line_count, 1);
  EXPECT_EQ(cd.model->discrete_line_list(1), 7);   // the singlet's row
  EXPECT_EQ(cd.model->row_to_line(7), 1);
  EXPECT_EQ(cd.model->row_to_line(1), 2);
  EXPECT_EQ(cd.model->continuous_line_list(6), 6);
  EXPECT_EQ(build(*both.matrix, 1, -1, free, 8).model->model_class, kClassContinuousDiscreteTransmission);

  const MatrixRun singlet = matrix({0, 0, 1}, {"HI1L01N", "P01L01N", "S01L01N"}, 1);
  EXPECT_EQ(build(*singlet.matrix, 1, 1, free, 4).model->model_class, kClassDiscreteTransmission);
}

// A matrix made by hand: columns in sorted order with their submatrix letters and segments.
struct HandMatrix {
  std::unique_ptr<MatrixModel> m = std::make_unique<MatrixModel>();
  // columns: name, own number (= actual parameter), exponent
  HandMatrix(int lines, const std::vector<std::string>& names, const std::vector<int>& segments_per_submatrix,
             const std::vector<int>& columns_per_segment) {
    m->component_kind_count = 1;
    m->component_counts(1) = lines;
    m->lines_per_kind(1) = 1;
    m->kind_letters = ",L";
    m->line_count = lines;
    m->column_count = static_cast<int>(names.size());
    for (int j = 1; j <= m->column_count; ++j) {
      m->column_names(j) = names[static_cast<std::size_t>(j - 1)];
      m->column_code(j) = column_code_of(j, 1, j);
    }
    m->submatrix_count = static_cast<int>(segments_per_submatrix.size());
    for (int s = 1; s <= m->submatrix_count; ++s) m->segments_per_submatrix(s) = segments_per_submatrix[static_cast<std::size_t>(s - 1)];
    m->segment_count = static_cast<int>(columns_per_segment.size());
    for (int g = 1; g <= m->segment_count; ++g) m->columns_per_segment(g) = columns_per_segment[static_cast<std::size_t>(g - 1)];
    m->distinct_count = 1;
    m->distinct_coefficients(1) = 1.0f;
    for (int l = 1; l <= lines; ++l) std::fill_n(m->coefficient_matrix.row(l), kMaxMatrixColumns, std::int8_t{0});
  }
  void set(int line, int column, int value) { m->coefficient_matrix(line, column) = static_cast<std::int8_t>(value); }
};

TEST_F(ByteCodeTest, ZeroRowsAndADistributionSubmatrixWithoutEntriesAreReported) {
  // D, H, P, S with one column each; the D column has no entry; line 2 has no position.
  HandMatrix h(2, {"DS1L01N", "HI1L01N", "P01L01N", "S01L01N"}, {1, 1, 1, 1}, {1, 1, 1, 1});
  for (int l = 1; l <= 2; ++l) {
    h.set(l, 2, 1);
    h.set(l, 4, 1);
  }
  h.set(1, 3, 1);
  const Built b = build(*h.m, 0, 0, {1, 1, 1, 1}, 4);
  EXPECT_TRUE(b.result.no_continuous_lines);
  EXPECT_EQ(b.result.zero_rows, 1);
  EXPECT_EQ(b.model->model_class, kClassDiscrete);
  EXPECT_EQ(b.model->discrete_line_count, 2);
}

TEST_F(ByteCodeTest, LinesBeyond255AreAddressedInTheDerivativeLists) {
  // 300 singlet-like lines; column 3 (a free position) enters lines 1, 255, 256 and 300.
  HandMatrix h(300, {"HI1L01N", "P01L01N", "S01L01N"}, {1, 1, 1}, {1, 1, 1});
  for (int l = 1; l <= 300; ++l) {
    h.set(l, 1, 1);
    h.set(l, 3, 1);
  }
  for (int l : {1, 255, 256, 300}) h.set(l, 2, -1);
  const Built b = build(*h.m, 0, 0, {0, 1, 0}, 2);
  ASSERT_FALSE(b.result.overflow);
  EXPECT_EQ(derivative_list(*b.model, b.model->discrete_deriv_offset(2)),
            (std::vector<DerivativeEntry>{{1, 3, 1, 2}, {255, 3, 1, 2}, {256, 3, 1, 2}, {300, 3, 1, 2}}));
  // Line 300 is written low byte first: 44, 1.
  const int offset = b.model->discrete_deriv_offset(2);
  EXPECT_EQ(bytes(*b.model, offset + 15, offset + 16), (std::vector<int>{44, 1}));
  EXPECT_EQ(bytes(*b.model, offset + 20, offset + 21), (std::vector<int>{0, 0}));
  EXPECT_EQ(b.model->byte_code_length, offset + 21);
}

TEST_F(ByteCodeTest, TheByteCodeMayFillItsCapacityExactlyAndNotOneTermMore) {
  // 999 lines with one segment per submatrix: 41 intensity columns (40 on every line, the 41st
  // on lines 1..700), one position column (free) on lines 1..3, one width column on every line.
  // Terms 999*40 + 700 + 3 + 999 = 41662, segment ends 3*999: 3*(41662 + 999) = 127983 bytes,
  // and the position's list of 3 entries: 3*5 + 2 = 17, together 128000.
  std::vector<std::string> names;
  for (int j = 1; j <= 41; ++j) names.push_back("HI1L01N");
  names.push_back("P01L01N");
  names.push_back("S01L01N");
  auto make = [&](int extra_terms) {
    auto h = std::make_unique<HandMatrix>(999, names, std::vector<int>{1, 1, 1}, std::vector<int>{41, 1, 1});
    for (int l = 1; l <= 999; ++l) {
      for (int j = 1; j <= 40; ++j) h->set(l, j, 1);
      if (l <= 700 + extra_terms) h->set(l, 41, 1);
      h->set(l, 43, 1);
    }
    for (int l = 1; l <= 3; ++l) h->set(l, 42, 1);
    return h;
  };
  std::vector<float> errors(43, 0.0f);
  errors[41] = 1.0f;
  const auto full = make(0);
  const Built b = build(*full->m, 0, 0, errors, 42);
  EXPECT_FALSE(b.result.overflow);
  EXPECT_EQ(b.model->byte_code_length, kByteCodeCapacity);
  EXPECT_EQ(b.model->discrete_deriv_offset(42), kByteCodeCapacity - 16);
  EXPECT_EQ(b.result.zero_rows, 996);   // lines 4..999 have no position

  const auto over = make(1);
  EXPECT_TRUE(build(*over->m, 0, 0, errors, 42).result.overflow);
  // Without the position's list the one more term fits.
  std::vector<float> fixed(43, 0.0f);
  const Built terms_only = build(*over->m, 0, 0, fixed, 0);
  EXPECT_FALSE(terms_only.result.overflow);
  EXPECT_EQ(terms_only.model->byte_code_length, 127986);
}

TEST_F(ByteCodeTest, ARecordCompiledAgainHoldsNothingOfAnEarlierBuild) {
  // A compilation clears only the part of the record the last build used, and a build that does
  // not fit takes its bytes back: after a full, a small and an overflowing build, a small model
  // reads byte for byte as in a fresh record.  Models as in the capacity test above; the small
  // one has the same columns on 3 lines.
  std::vector<std::string> names;
  for (int j = 1; j <= 41; ++j) names.push_back("HI1L01N");
  names.push_back("P01L01N");
  names.push_back("S01L01N");
  auto make = [&](int lines, int extra_terms) {
    auto h = std::make_unique<HandMatrix>(lines, names, std::vector<int>{1, 1, 1}, std::vector<int>{41, 1, 1});
    for (int l = 1; l <= lines; ++l) {
      for (int j = 1; j <= 40; ++j) h->set(l, j, 1);
      if (l <= 700 + extra_terms) h->set(l, 41, 1);
      h->set(l, 43, 1);
    }
    for (int l = 1; l <= 3; ++l) h->set(l, 42, 1);
    return h;
  };
  std::vector<float> errors(43, 0.0f);
  errors[41] = 1.0f;
  const auto full = make(999, 0);
  const auto over = make(999, 1);
  const auto small = make(3, 0);
  const Built fresh = build(*small->m, 0, 0, errors, 42);
  ASSERT_GT(fresh.model->byte_code_length, 0);

  auto reused = std::make_unique<CompiledModel>();
  auto build_into = [&](const MatrixModel& m) {
    clear_compiled_model(*reused);
    const ByteCodeResult result = build_model_byte_code(m, 0, 0, errors, 1, 42, *reused);
    fill_coefficients(m, *reused);
    return result;
  };
  struct Case {
    const char* earlier;
    const MatrixModel* model;
    bool overflow;
  };
  for (const Case& c : {Case{"full", full->m.get(), false}, Case{"overflowing", over->m.get(), true}}) {
    SCOPED_TRACE(c.earlier);
    EXPECT_EQ(build_into(*c.model).overflow, c.overflow);
    if (c.overflow) {
      EXPECT_EQ(reused->byte_code_length, 0);
      EXPECT_EQ(bytes(*reused, 1, kByteCodeCapacity), std::vector<int>(kByteCodeCapacity, 0));
    }
    ASSERT_FALSE(build_into(*small->m).overflow);
    EXPECT_EQ(reused->byte_code_length, fresh.model->byte_code_length);
    EXPECT_EQ(bytes(*reused, 1, kByteCodeCapacity), bytes(*fresh.model, 1, kByteCodeCapacity));
    EXPECT_EQ(reused->line_count, fresh.model->line_count);
    for (int l = 1; l <= fresh.model->line_count; ++l) {
      EXPECT_EQ(reused->line_records(l).data, fresh.model->line_records(l).data);
      for (int g = 1; g <= kMaxSegments; ++g) EXPECT_EQ(reused->segment_value(l, g), fresh.model->segment_value(l, g));
    }
  }
}

TEST(DerivativeEntryTest, EntriesAreFiveBytesAndTheListEndsWithLineZero) {
  auto cm = std::make_unique<CompiledModel>();
  int pos = 1;
  write_derivative_entry(cm->byte_code, pos, {999, 20, 255, 54});
  write_derivative_list_end(cm->byte_code, pos);
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(bytes(*cm, 1, 7), (std::vector<int>{231, 3, 20, 255, 54, 0, 0}));
  int read = 1;
  DerivativeEntry e;
  ASSERT_TRUE(read_derivative_entry(cm->byte_code, 7, read, e));
  EXPECT_TRUE((e == DerivativeEntry{999, 20, 255, 54}));
  EXPECT_FALSE(read_derivative_entry(cm->byte_code, 7, read, e));
  EXPECT_EQ(read, 8);
  // An entry cut by the end of the code in use is not read.
  read = 1;
  EXPECT_FALSE(read_derivative_entry(cm->byte_code, 4, read, e));
}

}  // namespace
}  // namespace pelmar
