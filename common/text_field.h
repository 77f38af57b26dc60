// Fixed-length text fields: blank-padded ones (names, keywords, formatted output: assignment pads
// or cuts, comparison treats the shorter operand as blank-extended) and NUL-terminated ones
// (paths, task names, titles: the text ends at the first NUL, the field starts empty).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pelmar {

// Length without trailing blanks.
inline std::size_t trimmed_size(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

// Equality of blank-padded texts: the shorter one counts as extended with blanks.
inline bool blank_equal(std::string_view a, std::string_view b) {
  return a.substr(0, trimmed_size(a)) == b.substr(0, trimmed_size(b));
}

template <std::size_t N>
struct BlankText {
  std::array<char, N> chars;
  constexpr BlankText() : chars() { chars.fill(' '); }
  constexpr BlankText(std::string_view s) : chars() { assign(s); }   // NOLINT: assignment from text is the point
  constexpr void assign(std::string_view s) {
    chars.fill(' ');
    std::copy_n(s.begin(), std::min(s.size(), N), chars.begin());
  }
  constexpr BlankText& operator=(std::string_view s) { assign(s); return *this; }
  std::string_view view() const { return {chars.data(), N}; }
  std::string_view trimmed() const { return view().substr(0, trimmed_size(view())); }
  char& operator[](std::size_t i) { return chars[i]; }       // 0-based
  char operator[](std::size_t i) const { return chars[i]; }
  static constexpr std::size_t size() { return N; }
  friend bool operator==(const BlankText& a, std::string_view b) { return blank_equal(a.view(), b); }
  friend bool operator==(const BlankText& a, const BlankText& b) { return a.view() == b.view(); }
};

// A blank-padded field, or an array of them, that starts all NUL rather than blank: a large record
// built of such fields and numbers starts as zero storage (no start-up work, no page touched
// before use).  Each field so made is assigned, and so blank-padded, before anything reads it.
template <class Field>
constexpr Field unfilled_text() {
  Field field;
  field.chars.fill('\0');
  return field;
}
template <class Array>
constexpr Array unfilled_texts() {
  Array array;
  for (auto& field : array.data) field.chars.fill('\0');
  return array;
}

template <std::size_t N>
struct CText {
  std::array<char, N> chars{};   // starts empty: all NUL
  CText() = default;
  CText(std::string_view s) { set(s); }   // NOLINT
  // Copies at most N characters; a NUL follows when there is room.
  void set(std::string_view s) {
    chars.fill('\0');
    std::copy_n(s.begin(), std::min(s.size(), N), chars.begin());
  }
  CText& operator=(std::string_view s) { set(s); return *this; }
  // The text up to its NUL, or the whole field when it holds none.
  std::string_view view() const {
    auto end = std::find(chars.begin(), chars.end(), '\0');
    return {chars.data(), static_cast<std::size_t>(end - chars.begin())};
  }
  std::string str() const { return std::string(view()); }
  bool empty() const { return chars[0] == '\0'; }
  char* data() { return chars.data(); }
  static constexpr std::size_t size() { return N; }
  // The whole field, NULs and what lies behind them included.
  bool operator==(const CText&) const = default;
};

}  // namespace pelmar
