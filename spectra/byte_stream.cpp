/*
 * Reads binary fields one after another from a regular file or from a private copy of given bytes.
 * The stream is opened through the C stdio interface. bytes is the only method that reads the
 * stream and sets the status, and skip, i32 and f32_bits all go through it. Once the status leaves
 * kGood, every later read fails. assemble joins the bytes in the order the constructor chose.
 */
#include "spectra/byte_stream.h"

#include <cstring>

#include "common/record_file.h"

namespace pelmar {

bool ByteStream::open(const std::string& path) {
  // Reopening releases any earlier file first and clears the status, so an old end or short read
  // does not carry over.
  close();
  status_ = kGood;
  if (!is_regular_file(path)) return false;   // a pipe or a device never ends
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

bool ByteStream::open_bytes(std::string_view bytes) {
  close();
  status_ = kGood;
  memory_.assign(bytes);
  memory_.push_back('\0');   // a buffer even for no bytes; the stream ends before the NUL
  // The size passed is bytes.size(), without the added NUL, so readers see exactly the given
  // bytes.
  file_ = ::fmemopen(memory_.data(), bytes.size(), "rb");
  return file_ != nullptr;
}

void ByteStream::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool ByteStream::bytes(unsigned char* out, int count) {
  if (status_ != kGood || !file_) {
    // A read with no open file is reported as the end of the data, unless an earlier failure is
    // already recorded.
    if (status_ == kGood) status_ = kEnd;
    return false;
  }
  if (count <= 0) return true;
  const std::size_t got = std::fread(out, 1, static_cast<std::size_t>(count), file_);
  if (got == static_cast<std::size_t>(count)) return true;
  // No byte read means the data ran out between fields. Some bytes read means a field was cut off.
  status_ = got == 0 ? kEnd : kShort;
  return false;
}

bool ByteStream::skip(int count) {
  unsigned char sink[64];
  while (count > 0) {
    // Skipping goes through bytes in pieces of at most 64, so a failed skip sets the status like
    // any other read.
    const int part = count < 64 ? count : 64;
    if (!bytes(sink, part)) return false;
    count -= part;
  }
  return true;
}

std::uint32_t ByteStream::assemble(const unsigned char* b, int count) const {
  std::uint32_t v = 0;
  for (int j = 0; j < count; ++j) {
    // In little-endian order the last byte goes in first: bytes 01 02 03 04 give 0x04030201, and
    // in big-endian order 0x01020304.
    const int from = big_endian_ ? j : count - 1 - j;
    v = (v << 8) | b[from];
  }
  return v;
}

bool ByteStream::i32(std::int32_t& value) {
  unsigned char b[4];
  if (!bytes(b, 4)) return false;
  // The value goes through the 4-byte unsigned result, so a set top bit gives a negative count.
  value = static_cast<std::int32_t>(assemble(b, 4));
  return true;
}

bool ByteStream::f32_bits(std::uint32_t& value) {
  unsigned char b[4];
  if (!bytes(b, 4)) return false;
  value = assemble(b, 4);
  return true;
}

float f32_from_bits(std::uint32_t bits) {
  float f;
  // Copying the bits, rather than converting the value, turns the pattern into a float without any
  // floating-point operation.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace pelmar
