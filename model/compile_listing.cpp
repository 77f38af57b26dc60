#include "model/compile_listing.h"

#include <cstdlib>
#include <string>

#include "common/field_format.h"
#include "common/record_file.h"
#include "model/diagnostics.h"
#include "model/scanner.h"

namespace pelmar {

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

}  // namespace pelmar
