/*
 * Builds the results-table records of one spectrum as fixed-column text. First comes a header of
 * column titles and component labels. Then one row is written per point, holding the subspectrum
 * value of every component, with the field and splitting distribution tables placed to the right
 * when the model has them. header_part and row_part format through format_record and then cut or
 * pad to 8 + 14 characters per item, so the header's length fixes the column where each
 * distribution starts before any row is written. Each row record is cut to a length chosen from
 * which distributions still have rows at that point.
 */
#include "results/results_table_file.h"

#include <algorithm>
#include <vector>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "model/model_columns.h"
#include "results/area_fractions.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "results/physical_quantities.h"

namespace pelmar {

namespace {

constexpr int kTitleItems = 5;

// A part of the header: "    NR  " and every item as two blanks, 8 characters and four blanks.
std::string header_part(const std::vector<std::string>& items) {
  std::vector<FieldArg> values(items.begin(), items.end());
  // The repeat count is at least 40, so the pattern has a field for every item of a short list and
  // for every item of a longer one.
  const int count = std::max(40, static_cast<int>(items.size()));
  std::string text = format_record("(4X,'NR',2X," + std::to_string(count) + "(2X,A8,4X))", values);
  // Cut or padded to exactly 8 + 14 characters per item (3 items give 50), so a part placed after
  // it starts at a known column.
  text.resize(8 + 14 * items.size(), ' ');
  return text;
}

// The row part of a distribution: (1X,I5,2X,40(1P,G14.6)) with the row number and the items.
std::string row_part(int row, const std::vector<float>& items) {
  std::vector<FieldArg> values{FieldArg(row)};
  for (float v : items) values.emplace_back(v);
  const int count = std::max(40, static_cast<int>(items.size()));
  // The 1X,I5,2X prefix takes 8 characters and each G14.6 value 14, the same widths as the header
  // part above it.
  std::string text = format_record("(1X,I5,2X," + std::to_string(count) + "(1P,G14.6))", values);
  text.resize(8 + 14 * items.size(), ' ');
  return text;
}

// Places text at column `column` (1-based) of the line, which grows as needed.
void place(std::string& line, std::size_t column, const std::string& text) {
  // A shorter line is first padded with blanks; text already at those columns is overwritten, not
  // shifted.
  if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
  line.replace(column - 1, text.size(), text);
}

std::vector<std::string> distribution_labels(int first_global, int members) {
  std::vector<std::string> labels;
  for (int m = 0; m < members; ++m) {
    std::string label = component_table_label(first_global + m);
    // The two leading blanks of the component label become "D/", so the distribution column keeps
    // the component's kind letter and number.
    label.replace(0, 2, "D/");
    labels.push_back(label);
  }
  return labels;
}

}  // namespace

std::string component_table_label(int c) {
  std::string label;
  // Components within the label table use their stored label; any later one gets a label built
  // from the counts.
  if (c >= 1 && c <= kMaxKindComponents) {
    const ComponentLabel& l = component_labels(c);
    label.assign(l.begin(), l.end());
  } else {
    // Beyond the label table: the same form from the component counts.
    const int s = component_counts.sextets(), d = component_counts.doublets();
    // With 3 sextets and 2 doublets, c = 4 gives 'D' with number 1, and c = 12 gives 'L' with
    // number 7; a number of 10 or more puts its tens digit in place of the '_'.
    const char letter = c <= s ? 'S' : c <= s + d ? 'D' : 'L';
    const int number = c <= s ? c : c <= s + d ? c - s : c - s - d;
    label = std::string("  ") + letter + ":_" + (number >= 10 ? char('0' + number / 10 % 10) : '_') +
            char('0' + number % 10);
  }
  // The label is always 8 characters, and the first NUL copied from the stored label becomes a
  // blank.
  label.resize(8, ' ');
  const std::size_t nul = label.find('\0');
  if (nul != std::string::npos) label[nul] = ' ';
  return label;
}

void write_results_table_file(int k, const ParameterValues& values) {
  if (k < 1 || k > kMaxSpectra) return;
  // Capped at kMaxComponentCurves, so only components that have a computed curve get a column.
  const int n_c = std::min(component_counts.sextets() + component_counts.doublets() + component_counts.singlets(),
                           kMaxComponentCurves);
  const int n = fit_control.points();
  // Returns before the area shares, the column title or any record, so the unit is left untouched.
  if (n_c < 1) return;
  const bool velocity = state_flags.velocity_calibrated;
  RecordFile& out = unit(results_unit(k));

  // The titles and the main header.
  spectrum_column_titles(1) = velocity ? " X[MM/S]" : "   X    ";
  std::vector<std::string> items;
  // The first five column titles lead the header, then one label per component.
  for (int t = 1; t <= kTitleItems; ++t) items.emplace_back(spectrum_column_titles(t).view());
  for (int c = 1; c <= n_c; ++c) items.push_back(component_table_label(c));
  std::string header = header_part(items);
  // The record length grows below by 8 + 14 per distribution column for each distribution that has
  // rows.
  std::size_t record_length = 74 + 14 * static_cast<std::size_t>(n_c);

  // The area shares and the two distributions.
  compute_area_fractions(k);
  const DistributionParameterSlots& d = distribution_parameter_slots;
  DistributionTable field, splitting;
  // A distribution is made only when its slot is set; otherwise its table keeps zero rows and gets
  // no columns.
  if (d.distribution_sextet >= 1) field = field_distribution(k, values);
  if (d.distribution_doublet >= 1) splitting = splitting_distribution(k, values);
  std::size_t field_column = 0, splitting_column = 0;
  if (field.rows > 0) {
    // With velocity calibration the field table has two abscissa columns, the second in tesla, and
    // each row below fills both.
    std::vector<std::string> part = velocity ? std::vector<std::string>{"G0[MM/S]", "  G0[T] "}
                                             : std::vector<std::string>{"   G0   "};
    for (const std::string& label : distribution_labels(field.first_member, field.members)) part.push_back(label);
    // A SUM column appears only when the distribution has more than one member.
    if (field.members > 1) part.emplace_back("  SUM");
    // The field part starts right after the main header; the splitting part starts after whatever
    // precedes it.
    field_column = header.size() + 1;
    place(header, field_column, header_part(part));
    record_length += 8 + 14 * static_cast<std::size_t>(field.columns);
  }
  if (splitting.rows > 0) {
    std::vector<std::string> part{velocity ? "QS[MM/S]" : "   QS   "};
    // Splitting members are numbered within the doublets, so the sextet count is added to reach
    // the global component label.
    for (const std::string& label :
         distribution_labels(component_counts.sextets() + splitting.first_member, splitting.members))
      part.push_back(label);
    if (splitting.members > 1) part.emplace_back("  SUM");
    splitting_column = header.size() + 1;
    place(header, splitting_column, header_part(part));
    record_length += 8 + 14 * static_cast<std::size_t>(splitting.columns);
  }

  // The header record after two empty records.
  header.resize(std::max(header.size(), record_length), ' ');
  // Two empty records come first, then the header cut to the record length.
  out.write_record("");
  out.write_record("");
  out.write_record(header.substr(0, record_length));

  // The rows.
  const std::string main_pattern =
      velocity ? "(1X,I5,F12.5,2(F14.6),F15.8,F14.0,F13.6," + std::to_string(std::max(36, n_c)) + "(F14.6))"
               : "(1X,I5,F10.0,F16.0,2(F14.0),F18.12,F11.0," + std::to_string(std::max(36, n_c)) + "(F14.0))";
  // Every main part is padded to this length, so the distribution columns placed after it line up
  // with the header.
  const std::size_t main_length = 78 + 14 * static_cast<std::size_t>(n_c);
  const int rb = field.rows, rq = splitting.rows;
  const float tesla = tesla_per_mms();
  // The values and the text of a row keep their storage from row to row.
  std::vector<FieldArg> row;
  row.reserve(6 + static_cast<std::size_t>(n_c));
  std::string line;
  // Rows run to the longest of the points and the two distribution tables, so a long distribution
  // continues below the last point.
  for (int j = 1; j <= std::max({n, rb, rq}); ++j) {
    if (j <= n) {
      const float x = spectrum_points.x(k, j), fit = spectrum_points.model(k, j);
      const float measured = spectrum_points.measured(k, j);
      row.assign({FieldArg(j), FieldArg(x), FieldArg(fit), FieldArg(measured), FieldArg(measured - fit),
                  FieldArg(spectrum_points.weight(k, j))});
      for (int c = 1; c <= n_c; ++c) row.emplace_back(component_curves(j, k, c));
      // The main part starts the line, blank-padded to its length.
      format_record(line, main_pattern, row);
      if (line.size() < main_length) line.resize(main_length, ' ');
    } else {
      // Past the last point the main part is blank, keeping the distribution columns at their
      // header positions.
      line.assign(main_length, ' ');
    }
    if (j <= rb) {
      const std::size_t r = static_cast<std::size_t>(j - 1);
      std::vector<float> part{field.x[r]};
      // The second abscissa is the first converted with the tesla factor, matching the "G0[T]"
      // header column.
      if (velocity) part.push_back(field.x[r] * tesla);
      for (const std::vector<float>& member : field.member_values) part.push_back(member[r]);
      if (field.members > 1) part.push_back(field.sum[r]);
      place(line, field_column, row_part(j, part));
    }
    if (j <= rq) {
      const std::size_t r = static_cast<std::size_t>(j - 1);
      std::vector<float> part{splitting.x[r]};
      for (const std::vector<float>& member : splitting.member_values) part.push_back(member[r]);
      if (splitting.members > 1) part.push_back(splitting.sum[r]);
      place(line, splitting_column, row_part(j, part));
    }
    // With n_c = 2, 4 field columns, 3 splitting columns, 10 field rows and 5 splitting rows, rows
    // 1–5 are 94 + 14·9 = 220 long, rows 6–10 are 86 + 14·6 = 170, and later rows are 78 + 28 =
    // 106.
    std::size_t length = main_length;
    const std::size_t cb = static_cast<std::size_t>(field.columns), cq = static_cast<std::size_t>(splitting.columns);
    const std::size_t nc = static_cast<std::size_t>(n_c);
    if (rq >= 1 && rb >= 1 && j <= rq)
      length = 94 + 14 * (nc + cb + cq);
    else if (rq >= 1 && rb == 0 && j <= rq)
      length = 86 + 14 * (nc + cq);
    else if (j <= rb && (rq == 0 || rq < rb))
      length = 86 + 14 * (nc + cb);
    // The line is grown first so the cut below always yields exactly the chosen length.
    line.resize(std::max(line.size(), length), ' ');
    out.write_record(std::string_view(line).substr(0, length));
  }
}

}  // namespace pelmar
