// Every file of a folder with its bytes, by name, and the folders in it: taken before and after a
// command, two such maps show whether it changed, created or removed any file or folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pelmar::testing_support {

inline std::map<std::string, std::string> folder_files(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  // A folder in it counts by its name alone ("name/"): made or removed, it shows.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_directory()) files[entry.path().filename().string() + "/"] = "";
    else files[entry.path().filename().string()] = read_bytes(entry.path().string());
  return files;
}

// The names of the files that differ between two such maps (changed, created or removed), in
// order: a short failure message where the maps themselves would print every byte.
inline std::vector<std::string> changed_files(const std::map<std::string, std::string>& before,
                                              const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after)
    if (!before.contains(name) || before.at(name) != bytes) names.push_back(name);
  for (const auto& [name, bytes] : before)
    if (!after.contains(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pelmar::testing_support
