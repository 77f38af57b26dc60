// A command of the command-line program run in the test's process: its arguments as the program
// gets them, its standard output captured (to `output` when given) and, when `errors` is given,
// its standard error captured there too (otherwise it goes where the test's own goes).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmar::testing_support {

// The argument vector of a command: pointers into `args`, which must outlive it.
inline std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return argv;
}

inline int run_captured(int (*command)(int, char**), std::vector<std::string> args, std::string* output = nullptr,
                        std::string* errors = nullptr) {
  std::vector<char*> argv = argv_of(args);
  testing::internal::CaptureStdout();
  if (errors != nullptr) testing::internal::CaptureStderr();
  const int code = command(static_cast<int>(argv.size()), argv.data());
  const std::string out = testing::internal::GetCapturedStdout();
  if (errors != nullptr) *errors = testing::internal::GetCapturedStderr();
  if (output != nullptr) *output = out;
  return code;
}

}  // namespace pelmar::testing_support
