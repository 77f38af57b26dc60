// Sequential binary input of the spectrometer readers: fixed-size fields taken one after another
// from a file in little- or big-endian byte order.  After the first field that cannot be read
// whole no later field is read; the stream remembers why it stopped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pelmar {

class ByteStream {
 public:
  enum Status { kGood = 0, kEnd = -1, kShort = 1 };   // kEnd: no byte left; kShort: a field cut off

  explicit ByteStream(bool big_endian = false) : big_endian_(big_endian) {}
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  ~ByteStream() { close(); }

  bool open(const std::string& path);   // an existing regular file, for reading
  // A copy of the bytes, read as a file holding them (the fuzz tests feed the readers this way).
  bool open_bytes(std::string_view bytes);
  void close();
  bool is_open() const { return file_ != nullptr; }

  // Each returns true when the whole field was read; the target is unchanged otherwise.
  bool bytes(unsigned char* out, int count);
  bool skip(int count);
  bool i32(std::int32_t& value);
  bool f32_bits(std::uint32_t& value);   // a 4-byte real as its bit pattern

  Status status() const { return status_; }
  bool good() const { return status_ == kGood; }

 private:
  std::uint32_t assemble(const unsigned char* b, int count) const;

  std::FILE* file_ = nullptr;
  std::string memory_;   // the bytes of open_bytes
  bool big_endian_;
  Status status_ = kGood;
};

// Properties of a 4-byte real given by its bit pattern, tested without floating-point operations
// (a signalling NaN from a file must never reach the arithmetic).
inline bool f32_is_finite(std::uint32_t bits) { return ((bits >> 23) & 0xFFu) != 0xFFu; }
inline bool f32_is_zero(std::uint32_t bits) { return (bits & 0x7FFFFFFFu) == 0; }
float f32_from_bits(std::uint32_t bits);

}  // namespace pelmar
