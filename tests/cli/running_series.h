// A fit of a series running in a child process while a test tries other commands on its files.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cli/fit_command.h"
#include "support/examples.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"

namespace pelmar::testing_support {

// A series run in a child process, with its stop tests off (it runs until its time limit), stopped
// (SIGSTOP) once it holds its files: the folder stands still while another run is tried.
class RunningSeries {
 public:
  explicit RunningSeries(const std::vector<std::string>& pars) {
    std::vector<std::string> args = pars;
    for (const char* a : {"--approximations", "1000000", "--time", "60"}) args.emplace_back(a);
    std::fflush(stdout);
    std::fflush(stderr);
    child_ = ::fork();
    if (child_ == 0) {
      if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
        ::_exit(3);
      // The threads of the passes that earlier tests started are not in the child: it passes alone.
      setenv("PELMAR_THREADS", "1", 1);
      std::vector<char*> argv = argv_of(args);
      ::_exit(cli::fit_command(static_cast<int>(argv.size()), argv.data()));
    }
    // Member 1 is held from the start of the run on; a few approximations more, then it stands.
    for (int waited = 0; waited < 20000 && !locked(pars[0]); waited += 20) ::usleep(20000);
    ::usleep(300000);
    ::kill(child_, SIGSTOP);
  }
  ~RunningSeries() {
    if (child_ > 0) end_with(SIGINT);  // the STOP button: the run ends with its files written
  }
  RunningSeries(const RunningSeries&) = delete;
  RunningSeries& operator=(const RunningSeries&) = delete;

  // Lets the run go on and sends it the signal; the wait status of its end.
  int end_with(int signal) {
    ::kill(child_, SIGCONT);
    ::kill(child_, signal);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    return status;
  }

  static bool locked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool held = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    return held;
  }

 private:
  pid_t child_ = -1;
};

// Two copies of an Fe3+ task whose fit never meets a stop test, as a series (a.par with a.exp,
// b.par with b.exp).
inline std::vector<std::string> endless_series(const TempDir& dir) {
  write_bytes(dir.file("fe3-295k.exp"), read_bytes(example("fe3-295k.exp")));
  write_bytes(dir.file("fe3-295k.par"), read_bytes(example("fe3-295k.par")));
  EXPECT_EQ(run_captured(cli::fit_command, {dir.file("fe3-295k.par")}), cli::kFitDone);  // the control records are written
  std::string par = read_bytes(dir.file("fe3-295k.par"));
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"*QLIM= 100.0000", "*QLIM= -1.00000"},
                                 {"*RLIM= 100000.0", "*RLIM= -1.00000"},
                                 {"*NRLIM=         2", "*NRLIM=        -1"}}) {
    const std::size_t at = par.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) par.replace(at, from.size(), to);
  }
  for (const char* task : {"a", "b"}) {
    write_bytes(dir.file(std::string(task) + ".par"), par);
    write_bytes(dir.file(std::string(task) + ".exp"), read_bytes(dir.file("fe3-295k.exp")));
  }
  return {dir.file("a.par"), dir.file("b.par")};
}

}  // namespace pelmar::testing_support
