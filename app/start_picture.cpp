/*
 * Checks a BMP file's headers against its length before the bytes reach the window.
 * load_start_picture reads a regular file in 64 KiB chunks up to kMaxStartPictureBytes.
 * bmp_file_is_sound then parses the file header and one of the accepted info header sizes, using
 * little-endian helpers. It tests that the colour table and any uncompressed pixel rows end inside
 * the buffer, and only bytes that pass go to the window hook.
 */
#include "app/start_picture.h"

#include <cstdio>
#include <vector>

#include "common/record_file.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

// Every offset passed here lies inside a header length that was checked against the span size
// first.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

bool bmp_file_is_sound(std::span<const std::uint8_t> b) {
  constexpr std::size_t kFileHeader = 14;
  // 26 bytes cover the 14-byte file header and the smallest, 12-byte, info header, so every read
  // of that layout stays in the buffer.
  if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return false;
  const std::uint64_t size = b.size();
  const std::uint64_t offset = u32(b, 10);
  const std::uint64_t info_size = u32(b, 14);
  if (info_size != 12 && info_size != 40 && info_size != 52 && info_size != 56 &&
      info_size != 108 && info_size != 124)
    return false;
  // The info header must fit in the file, and the pixel offset must lie after it and inside the
  // file; with a 40-byte header, the offset must be at least 54.
  if (kFileHeader + info_size > size || offset < kFileHeader + info_size || offset > size)
    return false;
  std::int64_t width, height;
  unsigned bits, compression = 0;
  std::uint64_t colours = 0;
  // The 12-byte header holds 16-bit width and height and has no compression or palette-count
  // fields, so those stay 0.
  if (info_size == 12) {
    width = u16(b, 18);
    height = u16(b, 20);
    bits = u16(b, 24);
  } else {
    width = static_cast<std::int32_t>(u32(b, 18));
    height = static_cast<std::int32_t>(u32(b, 22));
    bits = u16(b, 28);
    compression = u32(b, 30);
    colours = u32(b, 46);
  }
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression > 3 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
      (compression == 3 && bits != 16 && bits != 32))
    return false;
  // The colour table lies between the headers and the pixels.
  if (bits <= 8) {
    // A palette count of 0 means the full 2^bits entries. At 8 bits that gives 256 entries of 4
    // bytes, and these 1024 bytes must end before the pixel offset.
    const std::uint64_t entries = colours != 0 ? colours : (std::uint64_t{1} << bits);
    if (entries > (std::uint64_t{1} << bits)) return false;
    const std::uint64_t entry_size = info_size == 12 ? 3 : 4;
    if (kFileHeader + info_size + entries * entry_size > offset) return false;
  }
  if (compression == 0 || compression == 3) {
    // Rows are padded to four bytes: width 100 at 24 bits gives (2400+31)/32*4 = 300 bytes.
    // Run-length data (compression 1 or 2) has no fixed size and is not measured.
    const std::uint64_t row = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    if (row * static_cast<std::uint64_t>(height) > size - offset) return false;
  }
  return true;
}

bool load_start_picture(const std::string& path) {
  if (!is_regular_file(path)) return false;   // a pipe or a device would never end the read
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  bool too_big = false;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    if (n == 0) break;
    // Reading stops before the total passes the limit, so a larger file is refused whole rather
    // than cut.
    if (bytes.size() + n > kMaxStartPictureBytes) {
      too_big = true;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::fclose(file);
  if (too_big || !bmp_file_is_sound(bytes)) return false;
  return platform::hooks().set_start_picture(bytes);
}

}  // namespace pelmar
