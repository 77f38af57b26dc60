// A built program run as a process of its own, as a user starts it: its arguments, variables added
// to the test's environment, its working folder and, when given, a disk that is full beyond so
// many bytes of a file; its standard output and error kept in files of that folder and read back,
// and its exit code.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace pelmar::testing_support {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program did not end by itself (a signal ended it)
  std::string output, errors;
};

inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const std::string& folder,
                              const std::vector<std::pair<std::string, std::string>>& environment = {},
                              std::uint64_t file_size_limit = 0) {
  const std::string out_file = folder + "/.program-stdout", err_file = folder + "/.program-stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (file_size_limit > 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails as on a full disk
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = file_size_limit;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = read_bytes(out_file);
  run.errors = read_bytes(err_file);
  ::unlink(out_file.c_str());
  ::unlink(err_file.c_str());
  return run;
}

}  // namespace pelmar::testing_support
