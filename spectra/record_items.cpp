/*
 * Splits free-form text records into items separated by blanks, tabs, commas or carriage returns,
 * and converts items to integers or 4-byte reals with range checks. It also strips closing tags,
 * pulls the comment out of WIS or WS5 header records, changes ASCII case and cuts a path down to
 * its bare file name.
 */
#include "spectra/record_items.h"

#include <cfloat>
#include <cmath>

#include "common/field_format.h"
#include "spectra/channel_checks.h"

namespace pelmar {
namespace {

// Counting '\r' as a separator keeps the carriage return of a CR-LF line end off the last item.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

}  // namespace

bool next_item(std::string_view record, std::size_t& pos, std::string_view& item) {
  while (pos < record.size() && is_separator(record[pos])) ++pos;
  if (pos >= record.size()) return false;
  const std::size_t start = pos;
  while (pos < record.size() && !is_separator(record[pos])) ++pos;
  // pos is left just past the item, so the next call resumes there.
  item = record.substr(start, pos - start);
  return true;
}

bool item_integer(std::string_view item, std::int64_t& value) {
  std::size_t p = 0;
  bool negative = false;
  if (p < item.size() && (item[p] == '+' || item[p] == '-')) negative = item[p++] == '-';
  // A lone sign or an empty item is refused; twelve digits reach at most 999999999999, far inside
  // int64.
  if (p == item.size() || item.size() - p > 12) return false;   // up to 12 digits: no overflow
  std::int64_t v = 0;
  for (; p < item.size(); ++p) {
    if (item[p] < '0' || item[p] > '9') return false;
    v = v * 10 + (item[p] - '0');
  }
  value = negative ? -v : v;
  return true;
}

bool item_real(std::string_view item, float& value) {
  double v = 0.0;
  if (item.empty() || read_real_field(item, 0, v) != kReadOk) return false;
  return real_to_float(v, value);
}

bool real_to_float(double value, float& result) {
  // Out-of-range values are refused before the cast, because narrowing a double that float cannot
  // hold is undefined.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
  result = static_cast<float>(value);
  return true;
}

std::string_view without_trailing_tags(std::string_view item) {
  // Tags are peeled one at a time: "140</data></row>" gives "140</data>", then "140". A '>' with
  // no '<' before it stops the loop.
  while (!item.empty() && item.back() == '>') {
    const std::size_t open = item.rfind('<');
    if (open == std::string_view::npos) break;
    item = item.substr(0, open);
  }
  return item;
}

bool first_integer(std::string_view record, std::int64_t& value) {
  std::size_t pos = 0;
  std::string_view item;
  return next_item(record, pos, item) && item_integer(item, value);
}

bool wis_header_comment(std::string_view record, std::string& comment) {
  static constexpr std::string_view kOpen = "<comment>";
  static constexpr std::string_view kClose = "</comment>";
  const std::size_t open = record.find(kOpen);
  if (open == std::string_view::npos) return false;
  const std::size_t start = open + kOpen.size();
  const std::size_t close = record.find(kClose, start);
  // A comment of fewer than two characters counts as none, so "<comment>x</comment>" is refused.
  if (close == std::string_view::npos || close - start < 2) return false;
  comment = std::string(record.substr(start, close - start));
  return true;
}

std::string lower_case(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string upper_case(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string bare_file_name(std::string_view path) {
  // Both '/' and '\\' end the folder part.
  const std::size_t sep = path.find_last_of("/\\");
  const std::size_t dot = extension_dot(path);
  const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t end = dot == std::string_view::npos ? path.size() : dot;
  return std::string(path.substr(start, end - start));
}

}  // namespace pelmar
