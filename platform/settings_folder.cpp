/*
 * Picks a base folder from $XDG_CONFIG_HOME, $HOME or ".", trims it, appends "/pelmar" and creates
 * the folder.
 */
#include "platform/settings_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pelmar::platform {

std::string settings_folder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::string(home) + "/.config";
  } else {
    base = ".";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/pelmar";
  // The error_code overload makes a failed create return quietly instead of throwing.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace pelmar::platform
