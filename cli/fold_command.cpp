// pelmar-cli fold FILE [--point P] [--search] [--steps N] [--step H]: folds the mirror-symmetric
// sweep in an EXP file of channels about the folding point P (default: the middle of the sweep),
// or with --search about the point the least-squares search finds around it, and rewrites the
// file with the folded spectrum as the window's Fold command does.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/arguments.h"
#include "cli/check_command.h"
#include "cli/commands.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "platform/hooks.h"
#include "spectra/exp_file.h"
#include "treatment/fold.h"

namespace pelmar::cli {
namespace {

// The sweep read from the file must hold 500 to 1024 channels, bounds included; any other count is
// refused with exit code 1 after the file has been read.
constexpr int kMinChannels = 500;
constexpr int kMaxChannels = 1024;

// Every argument the loop cannot accept ends here, so a parse failure always exits with 2 and
// never touches the file.
int usage() {
  std::fputs("usage: pelmar-cli fold FILE.exp [--point P] [--search] [--steps N] [--step H]\n",
             stderr);
  return 2;
}

}  // namespace

int fold_command(int argc, char** argv) {
  const char* file = nullptr;
  bool search = false, point_given = false;
  // The step of 0.04 and the 1000 steps apply unless --step or --steps replace them; the point of
  // 0 is never used unless --point sets it (the middle of the sweep is used otherwise).
  float point = 0.0f, step = 0.04f;
  int steps = 1000;
  // A flag that takes a value matches only when another argument follows it, so a trailing
  // "--point" falls to the last branch and gives usage, as does a second file name or any unknown
  // dash argument.
  for (int j = 0; j < argc; ++j) {
    const bool has_value = j + 1 < argc;
    if (std::strcmp(argv[j], "--search") == 0) {
      search = true;
    } else if (std::strcmp(argv[j], "--point") == 0 && has_value) {
      // argv[++j] consumes the value, so the loop does not see it again as a file name.
      if (!real_argument("--point", argv[++j], fold_point_kept, "a number from 0.001 to 9999.999", point))
        return usage();
      point_given = true;
    } else if (std::strcmp(argv[j], "--steps") == 0 && has_value) {
      if (!whole_argument("--steps", argv[++j], 0, kMaxFoldSteps, steps)) return usage();
    } else if (std::strcmp(argv[j], "--step") == 0 && has_value) {
      if (!real_argument("--step", argv[++j], fold_step_kept, "a number from -99.9999 to 999.9999", step))
        return usage();
    } else if (argv[j][0] != '-' && file == nullptr) {
      file = argv[j];
    } else {
      return usage();
    }
  }
  if (file == nullptr) return usage();
  const std::string path = file;
  if (path.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: the path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  std::error_code ec;
  // The error_code form does not throw; when status fails, exists reports false and the path is
  // reported as not found.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    std::fprintf(stderr, "pelmar-cli: %s not found\n", path.c_str());
    return 1;
  }
  if (!std::filesystem::is_regular_file(status)) {
    std::fprintf(stderr, "pelmar-cli: %s is not a regular file\n", path.c_str());
    return 1;
  }
  // The routines below report through message boxes, so each box is printed instead: information
  // boxes to stdout and the rest to stderr. Each box is answered OK, so the run never waits for
  // input.
  platform::hooks().message_box = [](const platform::MessageBoxRequest& r) {
    std::fprintf(r.icon == platform::kIconInformation ? stdout : stderr, "%s: %s\n",
                 r.caption.c_str(), r.text.c_str());
    return platform::kIdOk;
  };

  if (held_files_refused({path})) return 1;
  // The shared records are reset before member 1 is filled with this path, so nothing from an
  // earlier state is carried into the fold.
  series_files = SeriesFiles{};
  raw_spectrum = RawSpectrum{};
  state_flags.calibration_spectrum = false;
  series_files.data_files(1) = path;
  int n = 0;
  if (read_exp_file(path, series_files.titles(1), n, raw_spectrum.x.begin(),
                    raw_spectrum.y.begin(), kMaxRawPoints) != 1) {
    std::fprintf(stderr, "Error: Error in file %s\n", path.c_str());
    return 1;
  }
  raw_spectrum.point_count = n;
  // Checked only after the read: a file already on the velocity scale is refused with 1 and is not
  // rewritten.
  if (state_flags.velocity_calibrated) {
    std::fprintf(stderr, "pelmar-cli: %s is on the velocity scale; only a sweep of channels is folded\n",
                 path.c_str());
    return 1;
  }
  if (n < kMinChannels || n > kMaxChannels) {
    std::fprintf(stderr, "Error: Error in number of points data! (%d points in %s)\n", n,
                 path.c_str());
    return 1;
  }

  // Without --point the fold starts from the middle of the sweep.
  tool_settings.spectrometer_index = 1;
  // For n = 1024 the default point is 512.5, and for n = 500 it is 250.5.
  tool_settings.fold_points(1) = point_given ? point : 0.5f * static_cast<float>(n) + 0.5f;
  // A value of 1 selects the least-squares search around the point; 0 folds about the point as
  // given.
  tool_settings.fold_point_computation = search ? 1 : 0;
  tool_settings.fold_step = step;
  tool_settings.fold_step_count = steps;
  // A result other than 1 exits with 1. Any message has already been printed through the hook
  // above.
  if (fold_spectrum(1, false) != 1) return 1;
  std::printf("Folded %s about %.3f: %d points\n", path.c_str(),
              static_cast<double>(tool_settings.fold_points(1)), raw_spectrum.point_count);
  return 0;
}

}  // namespace pelmar::cli
