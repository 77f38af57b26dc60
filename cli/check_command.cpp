#include "cli/check_command.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "model/parameter_file.h"
#include "model/scanner.h"

namespace pelmar::cli {

int run_check_command(const char* path) {
  const int input = par_unit(1);
  const int listing = protocol_unit(1);
  if (unit(input).open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    std::fprintf(stderr, "pelmar-cli: cannot open %s\n", path);
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path listing_path =
      std::filesystem::temp_directory_path(ec) /
      ("pelmar-check-" + std::to_string(static_cast<long>(::getpid())) + ".lst");
  if (ec || unit(listing).open(listing_path.string(), FileStatus::Replace, FileAction::Write) != kIoOk) {
    std::fprintf(stderr, "pelmar-cli: cannot create a listing file\n");
    unit(input).close();
    return 2;
  }

  // Record 1 (the model code) belongs to the caller; the scanner reads the rest and copies every
  // record it reads into the listing, with its diagnostics.
  std::string record1;
  unit(input).read_record(record1);
  scanner = ScannerState{};
  scanner.input_unit = input;
  scanner.listing_unit = listing;
  std::array<char, kTitleLength> title;
  title.fill(' ');
  int count = 0;
  read_parameter_input(title, kMaxSlots, kMaxSlots, count, parameter_table, 1,
                       state_flags.isotope_fe57);
  unit(input).close();
  unit(listing).close();

  RecordFile lines;
  if (lines.open(listing_path.string(), FileStatus::Old, FileAction::Read) == kIoOk) {
    std::string line;
    while (lines.read_record(line) == kIoOk) std::printf("%s\n", line.c_str());
    lines.close(true);
  }
  const int errors = scanner.diag_count(kCountErrors);
  std::printf("Errors: %d  Warnings: %d  Comments: %d\n", errors, scanner.diag_count(kCountWarnings),
              scanner.diag_count(kCountComments));
  return errors > 0 ? 1 : 0;
}

}  // namespace pelmar::cli
