/*
 * Checks the background names at the head of a parameter list and the source names at its tail,
 * and finds the width-correction slot. Diagnostics go through the scanner, so each fault names a
 * column of the offending name. check_background_parameters yields the background count that
 * check_source_parameters needs.
 */
#include "model/global_parameters.h"

#include <string_view>

#include "model/compile_listing.h"
#include "model/memory_scan.h"
#include "model/scanner.h"

namespace pelmar {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits of `name` from 0-based position `at` (moved past them); false when none.
bool read_digits(std::string_view name, std::size_t& at, int& value) {
  const std::size_t start = at;
  value = 0;
  while (at < name.size() && is_digit(name[at])) {
    // Digits after the value passes 100000 are still consumed but no longer added, which keeps the
    // int from overflowing.
    if (value < 100000) value = value * 10 + (name[at] - '0');
    ++at;
  }
  return at > start;
}

}  // namespace

BackgroundCheck check_background_parameters(std::span<const ParameterName> names) {
  BackgroundCheck b;
  const int count = static_cast<int>(names.size());
  // Name i must read B<i>, and B1 must be followed by R or A and a shape number. The loop ends
  // once i reaches the shape's parameter count: B1R2, B2, B3 stop at i = 3, since shape 2 has 3
  // parameters. Running out of names first gives diagnostic 36.
  for (int i = 1;; ++i) {
    if (i > count) {
      listing_diagnostic(scanner.listing_unit, 36);
      b.too_few_parameters = true;
      return b;
    }
    const std::string_view name = names[static_cast<std::size_t>(i - 1)].trimmed();
    load_scanner_text(names[static_cast<std::size_t>(i - 1)].view(), 1);
    // 0-based position of the character that failed the syntax, or npos.
    std::size_t at = 1;
    std::size_t failed = std::string_view::npos;
    int number = 0;
    if (name.empty() || name[0] != 'B') {
      failed = 0;
    } else if (!read_digits(name, at, number) || number != i) {
      // With no digits after B, column 2 is blamed; with a wrong number, its last digit is blamed.
      failed = at > 1 ? at - 1 : 1;
    } else if (i == 1) {
      const char letter = at < name.size() ? name[at] : ' ';
      int shape = 0;
      if (letter != 'R' && letter != 'A') {
        failed = at;
      } else {
        const std::size_t digits = ++at;
        if (!read_digits(name, at, shape)) {
          failed = digits;
        } else if (shape < 1 || shape > kMaxBackgroundShape) {
          failed = at - 1;
        } else {
          b.mode = letter == 'R' ? 1 : 2;
          b.shape = shape;
          b.param_count = kBackgroundParamCounts[shape - 1];
        }
      }
    }
    if (failed != std::string_view::npos) {
      scanner_error_at(static_cast<int>(failed) + 1, 33);
      return b;
    }
    // Trailing characters after a valid name only give the comment 34, and the check goes on.
    if (at < name.size()) scanner_error_at(static_cast<int>(at) + 1, 34);
    if (i >= b.param_count) return b;
  }
}

int width_correction_slot(std::span<const ParameterName> names, int transmission_mode) {
  const int n = static_cast<int>(names.size()) - (transmission_mode != 0 ? 3 : 0);
  if (n < 1) return 0;
  return names[static_cast<std::size_t>(n - 1)] == "SCORR" ? n : 0;
}

bool check_source_parameters(std::span<const ParameterName> names, int background_param_count,
                             Array1<int, 3>& source_param) {
  const int count = static_cast<int>(names.size());
  // The three source names need slots after the background. With 5 names and 3 background
  // parameters, 3 >= 3 gives diagnostic 36.
  if (background_param_count >= count - 2) {
    listing_diagnostic(scanner.listing_unit, 36);
    return false;
  }
  constexpr std::string_view kSourceNames[3] = {"SRCS", "SRCWG", "SRCWL"};
  bool seen[3] = {false, false, false};
  for (int slot = count - 2; slot <= count; ++slot) {
    const ParameterName& name = names[static_cast<std::size_t>(slot - 1)];
    int entry = 0;
    for (int e = 1; e <= 3; ++e) {
      if (name == kSourceNames[e - 1] && !seen[e - 1]) entry = e;
    }
    if (entry == 0) {
      load_scanner_text(name.view(), 1);
      // An unknown or repeated name is blamed at its last non-blank character and entered as SRCS,
      // overwriting any slot SRCS had. seen is not set for it.
      scanner_error_at(static_cast<int>(name.trimmed().size()), 35);
      entry = 1;
    } else {
      seen[entry - 1] = true;
    }
    source_param(entry) = slot;
  }
  return true;
}

}  // namespace pelmar
