// Every file of a folder with its bytes, by name (its subfolders, such as a settings folder, aside):
// taken before and after a command, two such maps show whether it changed, created or removed any
// file.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace pelmar::testing_support {

inline std::map<std::string, std::string> folder_files(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = read_bytes(entry.path().string());
  return files;
}

}  // namespace pelmar::testing_support
