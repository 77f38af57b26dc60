/*
 * Scans the 20-character model code through the scanner. It first splits off an optional
 * supplementary file name before "/" and opens that file, then scans the count digits and an
 * optional "&TR" from the column after the "/".
 */
#include "model/model_code.h"

#include <algorithm>

#include "model/matrix_generator.h"
#include "model/memory_scan.h"
#include "model/scanner.h"

namespace pelmar {
namespace {

constexpr std::string_view kTransmissionName = "TR";

std::string_view item() {
  return scanner.item_text.view().substr(0, static_cast<std::size_t>(std::clamp(scanner.item_length, 0, kMaxItemLength)));
}

// The digits taken in pairs from the right, the first pair counting the first declared kind.
void split_count_digits(std::string_view digits, ComponentCounts& counts) {
  // A count of all zeros, or no digits, leaves the counts as they were.
  const bool all_zero = digits.find_first_not_of('0') == std::string_view::npos;
  if (all_zero) return;
  std::string text(digits);
  // An odd digit count gets a leading zero: "123" becomes "0123", so kind 1 has 1 component and
  // kind 2 has 23.
  if (text.size() % 2 != 0) text.insert(text.begin(), '0');
  const int pairs = std::min(static_cast<int>(text.size() / 2), kMaxComponentKinds);
  counts.component_kind_count = pairs;
  for (int k = 1; k <= pairs; ++k) {
    const std::size_t at = static_cast<std::size_t>(2 * (k - 1));
    counts.component_counts(k) = (text[at] - '0') * 10 + (text[at + 1] - '0');
  }
}

}  // namespace

ModelCode scan_model_code(std::string_view code, bool emission, const std::string& folder) {
  ModelCode m;
  m.field.fill(' ');
  const std::string_view code20 = code.substr(0, std::min<std::size_t>(code.size(), kModelCodeLength));
  std::copy(code20.begin(), code20.end(), m.field.begin());
  // The scanner reads the 20 characters as they are; only the field loses the part after "/".
  const std::string original(m.field.data(), kModelCodeLength);
  const std::string_view text(original);

  const std::size_t slash = text.find('/');
  int start = 1;
  // A "/" in column 20 leaves no code after it, so diagnostic 32 is issued at that column.
  if (slash != std::string_view::npos && slash + 1 == kModelCodeLength) {
    load_scanner_text(text, 1);
    scanner_error_at(kModelCodeLength, 32);
    return m;
  }
  // A "/" in column 1 names no file and is left for the scanner.
  if (slash != std::string_view::npos && slash >= 1) {
    m.supplementary_named = true;
    std::string name(text.substr(0, slash));
    // The field loses the name's "/" and all that follows it, but the scan below still reads the
    // untouched copy.
    std::fill(m.field.begin() + static_cast<std::ptrdiff_t>(slash), m.field.end(), '\0');
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name.front() != '/' && !folder.empty()) {
      name = folder + (folder.back() == '/' ? "" : "/") + name;
    }
    m.supplementary_open = open_supplementary_file(name) == 0;
    // This is the 1-based column just after "/": for "AB/12" the slash is at index 2 and scanning
    // starts at column 4.
    start = static_cast<int>(slash) + 2;
  }

  load_scanner_text(text, start);
  next_item(1);
  if (scanner.item_type == kItemInteger) {
    split_count_digits(item(), m.counts);
    next_item(1);
  }
  if (scanner.item_type == kItemAmpersand) {
    next_item(1);
    if (scanner.item_type != kItemName || item() != kTransmissionName) {
      scanner_error(32, "");
      return m;
    }
    next_item(1);
    // Transmission mode is set only when nothing follows "TR".
    if (scanner.item_type == kItemEnd) m.transmission_mode = emission ? -1 : 1;
  }
  if (scanner.item_type != kItemEnd) scanner_error(32, "");
  return m;
}

}  // namespace pelmar
