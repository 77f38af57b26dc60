// The start picture's header check: a sound file reaches the window, a broken one never does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/start_picture.h"
#include "platform/hooks.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

// Writes v little-endian, low byte first, so v = 54 at offset 10 leaves the bytes 54, 0, 0, 0
// there.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The two-byte form of put32, also low byte first.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A 3 x 2 picture, 24 bits per pixel: rows of 9 bytes padded to 12, so 24 bytes of pixels.
std::vector<std::uint8_t> sound_bmp() {
  // 14 bytes of file header, 40 of info header and 24 of pixels, 78 in all; the zero fill leaves
  // compression (offset 30) and every unset field at 0.
  std::vector<std::uint8_t> b(14 + 40 + 24, 0);
  b[0] = 'B';
  b[1] = 'M';
  // The file-size field holds 78, and the pixel offset 54 = 14 + 40 points just past both headers.
  put32(b, 2, static_cast<std::uint32_t>(b.size()));
  put32(b, 10, 54);
  // Offsets 14, 18 and 22 hold the info-header size, the width 3 and the height 2; 26 and 28 hold
  // one plane and 24 bits.
  put32(b, 14, 40);
  put32(b, 18, 3);
  put32(b, 22, 2);
  put16(b, 26, 1);
  put16(b, 28, 24);
  return b;
}

// Each case spoils exactly one thing in a fresh sound file, so a refusal can only come from that
// change.
TEST(StartPicture, HeaderIsCheckedAgainstTheFileSize) {
  EXPECT_TRUE(bmp_file_is_sound(sound_bmp()));
  struct Case {
    const char* what;
    void (*spoil)(std::vector<std::uint8_t>&);
  } cases[] = {
      {"not BM", [](std::vector<std::uint8_t>& b) { b[1] = 'X'; }},
      {"one pixel byte short", [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
      {"pixels beyond the end", [](std::vector<std::uint8_t>& b) { put32(b, 10, 60); }},
      {"offset inside the header", [](std::vector<std::uint8_t>& b) { put32(b, 10, 20); }},
      {"unknown header size", [](std::vector<std::uint8_t>& b) { put32(b, 14, 41); }},
      {"zero width", [](std::vector<std::uint8_t>& b) { put32(b, 18, 0); }},
      {"huge height", [](std::vector<std::uint8_t>& b) { put32(b, 22, 0x7FFFFFFF); }},
      {"bad depth", [](std::vector<std::uint8_t>& b) { put16(b, 28, 7); }},
      {"RLE4 on 24 bits", [](std::vector<std::uint8_t>& b) { put32(b, 30, 2); }},
      {"palette beyond the pixels", [](std::vector<std::uint8_t>& b) { put16(b, 28, 8); }},
      {"truncated header", [](std::vector<std::uint8_t>& b) { b.resize(20); }},
  };
  for (const auto& c : cases) {
    // A new copy per case keeps one spoil from leaking into the next case.
    auto b = sound_bmp();
    c.spoil(b);
    EXPECT_FALSE(bmp_file_is_sound(b)) << c.what;
  }
  // A bottom-up height may be negative (top-down rows).
  auto top_down = sound_bmp();
  // The cast gives the bit pattern 0xFFFFFFFE, which reads back as the signed height -2.
  put32(top_down, 22, static_cast<std::uint32_t>(-2));
  EXPECT_TRUE(bmp_file_is_sound(top_down));
}

TEST(StartPicture, OnlyASoundFileIsHandedToTheWindow) {
  int handed = 0;
  // The hook stands in for the window; it counts the files handed over and checks that the whole
  // 78-byte file arrives.
  platform::hooks().set_start_picture = [&handed](std::span<const std::uint8_t> bytes) {
    ++handed;
    EXPECT_EQ(bytes.size(), 78u);
    return true;
  };
  testing_support::TempDir dir;
  EXPECT_FALSE(load_start_picture(dir.file("Mirlex.bmp")));   // missing
  auto bytes = sound_bmp();
  // 77 bytes, one short of the pixels the header promises, so this file must fail the check on the
  // way in.
  testing_support::write_bytes(dir.file("bad.bmp"),
                               std::string(bytes.begin(), bytes.end() - 1));
  EXPECT_FALSE(load_start_picture(dir.file("bad.bmp")));
  testing_support::write_bytes(dir.file("Mirlex.bmp"), std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(load_start_picture(dir.file("Mirlex.bmp")));
  // Only the third load reached the window: the missing file and the short one never did.
  EXPECT_EQ(handed, 1);
}

}  // namespace
}  // namespace pelmar
