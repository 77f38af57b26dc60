// Helpers for the tests of the matrix generator: running it over a standard matrix file (the
// shipped one or a text of the test), an optional supplementary file and a list of column names,
// and evaluating the lines of the resulting matrix for given parameter values.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/matrix_generator.h"
#include "model/model_columns.h"
#include "model_test_support.h"

namespace pelmar::testing_support {

inline std::string shipped_standard_file() {
  return std::string(PELMAR_FIXTURES) + "/../../resources/stdmx.qx";
}

struct MatrixRun {
  int result = -1;
  int errors = 0, warnings = 0, comments = 0;
  std::vector<std::string> listing;
  std::vector<int> numbers;    // the diagnostics printed, in order
  std::unique_ptr<MatrixModel> matrix = std::make_unique<MatrixModel>();

  // The sorted position of a column, 0 when absent.
  int column(std::string_view name) const {
    for (int j = 1; j <= matrix->column_count; ++j) {
      if (matrix->column_names(j) == name) return j;
    }
    return 0;
  }
  // The signed coefficients of a column over lines first..last.
  std::vector<float> coefficients(std::string_view name, int first, int last) const {
    std::vector<float> v;
    const int j = column(name);
    for (int line = first; line <= last; ++line) v.push_back(j == 0 ? -999.0f : matrix->coefficient(line, j));
    return v;
  }
};

struct MatrixSetup {
  std::vector<int> counts = {0, 0, 0};          // components of each kind, in pair order
  std::vector<std::string> names;               // component parameters in file order
  std::string standard_text;                    // empty: the shipped stdmx.qx
  std::string supplementary_text;               // used when has_supplementary
  bool has_supplementary = false;
  int listing_sign = 1;                         // +1 every record, -1 records with errors only
  int background_param_count = 2;
};

// Runs compile_model_spec as the model compiler does: the standard file on its unit, the
// supplementary file opened by name, the listing on a file of the test folder.
inline MatrixRun run_matrix(const TempDir& dir, const MatrixSetup& setup) {
  constexpr int kListingUnit = 51;
  scanner.diag_count.fill(0);
  std::string standard = shipped_standard_file();
  if (!setup.standard_text.empty()) {
    standard = dir.file("stdmx.qx");
    write_bytes(standard, setup.standard_text);
  }
  unit(kStandardMatrixUnit).open(standard, FileStatus::Old, FileAction::Read);
  unit(kListingUnit).open(dir.file("listing.pr"), FileStatus::Replace, FileAction::Write);
  scanner.listing_unit = setup.listing_sign * kListingUnit;
  bool supplementary = false;
  if (setup.has_supplementary) {
    write_bytes(dir.file("extra.qx"), setup.supplementary_text);
    supplementary = open_supplementary_file(dir.file("extra.qx")) == 0;
  }
  ComponentCounts counts;
  counts.component_kind_count = static_cast<int>(setup.counts.size());
  for (std::size_t k = 0; k < setup.counts.size(); ++k) counts.component_counts(static_cast<int>(k + 1)) = setup.counts[k];
  std::vector<ParameterName> names;
  for (const auto& n : setup.names) names.emplace_back(n);

  MatrixRun run;
  run.result = compile_model_spec(counts, names, setup.background_param_count, supplementary, *run.matrix);
  run.errors = scanner.diag_count(kCountErrors);
  run.warnings = scanner.diag_count(kCountWarnings);
  run.comments = scanner.diag_count(kCountComments);
  unit(kStandardMatrixUnit).close();
  unit(kSupplementaryUnit).close();
  unit(kListingUnit).close();
  run.listing = split_records(read_bytes(dir.file("listing.pr")));
  for (const auto& line : run.listing) {
    // " " + severity word (8) + number (3): the entry lines of the catalogue.
    if (line.size() >= 12 && (line.compare(1, 8, "  ERROR ") == 0 || line.compare(1, 8, "WARNING ") == 0 ||
                              line.compare(1, 8, "COMMENT ") == 0)) {
      run.numbers.push_back(std::stoi(line.substr(9, 3)));
    }
  }
  return run;
}

// The quantity of each line held in submatrix `letter` (S width, H intensity, P position, D
// distribution width): the product over the submatrix's segments of the sum of coefficient x
// value^exponent, a segment without terms in the line counting 1, as the model evaluates it.
// values(i) is the value of parameter-file column i.
inline std::vector<double> line_quantities(const MatrixModel& m, char letter, const std::vector<double>& values) {
  std::vector<double> result;
  for (int line = 1; line <= m.line_count; ++line) {
    double product = 1.0;
    bool any = false;
    int j = 1;
    while (j <= m.column_count) {
      const char c1 = m.column_names(j)[0];
      const char c2 = m.column_names(j)[1];
      double sum = 0.0;
      bool terms = false;
      for (; j <= m.column_count && m.column_names(j)[0] == c1 && m.column_names(j)[1] == c2; ++j) {
        const float c = m.coefficient(line, j);
        if (c1 != letter || c == 0.0f) continue;
        const int code = m.column_code(j);
        const double v = values[static_cast<std::size_t>(column_actual(code) - 1)];
        sum += static_cast<double>(c) * std::pow(v, column_exponent(code));
        terms = true;
      }
      if (terms) {
        product *= sum;
        any = true;
      }
    }
    result.push_back(any ? product : 0.0);
  }
  return result;
}

}  // namespace pelmar::testing_support
