/*
 * Works out where each series member's work files go. Member 1, and any member without a folder of
 * its own, uses the series' data_folder or par_folder. take_member_folders fills the per-member
 * folders from the paths of the members' data and parameter files. The side-file functions join
 * that folder with the member's task name and a suffix.
 */
#include "common/member_folders.h"

#include "common/series_files.h"

namespace pelmar {

std::string in_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // Adds '/' only to a non-empty folder that lacks a separator: ("a", "x") gives "a/x", and ("",
  // "x") gives "x".
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + std::string(name);
}

namespace {

// The folder of a file with its separator; "./" for a name without one, "" for no file.
std::string folder_of_file(std::string_view path) {
  if (path.empty()) return {};
  const std::size_t slash = path.find_last_of("/\\");
  // "d/f.par" gives "d/", and "f.par" gives "./".
  return slash == std::string_view::npos ? std::string("./") : std::string(path.substr(0, slash + 1));
}

bool other_member(int k) { return k >= 2 && k <= kMaxSpectra; }

}  // namespace

std::string member_par_folder(int k) {
  if (other_member(k) && !series_files.member_par_folders(k).empty()) return series_files.member_par_folders(k).str();
  return series_files.par_folder.str();
}

std::string member_data_folder(int k) {
  if (other_member(k) && !series_files.member_data_folders(k).empty())
    return series_files.member_data_folders(k).str();
  return series_files.data_folder.str();
}

std::string member_par_side_file(int k, std::string_view suffix) {
  // For k outside 1..kMaxSpectra the result is "", not a path.
  if (k < 1 || k > kMaxSpectra) return {};
  return in_folder(member_par_folder(k), series_files.task_names(k).str() + std::string(suffix));
}

std::string member_data_side_file(int k, std::string_view suffix) {
  if (k < 1 || k > kMaxSpectra) return {};
  return in_folder(member_data_folder(k), series_files.task_names(k).str() + std::string(suffix));
}

void take_member_folders(int count) {
  SeriesFiles& s = series_files;
  for (int k = 1; k <= kMaxSpectra; ++k) {
    // Members past count get "", so their folders fall back to the series' folders.
    const bool member = other_member(k) && k <= count;
    s.member_data_folders(k) = member ? folder_of_file(s.data_files(k).view()) : "";
    s.member_par_folders(k) = member ? folder_of_file(s.par_files(k).view()) : "";
  }
}

}  // namespace pelmar
