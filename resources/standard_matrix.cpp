/*
 * Provides the standard matrix built into the program as bytes and writes it, or any other
 * built-in text, to a path only when nothing is there yet. Both ensure_standard_matrix_file and
 * the help document's writer go through ensure_shipped_file.
 */
#include "resources/standard_matrix.h"

#include <cstdio>
#include <filesystem>

namespace pelmar {

// The bytes of resources/stdmx.qx, generated at configure time.
extern const unsigned char kStandardMatrixBytes[];
extern const std::size_t kStandardMatrixSize;

std::string_view standard_matrix_text() {
  return {reinterpret_cast<const char*>(kStandardMatrixBytes), kStandardMatrixSize};
}

int ensure_standard_matrix_file(const std::string& path) {
  return ensure_shipped_file(path, standard_matrix_text());
}

int ensure_shipped_file(const std::string& path, std::string_view text) {
  std::error_code ec;
  // The error_code overload does not throw; when the check itself fails it returns false, and a
  // write is then attempted.
  if (std::filesystem::exists(path, ec)) return 0;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 1;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool closed = std::fclose(out) == 0;
  if (written && closed) return 0;
  // After a short write or a failed close, the partial file is removed so that a later call writes
  // it afresh.
  std::filesystem::remove(path, ec);
  return 1;
}

}  // namespace pelmar
