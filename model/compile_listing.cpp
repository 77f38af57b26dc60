#include "model/compile_listing.h"

#include <cstdlib>
#include <string>

#include "common/field_format.h"
#include "common/record_file.h"
#include "model/diagnostics.h"
#include "model/scanner.h"

namespace pelmar {
namespace {

// The diagnostic of a velocity scale that passes 0 after a first point above 0.
constexpr int kDescendingDiagnostic = 3;

}  // namespace

void listing_record(int listing_unit, std::string_view text) {
  if (listing_unit == 0) return;
  RecordFile& file = unit(std::abs(listing_unit));
  if (file.is_open()) file.write_record(text);
}

void listing_diagnostic(int listing_unit, int number, std::string_view detail) {
  print_diagnostic(std::abs(listing_unit), number, scanner.diag_count, detail, static_cast<int>(detail.size()));
}

void listing_count_line(int listing_unit, int count) {
  listing_record(listing_unit, std::string(15, ' ') + "(" + format_integer(count, 3) + " TIMES)");
}

std::string listing_error_lines(const std::string& path) {
  RecordFile listing;
  std::string lines, record;
  if (listing.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return lines;
  bool under_error = false;
  constexpr std::size_t kErrorColumn = 3;   // the blanks before "ERROR"
  while (listing.read_record(record) == kIoOk) {
    const std::size_t text = record.find_first_not_of(' ');
    const std::size_t end = record.find_last_not_of(' ');
    const std::string_view trimmed =
        text == std::string::npos ? std::string_view() : std::string_view(record).substr(text, end - text + 1);
    // An error, and the lines indented under it (its detail and its count line).
    under_error = trimmed.starts_with("ERROR ") || (under_error && !trimmed.empty() && text > kErrorColumn);
    if (under_error) lines += "\n" + std::string(trimmed);
    // The verification finds a point at velocity 0 after a first point above 0: the velocities
    // descend, which the user mends with Reverse.
    if (trimmed.starts_with("ERROR ") && trimmed.ends_with(diagnostic_entry(kDescendingDiagnostic).text.trimmed()))
      lines +=
          "\n(the velocities of the data file descend: its first point lies above 0; Reverse turns the "
          "spectrum round)";
  }
  return lines;
}

}  // namespace pelmar
