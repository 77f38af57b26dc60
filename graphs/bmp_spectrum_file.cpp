/*
 * Turns a packed 4-bit picture into a BMP file and writes it for the save command. encode_rle4
 * walks the rows in the order they are stored, and encode_row splits each row into runs of one
 * repeated byte or absolute stretches of changing bytes. bmp_file_bytes puts the 14-byte file
 * header, the 40-byte information header and the palette before that stream; their combined size,
 * kImageOffset, is where the image starts. save_spectrum_bmp gets the path and the packed picture
 * from prepare_picture_file and then replaces the file's bytes.
 */
#include "graphs/bmp_spectrum_file.h"

#include <string>
#include <string_view>

#include "graphs/picture_files.h"
#include "spectra/file_dialogs.h"

namespace pelmar {

namespace {

constexpr int kMaxRun = 127;
constexpr std::uint32_t kImageOffset = 14 + 40 + 4 * kPictureColours;   // 118
constexpr std::uint32_t kRle4 = 2;

void encode_row(const std::uint8_t* row, int length, std::vector<std::uint8_t>& out) {
  int p = 0;
  while (p < length) {
    // The bytes from p on that each differ from the byte before them.
    int n = 1;
    while (p + n < length && n < kMaxRun && row[p + n] != row[p + n - 1]) ++n;
    // Up to three changing bytes are cheaper as an encoded run: a byte repeated r times is written
    // as the pair (2r, byte), because each byte holds two 4-bit pixels. Example: 5,5,5,7 gives n =
    // 1, then r = 3, and is written as 6,5.
    if (n <= 3) {
      int r = 1;
      while (p + r < length && r < kMaxRun && row[p + r] == row[p]) ++r;
      out.push_back(static_cast<std::uint8_t>(2 * r));
      out.push_back(row[p]);
      p += r;
    } else {
      n -= n % 2;   // an even byte count needs no padding
      out.push_back(0);
      // An absolute run is marker 0 followed by its pixel count. With n at least 4 after rounding
      // down, the count is at least 8, so it never meets the escape codes 0, 1 and 2.
      out.push_back(static_cast<std::uint8_t>(2 * n));
      out.insert(out.end(), row + p, row + p + n);
      p += n;
    }
  }
  // The pair 0,0 ends each row.
  out.push_back(0);
  out.push_back(0);
}

}  // namespace

std::vector<std::uint8_t> encode_rle4(const PackedPicture& packed) {
  std::vector<std::uint8_t> out;
  // A row of changing bytes grows by two bytes for each 126 of them, plus its end of line.
  out.reserve(packed.pixels.size() + static_cast<std::size_t>(packed.height) *
                                         (2 * (static_cast<std::size_t>(packed.row_bytes) / 126 + 2)));
  for (int row = 0; row < packed.height; ++row)
    encode_row(packed.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(packed.row_bytes),
               packed.row_bytes, out);
  // The pair 0,1 ends the picture, after the last row.
  out.push_back(0);
  out.push_back(1);
  return out;
}

std::vector<std::uint8_t> bmp_file_bytes(const PackedPicture& packed) {
  const std::vector<std::uint8_t> image = encode_rle4(packed);
  const auto length = static_cast<std::uint32_t>(image.size());
  std::vector<std::uint8_t> out;
  out.reserve(kImageOffset + image.size());
  out.push_back('B');
  out.push_back('M');
  put_le32(out, kImageOffset + length);
  put_le16(out, 0);
  put_le16(out, 0);
  put_le32(out, kImageOffset);
  put_le32(out, 40);
  put_le32(out, static_cast<std::uint32_t>(packed.width));
  put_le32(out, static_cast<std::uint32_t>(packed.height));
  put_le16(out, 1);
  put_le16(out, 4);
  put_le32(out, kRle4);
  put_le32(out, length);
  put_le32(out, 0);
  put_le32(out, 0);
  put_le32(out, kPictureColours);
  put_le32(out, 0);
  const auto palette = palette_bytes(packed);
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

int save_spectrum_bmp(int k, const std::function<void()>& help) {
  std::string path;
  PackedPicture packed;
  // A false return covers a cancelled dialog and a picture that could not be drawn; nothing is
  // written in either case.
  if (!prepare_picture_file(k, [&] { return save_bmp_file_dialog(help, k); }, path, packed)) return 0;
  const std::vector<std::uint8_t> bytes = bmp_file_bytes(packed);
  if (!replace_file_bytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    show_cannot_create(path);
    return 0;
  }
  return 1;
}

}  // namespace pelmar
