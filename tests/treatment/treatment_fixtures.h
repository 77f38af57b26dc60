// Files for the treatment tests: an EXP file of channels written by hand, and an MCS spectrometer
// file built byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pelmar::testing_support {

// " N title", " 1", " i i count" per channel, " 0", " 0".
inline std::string channel_exp_text(const std::string& title, const std::vector<int>& counts) {
  std::string text = " " + std::to_string(counts.size()) + " " + title + "\r\n 1\r\n";
  for (std::size_t i = 0; i < counts.size(); ++i)
    text += " " + std::to_string(i + 1) + " " + std::to_string(i + 1) + " " +
            std::to_string(counts[i]) + "\r\n";
  return text + " 0\r\n 0\r\n";
}

// A sweep mirror-symmetric about channel (n + 1) / 2: count(i) = count(n + 1 - i).
inline std::vector<int> symmetric_sweep(int n) {
  std::vector<int> c(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    const int d = std::min(i, n + 1 - i);
    c[static_cast<std::size_t>(i - 1)] = 5000 + (d * 7919) % 113;
  }
  return c;
}

// An MCS file: the 256-byte header (channel count, marker, sample identification) and the counts.
inline std::string mcs_bytes(const std::vector<int>& counts, const std::string& sample) {
  std::string b(256, '\0');
  b[10] = static_cast<char>(counts.size() & 0xFF);
  b[11] = static_cast<char>((counts.size() >> 8) & 0xFF);
  b[62] = static_cast<char>(0xAA);
  b[128] = static_cast<char>(sample.size());
  for (std::size_t j = 0; j < sample.size(); ++j) b[129 + j] = sample[j];
  for (int c : counts)
    for (int j = 0; j < 4; ++j) b.push_back(static_cast<char>((static_cast<std::uint32_t>(c) >> (8 * j)) & 0xFF));
  return b;
}

}  // namespace pelmar::testing_support
