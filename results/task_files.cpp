/*
 * Gives the names the reports use: the path of a series member's task file, the calibration file
 * name without its folder, and the letter shown for a component kind.
 */
#include "results/task_files.h"

#include <algorithm>

#include "common/member_folders.h"
#include "common/series_files.h"
#include "model/matrix_generator.h"

namespace pelmar {

std::string task_file(int k, std::string_view suffix) {
  // The member number and suffix go through unchanged, so the name follows whatever
  // member_data_side_file builds.
  return member_data_side_file(k, suffix);
}

std::string calibration_file_name() {
  const auto& chars = series_files.calibration_file.chars;
  // The field is a fixed character array, so the text ends at its first NUL, not at the end of the
  // array.
  const auto nul = std::find(chars.begin(), chars.end(), '\0');
  if (nul == chars.end()) return {};
  const std::string path(chars.begin(), nul);
  // Either separator counts. For "C:\cal/a.cal", the cut falls after the last "/" and the result
  // is "a.cal".
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

char kind_letter(int kind) {
  if (kind < 1 || kind > kMaxComponentKinds) return ' ';
  // Before the first compilation the letters are still unfilled.
  const char letter = matrix_model.kind_letters[static_cast<std::size_t>(2 * kind - 1)];
  return letter == '\0' ? ' ' : letter;
}

}  // namespace pelmar
