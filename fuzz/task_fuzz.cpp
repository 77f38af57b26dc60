// Fuzz harness: a whole task through the command-line fit.  The input is a parameter file and its
// data file (two parts, see two_parts); they are written as a task in a folder of the harness's
// own, fitted for one approximation (read, compile, one approximation, write), and a fit that
// ends with exit code 0 must leave a task that the check compiles again without an error: a
// parameter file the program wrote and then refuses is a fault.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/check_command.h"
#include "cli/fit_command.h"
#include "common/record_file.h"
#include "fuzz/fuzz_support.h"

namespace {

// The folder of the task, made once per process in the temporary folder, with the settings
// folder inside it; removed when the process ends normally (a fault keeps it for a look).
std::string made_folder;

void remove_task_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(made_folder, ignored);
}

const std::string& task_folder() {
  static const std::string folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "pelmar-task-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(name.data());
    if (made == nullptr) std::abort();
    const std::string f(made);
    made_folder = f;
    std::atexit(remove_task_folder);
    ::setenv("XDG_CONFIG_HOME", (f + "/config").c_str(), 1);
    ::setenv("HOME", f.c_str(), 1);
    // The listings and results the commands print are not what is tested.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string& folder = task_folder();
  const auto [par_bytes, exp_bytes] = fuzzing::two_parts(fuzzing::bytes_of(data, size));
  const std::string par = folder + "/task.par";
  const std::string exp = folder + "/task.exp";
  for (const char* extra : {".pr", ".pr1", ".m", ".gr", ".bak", ".bk1", ".bk2"})
    std::remove((folder + "/task" + extra).c_str());
  if (write_file_replacing(par, par_bytes) != kIoOk || write_file_replacing(exp, exp_bytes) != kIoOk)
    std::abort();
  (void)take_failed_writes();

  int fitted = 1;
  fuzzing::run_input([&] {
    std::string arguments[] = {par, "--approximations", "1"};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data()};
    fitted = cli::fit_command(3, argv);
  });
  if (fitted != 0) return 0;
  int checked = 1;
  fuzzing::run_input([&] { checked = cli::run_check_command(par.c_str()); });
  if (checked != 0) {
    std::fprintf(stderr, "task_fuzz: the fit ended with exit code 0 and the check refuses its task\n");
    std::abort();
  }
  return 0;
}
