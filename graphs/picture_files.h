// What the BMP picture and the RTF report share: the spectrum picture drawn and reduced to 16
// colours in memory, and the replacement of the chosen file by bytes written beside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "graphs/picture_colours.h"

namespace pelmar {

// Draws spectrum k as a picture of 1024 × 768 pixels and packs it.  False, with a message,
// when there is no surface to draw on.
bool render_spectrum_picture(int k, PackedPicture& packed);

// The steps before a picture file of spectrum k is written: the save dialog (run by `dialog`,
// which leaves the path in file_dialog_paths.picture_file), the wait for a file another program
// holds, and the picture drawn in memory.  False when any of them was cancelled or failed.
bool prepare_picture_file(int k, const std::function<int()>& dialog, std::string& path, PackedPicture& packed);

// "File <path> cannot be created! Disk full?"
void show_cannot_create(const std::string& path);

// A temporary name beside the path for the new file, renamed over the path once it is complete.
std::string replacement_path(const std::string& path);
// Renames the finished replacement over the path; false (and the replacement removed) when that
// fails.
bool finish_replacement(const std::string& replacement, const std::string& path);

// Writes the bytes as the file's new content, the old file kept until they are all written.
bool replace_file_bytes(const std::string& path, std::string_view bytes);

}  // namespace pelmar
