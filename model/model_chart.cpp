/*
 * Prints the coefficient matrix as a character chart. write_model_chart cuts the sorted columns
 * into blocks that fit the chart width and has one Chart print each block, then the legend once
 * after all blocks. Every row is a label followed by two characters per column. A block starts
 * with header rows for the submatrix, segment, name and exponent of each column, then has one row
 * per matrix line holding the signed symbol of each entry.
 */
#include "model/model_chart.h"

#include <algorithm>
#include <string>

#include "common/field_format.h"
#include "common/record_file.h"

namespace pelmar {
namespace {

constexpr int kLabelWidth = 8;
constexpr int kCellWidth = 2;
constexpr int kLegendEntryWidth = 20;
constexpr int kLegendValueWidth = 15;
constexpr int kLegendDigits = 7;
constexpr std::string_view kRule = " =======";

// The symbol of distinct value v: "1" for the value 1, then "A", "B", ... for 2, 3, ...
char coefficient_symbol(int v) { return v <= 1 ? '1' : static_cast<char>('A' + v - 2); }

class Chart {
 public:
  Chart(int unit_no, const MatrixModel& m, std::span<const ParameterName> names)
      : out_(unit(unit_no)), m_(m), names_(names) {}

  void block(int first, int last);
  void legend(int width);

 private:
  // The actual parameter's name of a non-standard column, nullptr for a column that is its own.
  const ParameterName* actual_name(int j) const {
    const int code = m_.column_code(j);
    const int actual = column_actual(code);
    // A column whose actual parameter equals its own number is standard. So is an actual number
    // outside the names, which gets no name.
    if (actual == column_own(code) || actual < 1 || static_cast<std::size_t>(actual) > names_.size()) return nullptr;
    return &names_[static_cast<std::size_t>(actual - 1)];
  }
  template <typename Cell>
  void row(std::string_view label, int first, int last, Cell cell) {
    // The label is as wide as kLabelWidth and each column adds kCellWidth characters, so 60
    // columns fill a row of 8 + 2 × 60 = 128.
    std::string text(label);
    for (int j = first; j <= last; ++j) {
      const auto [a, b] = cell(j);
      text += a;
      text += b;
    }
    out_.write_record(text);
  }

  RecordFile& out_;
  const MatrixModel& m_;
  std::span<const ParameterName> names_;
};

void Chart::block(int first, int last) {
  const auto pair = [](char a, char b) { return std::pair<char, char>(a, b); };
  row("        ", first, last, [&](int) { return pair(' ', ' '); });
  // The first three characters of the column name give the submatrix, the segment and the first
  // name letter.
  row(" SUBMX: ", first, last, [&](int j) { return pair(' ', m_.column_names(j)[0]); });
  row("  SEGM: ", first, last, [&](int j) { return pair(' ', m_.column_names(j)[1]); });
  row(kRule, first, last, [&](int j) { return pair('=', m_.column_names(j)[2]); });
  for (int c = 4; c <= 8; ++c) {
    const std::string_view label = c == 6 ? "  NAME: " : "        ";
    // Column name characters 4-8 go in the second place of each cell. Characters 1-5 of the actual
    // parameter's name go in the first place, and stay blank for a standard column.
    row(label, first, last, [&](int j) {
      const ParameterName* actual = actual_name(j);
      return pair(actual ? (*actual)[static_cast<std::size_t>(c - 4)] : ' ', m_.column_names(j)[static_cast<std::size_t>(c - 1)]);
    });
  }
  // This rule row carries character 6 of the actual name under its first five.
  row(kRule, first, last, [&](int j) {
    const ParameterName* actual = actual_name(j);
    return actual ? pair((*actual)[5], '=') : pair('=', '=');
  });
  for (int digit = 1; digit <= 3; ++digit) {
    const std::string_view label = digit == 3 ? "   EXP: " : "        ";
    // The exponent goes down in three rows, one formatted digit per row. Characters 7 and 8 of the
    // actual name fill the lead place on the first two rows.
    row(label, first, last, [&](int j) {
      const ParameterName* actual = actual_name(j);
      const char lead = actual && digit < 3 ? (*actual)[static_cast<std::size_t>(5 + digit)] : ' ';
      const std::string digits = format_integer(column_exponent(m_.column_code(j)), 3, 3);
      return pair(lead, digits[static_cast<std::size_t>(digit - 1)]);
    });
  }
  row(kRule, first, last, [&](int) { return pair('=', '='); });

  // Matrix lines are numbered kind by kind, component by component, then line by line, so this
  // running counter matches the row of coefficient_matrix. The label, such as the letter, the
  // component, "/", the line and ":", takes 8 characters.
  int line = 0;
  for (int k = 1; k <= std::min(m_.component_kind_count, kMaxComponentKinds); ++k) {
    const char letter = m_.kind_letters[static_cast<std::size_t>(2 * k - 1)];
    for (int component = 1; component <= m_.component_counts(k); ++component) {
      for (int l = 1; l <= m_.lines_per_kind(k); ++l) {
        // Printing stops at the last model line even if the kinds declare more.
        if (++line > std::min(m_.line_count, kMaxMatrixLines)) return;
        std::string label = " ";
        label += letter;
        label += format_integer(component, 2) + "/" + format_integer(l, 2) + ":";
        row(label, first, last, [&](int j) {
          const int v = m_.coefficient_matrix(line, j);
          if (v == 0) return pair(' ', ' ');
          // The sign goes in the first place and the symbol of the absolute distinct index goes in
          // the second.
          return pair(v < 0 ? '-' : ' ', coefficient_symbol(v < 0 ? -v : v));
        });
      }
    }
  }
  row(kRule, first, last, [&](int) { return pair('=', '='); });
}

void Chart::legend(int width) {
  const int b = std::min(m_.distinct_count, kMaxDistinctCoefficients);
  // When only the value 1 is present it prints as "1", so no legend is written.
  if (b <= 1) return;
  out_.write_record(std::string(static_cast<std::size_t>(width), ' '));
  // Each entry takes 20 characters, so a 128-wide chart holds 6 entries per row.
  const int per_row = std::max(width / kLegendEntryWidth, 1);
  std::string text;
  int in_row = 0;
  for (int v = 2; v <= b; ++v) {
    text += "  ";
    text += coefficient_symbol(v);
    text += " =" + format_general(m_.distinct_coefficients(v), kLegendValueWidth, kLegendDigits);
    if (++in_row == per_row || v == b) {
      // The row is padded with blanks to the chart width but never cut shorter.
      text.resize(static_cast<std::size_t>(std::max(width, static_cast<int>(text.size()))), ' ');
      out_.write_record(text);
      text.clear();
      in_row = 0;
    }
  }
}

}  // namespace

void write_model_chart(int unit_no, int chart_width, const MatrixModel& matrix,
                       std::span<const ParameterName> component_names) {
  // With width 128 this gives (128 − 8) / 2 = 60 columns per block. A width too small for one
  // column still gives 1.
  const int per_block = std::max((chart_width - kLabelWidth) / kCellWidth, 1);
  const int columns = std::clamp(matrix.column_count, 0, kMaxMatrixColumns);
  Chart chart(unit_no, matrix, component_names);
  for (int first = 1; first <= columns; first += per_block) {
    chart.block(first, std::min(first + per_block - 1, columns));
  }
  chart.legend(chart_width);
}

}  // namespace pelmar
