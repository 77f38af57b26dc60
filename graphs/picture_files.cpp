/*
 * Draws a spectrum picture in memory and writes files through a temporary file beside the target,
 * which replaces the target only after it is completely written and flushed. prepare_picture_file
 * runs the dialog, the wait for the file and the rendering in that order, and stops at the first
 * one that fails. replace_file_bytes writes and syncs the temporary file, and finish_replacement
 * renames it over the target.
 */
#include "graphs/picture_files.h"

#include <unistd.h>

#include <cstdio>

#include "common/failed_writes.h"
#include "common/capacities.h"
#include "common/file_wait.h"
#include "graphs/paper_spectrum_graph.h"
#include "platform/hooks.h"
#include "spectra/file_dialogs.h"

namespace pelmar {

bool render_spectrum_picture(int k, PackedPicture& packed) {
  std::vector<std::uint32_t> pixels;
  const bool drawn = platform::hooks().render_picture(
      kPictureWidth, kPictureHeight,
      [k](platform::Canvas& c) { draw_spectrum_picture(c, k, kPictureWidth, kPictureHeight); }, pixels);
  // A failed drawing and a size mismatch in packing both give the same message.
  if (!drawn || !pack_picture(pixels, kPictureWidth, kPictureHeight, packed)) {
    platform::message_box("The picture of the spectrum cannot be drawn!", "Error", platform::kOk,
                          platform::kIconWarning);
    return false;
  }
  return true;
}

bool prepare_picture_file(int k, const std::function<int()>& dialog, std::string& path, PackedPicture& packed) {
  // A dialog result of 0 counts as cancelled, and the path is read only after the dialog has left
  // it.
  if (k < 1 || k > kMaxSpectra || dialog() == 0) return false;
  path = std::string(file_dialog_paths.picture_file.view());
  if (wait_file_not_in_use(path) < 0) return false;
  return render_spectrum_picture(k, packed);
}

void show_cannot_create(const std::string& path) {
  platform::message_box(cannot_create_text(path), "Error", platform::kOk, platform::kIconWarning);
}

std::string replacement_path(const std::string& path) { return path + ".new~"; }

bool finish_replacement(const std::string& replacement, const std::string& path) {
  // On POSIX, rename replaces an existing target in one step.
  if (std::rename(replacement.c_str(), path.c_str()) == 0) return true;
  std::remove(replacement.c_str());
  return false;
}

bool replace_file_bytes(const std::string& path, std::string_view bytes) {
  const std::string temp = replacement_path(path);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fsync puts the bytes on disk before the rename, so the rename never puts a partly written file
  // in place.
  const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
  // On any failure the temporary file is removed and the old file stays as it was.
  if (std::fclose(f) != 0 || !written || !flushed) {
    std::remove(temp.c_str());
    return false;
  }
  return finish_replacement(temp, path);
}

}  // namespace pelmar
