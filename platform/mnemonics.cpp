/*
 * Reads the "&" mark of a label and the shortcut letter it makes. mark_index skips "&&" pairs. The
 * clash check compares that letter with the Alt-only virtual-key accelerators, so that a menu
 * title drops its mark when an accelerator takes the same key.
 */
#include "platform/mnemonics.h"

#include <cctype>

namespace pelmar::platform {

namespace {

// Index of the marking "&", or npos.
std::size_t mark_index(std::string_view text) {
  // The loop stops before the last character, so a trailing "&" is never a mark. In "Save &&
  // E&xit" the pair at 5 is skipped and the mark is at 9, so the key is 'X'.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return i;
  }
  return std::string_view::npos;
}

}  // namespace

char mnemonic_key(std::string_view text) {
  const std::size_t i = mark_index(text);
  if (i == std::string_view::npos) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
}

std::string remove_mnemonic(std::string_view text) {
  std::string out(text);
  const std::size_t i = mark_index(text);
  if (i != std::string_view::npos) out.erase(i, 1);
  return out;
}

bool mnemonic_clashes(std::string_view text, const std::vector<Accelerator>& accelerators) {
  const char key = mnemonic_key(text);
  if (key == 0) return false;
  for (const auto& a : accelerators) {
    // Only Alt without Ctrl or Shift counts, and the key must equal the upper-case character's
    // code.
    if ((a.flags & kVirtKey) && (a.flags & kAlt) && !(a.flags & (kControl | kShift)) &&
        a.key == static_cast<unsigned char>(key))
      return true;
  }
  return false;
}

std::string menu_title_text(std::string_view text, const std::vector<Accelerator>& accelerators) {
  return mnemonic_clashes(text, accelerators) ? remove_mnemonic(text) : std::string(text);
}

}  // namespace pelmar::platform
