// Byte-built spectrometer files for the reader tests: little- and big-endian fields appended to
// a byte string, and a small deterministic generator of random bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace pelmar::testing_support {

inline void put_le(std::string& b, std::uint64_t v, int bytes) {
  for (int j = 0; j < bytes; ++j) b.push_back(static_cast<char>((v >> (8 * j)) & 0xFF));
}
inline void put_be(std::string& b, std::uint64_t v, int bytes) {
  for (int j = bytes - 1; j >= 0; --j) b.push_back(static_cast<char>((v >> (8 * j)) & 0xFF));
}
inline void put_le_i32(std::string& b, std::int32_t v) { put_le(b, static_cast<std::uint32_t>(v), 4); }
inline void put_be_i32(std::string& b, std::int32_t v) { put_be(b, static_cast<std::uint32_t>(v), 4); }
inline void put_le_f32(std::string& b, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  put_le(b, bits, 4);
}

// Bytes from a fixed linear congruential sequence: the same "random" file in every run.
inline std::string random_bytes(std::size_t count, std::uint32_t seed) {
  std::string b;
  for (std::size_t j = 0; j < count; ++j) {
    seed = seed * 1664525u + 1013904223u;
    b.push_back(static_cast<char>(seed >> 24));
  }
  return b;
}

}  // namespace pelmar::testing_support
