// pelmar-cli list FILE.exp: the title, point count, velocity flag and points of an EXP file.
#include "cli/commands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/check_command.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "driver/fit_run.h"
#include "spectra/exp_file.h"

namespace pelmar::cli {

int list_command(int argc, char** argv) {
  if (argc != 1) {
    std::fputs("usage: pelmar-cli list FILE.exp\n", stderr);
    return 2;
  }
  std::error_code ec;
  if (std::filesystem::exists(argv[0], ec) && !std::filesystem::is_regular_file(argv[0], ec)) {
    std::fprintf(stderr, "pelmar-cli: %s is not a regular file\n", argv[0]);
    return 1;
  }
  RecordFile probe;
  if (probe.open(argv[0], FileStatus::Old, FileAction::Read) != kIoOk) {
    std::fprintf(stderr, "pelmar-cli: cannot read the experimental-data file %s\n", argv[0]);
    return 1;
  }
  probe.close();
  // A file is listed as a fit would read it: a file the fit's reader refuses (its header, a
  // record that is not a point, a file cut short) is refused with the reason the fit gives, and
  // no missing point is listed as a 0.
  series_files.member_count = 1;
  series_files.data_files(1) = argv[0];
  fit_control.spectrum_count = 1;
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  if (!check_data_files() || data_file_refused(argv[0])) return 1;
  TitleText title;
  int n = 0;
  raw_spectrum = RawSpectrum{};
  if (read_exp_file(argv[0], title, n, raw_spectrum.x.begin(), raw_spectrum.y.begin(),
                    kMaxRawPoints) != 1) {
    std::fprintf(stderr, "pelmar-cli: cannot read the experimental-data file %s\n", argv[0]);
    return 1;
  }
  raw_spectrum.point_count = n;
  std::printf("Title: %s\n", title.str().c_str());
  std::printf("Points: %d\n", n);
  std::printf("Velocity-calibrated: %s\n", state_flags.velocity_calibrated ? "yes" : "no");
  for (int i = 1; i <= n; ++i)
    std::printf("%6d %14.7g %14.7g\n", i, static_cast<double>(raw_spectrum.x(i)),
                static_cast<double>(raw_spectrum.y(i)));
  return 0;
}

}  // namespace pelmar::cli
