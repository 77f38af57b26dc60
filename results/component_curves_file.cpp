/*
 * Turns the component curves of one spectrum into text records for a column file and writes them.
 * component_curves_records picks the components marked by a negative selection entry. It formats
 * one header of their labels plus "SUM", then one record per point holding x, each marked curve
 * and component 0 as the sum. The writer hands these records to write_records_reporting.
 */
#include "results/component_curves_file.h"

#include <algorithm>

#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/fit_control.h"
#include "common/record_format.h"
#include "common/spectrum_records.h"
#include "model/model_columns.h"
#include "results/component_subspectra.h"

namespace pelmar {

namespace {

// The colon ends the record after the last cell's four blanks.
constexpr const char* kHeaderPattern = "(5X,'X',6X,40(:,2X,A8,4X))";
// x takes a 12-wide field and each curve a 14-wide field with six significant digits; 1P scales
// each number to one digit before the point.
constexpr const char* kPointPattern = "(1P,G12.4,40(1P,G14.6))";

// A label as text: the NUL that ends a short label becomes a blank.
std::string label_text(int c) {
  // The label is copied as its raw characters, including any NUL padding, which the next line
  // turns into blanks.
  std::string text(component_labels(c).begin(), component_labels(c).end());
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

void append(std::vector<std::string>& records, const std::vector<std::string>& more) {
  records.insert(records.end(), more.begin(), more.end());
}

}  // namespace

std::vector<std::string> component_curves_records(int k) {
  std::vector<std::string> records;
  // An out-of-range k yields no records at all, not even the header.
  if (k < 1 || k > kMaxSpectra) return records;
  std::vector<int> marked;
  // The clamp keeps c within the selection rows, and a negative total_components marks nothing.
  for (int c = 1; c <= std::clamp(total_components, 0, kSelectionRows); ++c)
    if (component_selection(c, k) < 0) marked.push_back(c);

  std::vector<std::string> labels;
  for (int c : marked) labels.push_back(label_text(c));
  labels.emplace_back("SUM   ");
  std::vector<FieldArg> header(labels.begin(), labels.end());
  append(records, format_records(kHeaderPattern, header));

  for (int i = 1; i <= fit_control.points(); ++i) {
    std::vector<FieldArg> values{FieldArg(spectrum_points.x(k, i))};
    for (int c : marked) values.emplace_back(component_curves(i, k, c));
    // Component 0 is appended last in every point record, matching the SUM label at the end of the
    // header.
    values.emplace_back(component_curves(i, k, 0));
    append(records, format_records(kPointPattern, values));
  }
  return records;
}

int write_component_curves_file(const std::string& path, int k) {
  return write_records_reporting(path, component_curves_records(k));
}

}  // namespace pelmar
