// pelmar-cli: the headless driver of the routines the window calls.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/fit_command.h"
#include "common/failed_writes.h"
#include "common/record_reset.h"
#include "platform/fp_trap.h"
#include "resources/version.h"

namespace {

// An entry pairs the exact name matched against argv[1] with its runner and the help line that
// usage prints.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

// Help lines are printed in this order. The check entry returns 2 unless it is given exactly one
// argument.
constexpr Command kCommands[] = {
    {"list", pelmar::cli::list_command, "list FILE.exp      title, point count and points"},
    {"import", pelmar::cli::import_command, "import FILE [--yes|--no]  spectrometer or text file to EXP"},
    {"fold", pelmar::cli::fold_command,
     "fold FILE.exp [--point P] [--search] [--steps N] [--step H]  fold a sweep of channels"},
    {"check", [](int argc, char** argv) { return argc == 1 ? pelmar::cli::run_check_command(argv[0]) : 2; },
     "check TASK.par     compile the task (TASK.par with TASK.exp): listing and result"},
    {"fit", pelmar::cli::fit_command,
     "fit TASK.par [TASK2.par ...] [--approximations N] [--time S] [--zero] [--link NAME ...]\n"
     "                     [--calibration FILE] [--accuracy Q ALPHA]  a whole fit (Ctrl-C stops it as STOP does)"},
    {"calibrate", pelmar::cli::calibrate_command,
     "calibrate FILE.exp --windows A1 A2 B1 B2 [--out CAL]  laser calibration to a calibration file\n"
     "  pelmar-cli calibrate TASK.par --iron|--snp [--out CAL]  calibration from a fitted iron foil or SNP"},
    {"reverse", pelmar::cli::reverse_command, "reverse FILE.exp   the points in reverse order (FILEr.exp)"},
    {"transform", pelmar::cli::transform_command,
     "transform TASK.par|TASK.exp --calibration CAL [--yes|--no]  channels to mm/s (TASKv)"},
};

// Asked for with --help, the text goes to stdout and the exit code is 0; after a mistake it goes
// to stderr and the code is 2.
int usage(std::FILE* out) {
  std::fputs("usage: pelmar-cli COMMAND ARGS\n       pelmar-cli --version\n", out);
  for (const auto& c : kCommands) std::fprintf(out, "  pelmar-cli %s\n", c.usage);
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return usage(stdout);
  if (std::strcmp(argv[1], "--version") == 0) {
    const std::string_view name = pelmar::resources::internal_name();
    const std::string_view version = pelmar::resources::product_version();
    std::printf("pelmar-cli (%.*s) %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(version.size()), version.data());
    return 0;
  }
  // The first entry whose name equals argv[1] runs; an unmatched name falls through to the
  // unknown-command message.
  for (const auto& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) {
      // The command is the process's task: the records are in their start state.
      pelmar::start_new_task();
      int code = 0;
      // Dropping two arguments leaves each command only its own: "pelmar-cli fold a.exp --search"
      // gives fold argc 2 with argv[0] = "a.exp".
      pelmar::platform::run_trapped([&] { code = c.run(argc - 2, argv + 2); });
      // A file the command could not write was named in a message; the old file was kept.
      if (code == 0 && pelmar::failed_writes_reported() > 0) code = 1;
      return code;
    }
  }
  // An unknown command prints its name, then the usage on stderr, and exits with 2.
  std::fprintf(stderr, "pelmar-cli: unknown command %s\n", argv[1]);
  return usage(stderr);
}
