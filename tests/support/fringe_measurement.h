// A laser calibration measurement for the tests of the laser calibration.
#pragma once

#include <cstdlib>
#include <string>

namespace pelmar::testing_support {

// 512 channels: 10 fringes per channel away from channel 256 on a floor of 100, measured for 2 s
// (the time in the last record).
inline std::string fringe_measurement() {
  std::string s = " 512 laser calibration\r\n 1\r\n";
  for (int j = 1; j <= 512; ++j)
    s += " " + std::to_string(j) + " " + std::to_string(j) + " " + std::to_string(100 + 10 * std::abs(j - 256)) +
         "\r\n";
  return s + " 0\r\n 0 2.000\r\n";
}

}  // namespace pelmar::testing_support
