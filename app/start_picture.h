// The start-screen picture Mirlex.bmp: its header is checked against the file's size before the
// picture is handed to the window, so that a broken file shows no picture instead of harm.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pelmar {

// The largest picture file read.
inline constexpr std::size_t kMaxStartPictureBytes = std::size_t{64} << 20;

// Whether the bytes are a BMP file whose headers, palette and pixel rows lie inside the file.
bool bmp_file_is_sound(std::span<const std::uint8_t> bytes);

// Reads and checks the file and hands it to the window; true when the window took the picture.
bool load_start_picture(const std::string& path);

}  // namespace pelmar
