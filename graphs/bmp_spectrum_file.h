// The BMP spectrum file: the spectrum picture of 1024 × 768 pixels with 16 colours, encoded with
// the 4-bit run-length encoding of the format.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graphs/picture_colours.h"

namespace pelmar {

// The run-length stream of the packed picture, row by row from the bottom: runs of equal bytes,
// absolute runs of an even number of changing bytes, an end of line per row and the end of the
// picture.
std::vector<std::uint8_t> encode_rle4(const PackedPicture& packed);

// The whole file: file header, information header, palette and the run-length stream.
std::vector<std::uint8_t> bmp_file_bytes(const PackedPicture& packed);

// The command: asks for the file, draws spectrum k and writes the file.  1 when written, 0 when
// the dialog or the wait for the file was cancelled, the picture could not be drawn or the file
// not written (an existing file then stays as it was).
int save_spectrum_bmp(int k, const std::function<void()>& help);

}  // namespace pelmar
