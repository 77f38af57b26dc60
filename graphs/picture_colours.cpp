/*
 * Reduces a 24-bit picture to a table of 16 colours and 4-bit pixel indices, and supplies the
 * palette and little-endian byte helpers used to write it out. pack_picture scans rows in file
 * order, collects distinct colours until 16 are known, and then packs each pixel's index into
 * nibbles. palette_bytes and put_le16/put_le32 serialise the result.
 */
#include "graphs/picture_colours.h"

#include <algorithm>

namespace pelmar {

bool pack_picture(const std::vector<std::uint32_t>& pixels, int width, int height, PackedPicture& p) {
  // When the sizes do not match, p is left untouched.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  // Resetting p first means nothing from an earlier picture remains.
  p = PackedPicture{};
  p.width = width;
  p.height = height;
  // Each pixel takes half a byte, rounded up to whole bytes and then to a multiple of 4: width
  // 1024 gives 512, and width 5 gives 3, then 4.
  p.row_bytes = ((width + 1) / 2 + 3) / 4 * 4;
  p.colours.fill(0xFFFFFF);
  const auto w = static_cast<std::size_t>(width);
  auto at = [&](int file_row, int x) {
    // File rows run bottom first; the pixels come top first.
    return pixels[static_cast<std::size_t>(height - 1 - file_row) * w + static_cast<std::size_t>(x)] & 0xFFFFFFu;
  };
  // The scan stops once 16 colours are known.
  for (int row = 0; row < height && p.colour_count < kPictureColours; ++row) {
    for (int x = 0; x < width && p.colour_count < kPictureColours; ++x) {
      const std::uint32_t c = at(row, x);
      const auto end = p.colours.begin() + p.colour_count;
      if (std::find(p.colours.begin(), end, c) == end) p.colours[static_cast<std::size_t>(p.colour_count++)] = c;
    }
  }
  auto index = [&](std::uint32_t c) -> std::uint8_t {
    const auto end = p.colours.begin() + p.colour_count;
    const auto it = std::find(p.colours.begin(), end, c);
    // A colour not in the table maps to index 0.
    return it == end ? 0 : static_cast<std::uint8_t>(it - p.colours.begin());
  };
  p.pixels.assign(static_cast<std::size_t>(p.row_bytes) * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* out = p.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(p.row_bytes);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t i = index(at(row, x));
      // Even columns go to the high nibble, so columns 0 and 1 share byte 0.
      out[x / 2] = static_cast<std::uint8_t>(out[x / 2] | (x % 2 == 0 ? i << 4 : i));
    }
  }
  return true;
}

std::array<std::uint8_t, 4 * kPictureColours> palette_bytes(const PackedPicture& p) {
  std::array<std::uint8_t, 4 * kPictureColours> bytes{};
  for (int i = 0; i < kPictureColours; ++i) {
    const std::uint32_t c = p.colours[static_cast<std::size_t>(i)];
    // Each entry is written as blue, green, red, with the fourth byte left 0; entries past
    // colour_count are white from the fill.
    bytes[static_cast<std::size_t>(4 * i)] = static_cast<std::uint8_t>(c & 0xFF);
    bytes[static_cast<std::size_t>(4 * i + 1)] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
    bytes[static_cast<std::size_t>(4 * i + 2)] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
  }
  return bytes;
}

void put_le16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put_le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // The low half goes first, so 0x12345678 is written as 78 56 34 12.
  put_le16(out, v & 0xFFFF);
  put_le16(out, v >> 16);
}

}  // namespace pelmar
