/*
 * Turns the system's "name|pattern|...||" filter list into filters, and each filter into the text
 * the desktop's dialog shows, with each pattern's extension in both cases and duplicates dropped.
 * split_path splits a chosen path into folder and name. The dialog itself runs through the
 * platform hook.
 */
#include "platform/file_dialog.h"

#include <algorithm>
#include <cctype>

#include "platform/hooks.h"

namespace pelmar::platform {

FileDialogResult run_file_dialog(const FileDialogRequest& request) {
  return hooks().file_dialog(request);
}

std::vector<FileFilter> parse_filter_list(std::string_view list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t bar = list.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? list.size() : bar;
    // The first empty item ends the list, so "A|*.a||junk" gives parts "A" and "*.a" only.
    if (end == start) break;   // "||": the end of the list
    parts.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  std::vector<FileFilter> filters;
  // Items are taken in pairs; an odd trailing name is dropped, so "A|*.a|B" gives one filter.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back({parts[i], parts[i + 1]});
  return filters;
}

namespace {

// A pattern with its extension in lower and in upper case ("*.mcs *.MCS"): the desktop's file
// names are case-sensitive, the extensions of spectrometer files come in either case.
std::vector<std::string> extension_cases(const std::string& pattern) {
  if (pattern.empty()) return {};
  const std::size_t dot = pattern.rfind('.');
  // A pattern without a dot, such as "*", stays as it is.
  if (dot == std::string::npos) return {pattern};
  std::string lower = pattern, upper = pattern;
  for (std::size_t i = dot + 1; i < pattern.size(); ++i) {
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[i])));
  }
  // An extension without letters, such as "*.123", gives a single pattern.
  if (lower == upper) return {pattern};
  return {lower, upper};
}

}  // namespace

std::string desktop_filter_text(const FileFilter& filter) {
  std::vector<std::string> seen;   // "*.bmp;*.BMP" lists each case once
  std::string patterns;
  std::size_t start = 0;
  // The <= also handles the piece after the last ';'; an empty piece yields no pattern.
  while (start <= filter.patterns.size()) {
    std::size_t end = filter.patterns.find(';', start);
    if (end == std::string::npos) end = filter.patterns.size();
    std::string p = filter.patterns.substr(start, end - start);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (p == "*.*") p = "*";
    for (const std::string& variant : extension_cases(p)) {
      // For "*.bmp;*.BMP" the first piece gives "*.bmp *.BMP", and both variants of the second are
      // already seen.
      if (std::find(seen.begin(), seen.end(), variant) != seen.end()) continue;
      seen.push_back(variant);
      if (!patterns.empty()) patterns += ' ';
      patterns += variant;
    }
    start = end + 1;
  }
  std::string name = filter.name;
  // "Bitmaps (*.bmp)" becomes "Bitmaps", and then "Bitmaps (*.bmp *.BMP)".
  if (!name.empty() && name.back() == ')') {
    const std::size_t open = name.rfind('(');
    if (open != std::string::npos) {
      name.erase(open);
      while (!name.empty() && name.back() == ' ') name.pop_back();
    }
  }
  return name + " (" + patterns + ")";
}

void split_path(std::string_view path, std::string& folder, std::string& name) {
  // Both separators count: "C:\\a/b.txt" gives folder "C:\\a" and name "b.txt", and "/x" gives an
  // empty folder.
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) {
    folder.clear();
    name.assign(path);
    return;
  }
  folder.assign(path.substr(0, slash));
  name.assign(path.substr(slash + 1));
}

}  // namespace pelmar::platform
