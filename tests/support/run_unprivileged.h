// A command of the command-line program run in a child process that is not the superuser (the
// superuser writes through any mode), for tests of files the user may not write or read.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/run_captured.h"

namespace pelmar::testing_support {

// The exit code of a child that could not become an unprivileged user reaching the folder.
inline constexpr int kCannotRun = 77;

// Runs the command in the child, in the folder given (which that user must be able to enter and
// write); its standard error goes to errors_file when given.  Its exit code, or kCannotRun.
inline int run_unprivileged(int (*command)(int, char**), std::vector<std::string> args, const std::string& folder,
                            const std::string& errors_file = "") {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(kCannotRun);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) ::_exit(kCannotRun);
    if (!errors_file.empty() && std::freopen(errors_file.c_str(), "w", stderr) == nullptr) ::_exit(kCannotRun);
    std::vector<char*> argv = argv_of(args);
    const int code = command(static_cast<int>(argv.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `work` in a child that is not the superuser and can reach the folder given, and returns the
// text the work gave back; "" when no such user reaches the folder (or the text was not sent).
inline std::string text_from_unprivileged(const std::string& folder, const std::function<std::string()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) return "";
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(kCannotRun);
    if (::access(folder.c_str(), X_OK) != 0) ::_exit(kCannotRun);
    const std::string text = work();
    const bool sent = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  std::string text;
  char block[512];
  for (ssize_t n; (n = ::read(channel[0], block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

}  // namespace pelmar::testing_support
