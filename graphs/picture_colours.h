// The 16-colour form of a drawn picture that the BMP file and the RTF report store: the first 16
// distinct colours met in file order (bottom row first, left to right) and the pixels packed two
// to a byte as indices into them, the left pixel in the high nibble, rows bottom first.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pelmar {

inline constexpr int kPictureWidth = 1024;
inline constexpr int kPictureHeight = 768;
inline constexpr int kPictureColours = 16;

struct PackedPicture {
  int width = 0;
  int height = 0;
  // 0x00RRGGBB in the order found; entries past colour_count are white.
  std::array<std::uint32_t, kPictureColours> colours{};
  int colour_count = 0;
  int row_bytes = 0;                 // two pixels a byte, rounded up to a multiple of 4
  std::vector<std::uint8_t> pixels;  // row_bytes · height, rows bottom first
};

// Packs a picture given as 0x00RRGGBB pixels, rows top first (width · height of them).  A pixel
// of a colour met after the 16th gets index 0.  False when the sizes do not match.
bool pack_picture(const std::vector<std::uint32_t>& pixels, int width, int height, PackedPicture& packed);

// The 64 bytes of the palette: blue, green, red, 0 for each of the 16 entries.
std::array<std::uint8_t, 4 * kPictureColours> palette_bytes(const PackedPicture& packed);

// Appends v as little-endian bytes.
void put_le16(std::vector<std::uint8_t>& out, std::uint32_t v);
void put_le32(std::vector<std::uint8_t>& out, std::uint32_t v);

}  // namespace pelmar
