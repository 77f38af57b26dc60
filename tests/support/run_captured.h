// A command of the command-line program run in the test's process: its arguments as the program
// gets them, its standard output captured (to `output` when given).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmar::testing_support {

inline int run_captured(int (*command)(int, char**), std::vector<std::string> args, std::string* output = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  const int code = command(static_cast<int>(argv.size()), argv.data());
  const std::string out = testing::internal::GetCapturedStdout();
  if (output != nullptr) *output = out;
  return code;
}

}  // namespace pelmar::testing_support
