/*
 * Implements the 1-based text routines over spans and string views. The helpers at, field_of,
 * numeric_field_of and put map 1-based columns onto a text: columns outside it read as blanks and
 * are dropped on writing, so no routine indexes past its buffer. Numbers are read through
 * read_integer_field and read_real_field and written through format_integer, format_fixed and
 * format_general. insert_integer and format_real_field report a widened field through the
 * scanner's last-message cell. append_to_line keeps a partial output line in the caller's buffer
 * and flushes it through write_line, and read_record copies each record it reads to the scanner's
 * echo unit.
 */
#include "model/text_routines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/field_format.h"
#include "common/record_file.h"
#include "model/scanner.h"

namespace pelmar {
namespace {

// Character at 1-based position p, or a blank outside the text.
char at(std::string_view text, int p) {
  return (p >= 1 && p <= static_cast<int>(text.size())) ? text[static_cast<std::size_t>(p - 1)] : ' ';
}

// text(p .. p+width-1) with the columns outside the text as blanks.
std::string field_of(std::string_view text, int p, int width) {
  std::string field;
  if (width <= 0) return field;
  field.reserve(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) field.push_back(at(text, p + i));
  return field;
}

// The part of text(p .. p+width-1) inside the text: what a numeric field reads (blanks are
// ignored, so the columns outside add nothing).
std::string_view numeric_field_of(std::string_view text, int p, int width) {
  // The bounds are computed in long long so that p + width - 1 cannot overflow. Example: a text of
  // 10 characters with p = 8 and width = 5 gives columns 8..10, three characters.
  const long long first = std::max<long long>(p, 1);
  const long long last = std::min<long long>(static_cast<long long>(p) + width - 1,
                                             static_cast<long long>(text.size()));
  if (width <= 0 || first > last) return {};
  return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// Writes s at text(p ..), dropping columns outside the text.
void put(std::span<char> text, int p, std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Done in long long so that p + i cannot overflow for a p near the int limit.
    const long long column = static_cast<long long>(p) + static_cast<long long>(i);
    if (column >= 1 && column <= static_cast<long long>(text.size())) {
      text[static_cast<std::size_t>(column - 1)] = s[i];
    }
  }
}

std::string without_leading_blanks(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

bool all_stars(const std::string& s) {
  // A field of nothing but '*' is how the formatting routines show a number that did not fit; an
  // empty string does not count as one.
  return !s.empty() && s.find_first_not_of('*') == std::string::npos;
}

void write_line(int unit_no, std::string_view text) {
  // A negative unit number names the unit of its magnitude; unit 0 writes nothing.
  if (unit_no != 0) unit(std::abs(unit_no)).write_record(text);
}

}  // namespace

void copy_substring(int n, std::span<char> target, int tp, std::string_view source, int sp) {
  for (int i = 0; i < n; ++i) {
    const long long t = static_cast<long long>(tp) + i;
    const long long s = static_cast<long long>(sp) + i;
    // Each column is tested on its own, so the overlapping part is still copied. Example: tp = 0,
    // n = 3 copies only to target columns 1 and 2.
    if (t < 1 || t > static_cast<long long>(target.size())) continue;
    if (s < 1 || s > static_cast<long long>(source.size())) continue;
    target[static_cast<std::size_t>(t - 1)] = source[static_cast<std::size_t>(s - 1)];
  }
}

int trimmed_length(int n, std::string_view text, int p) {
  // Scans back from column p+n-1, where columns past the text read as blanks. Example: text "AB
  // ", p = 1, n = 6 gives 2.
  for (int len = n; len > 0; --len) {
    if (at(text, p + len - 1) != ' ') return len;
  }
  return 0;
}

void equal_prefix_length(int& n, std::string_view text1, int p1, std::string_view text2, int p2) {
  int len = 0;
  while (len < n) {
    const int a = p1 + len, b = p2 + len;
    // Stops at the first column outside either text, so n never grows and the result never exceeds
    // the columns the two texts share.
    if (a < 1 || a > static_cast<int>(text1.size()) || b < 1 || b > static_cast<int>(text2.size())) break;
    if (text1[static_cast<std::size_t>(a - 1)] != text2[static_cast<std::size_t>(b - 1)]) break;
    ++len;
  }
  n = len;
}

int substring_index(int l1, std::string_view text1, int p1, int l2, std::string_view text2, int p2) {
  if (l1 <= 0 || l2 <= 0 || l2 > l1) return 0;
  if (p1 < 1 || p2 < 1) return 0;
  const auto start1 = static_cast<std::size_t>(p1 - 1);
  const auto start2 = static_cast<std::size_t>(p2 - 1);
  if (start1 >= text1.size() || start2 >= text2.size()) return 0;
  const std::string_view hay = text1.substr(start1, static_cast<std::size_t>(l1));
  const std::string_view needle = text2.substr(start2, static_cast<std::size_t>(l2));
  // substr clips the needle at the end of text2, and a shortened needle would match a shorter
  // pattern, so that case counts as not found.
  if (needle.size() < static_cast<std::size_t>(l2)) return 0;
  const auto found = hay.find(needle);
  // found is a 0-based offset inside hay, so adding 1 counts the position from p1.
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

int decode_integer(std::string_view text, int p, int width, int& value) {
  std::int64_t v = 0;
  const int status = read_integer_field(numeric_field_of(text, p, width), v);
  if (status != kReadOk) return status;
  // The field is read into 64 bits so that a value outside int range is refused rather than
  // wrapped; value is then left unchanged.
  if (v > INT32_MAX || v < INT32_MIN) return kReadOverflow;
  value = static_cast<int>(v);
  return kReadOk;
}

int decode_real(std::string_view text, int p, int width, float& value) {
  double v = 0.0;
  const int status = read_real_field(numeric_field_of(text, p, width), 0, v);
  if (status != kReadOk) return status;
  // NaN and magnitudes beyond the float range are refused, and value is left unchanged.
  if (std::isnan(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return kReadOverflow;
  value = static_cast<float>(v);
  return kReadOk;
}

void insert_integer(std::span<char> text, int p, int& width, int value) {
  // Gives the bare digits with their sign. Example: -42 gives "-42" and needed = 3, so a width of
  // 5 writes "  -42".
  const std::string digits = without_leading_blanks(format_integer(value, 12));
  const int needed = static_cast<int>(digits.size());
  if (width == 0) {
    width = needed;
  } else if (width < needed) {
    width = needed;
    scanner.diag_count(kLastMessage) = 1;
  }
  // By now width >= needed, so the padding count is never negative.
  std::string field(static_cast<std::size_t>(width - needed), ' ');
  field += digits;
  put(text, p, field);
}

void format_real_field(std::span<char> text, int p, int& width, int decimals, float value) {
  // The decimals are clamped to -30..30 before formatting.
  const int d = std::clamp(decimals, -30, 30);
  auto formatted = [&](int w) {
    return d >= 0 ? format_fixed(value, w, d) : format_general(value, w, -d);
  };
  // The number alone: its natural form without leading blanks.
  const std::string number = without_leading_blanks(formatted(80));

  if (width == 0) {
    width = static_cast<int>(number.size());
    put(text, p, number);
    return;
  }
  // A negative width gives a fixed field of |width| columns that is never widened.
  const int columns = std::abs(width);
  const std::string in_field = formatted(columns);
  if (!all_stars(in_field)) {
    put(text, p, in_field);
    return;
  }
  if (width > 0) {
    width = static_cast<int>(number.size());
    scanner.diag_count(kLastMessage) = 2;
    put(text, p, number);
    return;
  }
  // The number without its trailing blanks goes left-justified when it fits. Example: width -3
  // with 1234.5 and d = 1 gives "1234.5", which is 6 columns, so the field becomes "***".
  const std::string trimmed = number.substr(0, trimmed_size(number));
  std::string field;
  if (static_cast<int>(trimmed.size()) <= columns) {
    field = trimmed;
    field.resize(static_cast<std::size_t>(columns), ' ');
  } else {
    field.assign(static_cast<std::size_t>(columns), '*');
  }
  put(text, p, field);
}

void append_to_line(int unit_no, int& column, int line_width, std::span<char> line, int n,
                    std::string_view text, int p) {
  // Uses the narrower of line_width and the buffer, so writes never pass either.
  const int width = std::min<int>(line_width, static_cast<int>(line.size()));
  if (n <= 0 || width <= 0) return;
  const std::string piece = field_of(text, p, n);
  const std::string_view line_text(line.data(), line.size());
  if (column < 1) column = 1;
  // Example: width 10, column 4, n = 5 fills columns 4..8 and column becomes 9.
  if (column + n - 1 <= width) {
    put(line, column, piece);
    column += n;
  } else {
    // Example: width 10, column 4, n = 23 writes 3 columns, then two lines of 10, keeps the last 3
    // characters at column 1 and sets column to 4. Because the loop test is >, a piece of exactly
    // the width stays in the buffer.
    if (column != 1) write_line(unit_no, line_text.substr(0, static_cast<std::size_t>(column - 1)));
    std::size_t at_char = 0;
    std::size_t remaining = piece.size();
    while (remaining > static_cast<std::size_t>(width)) {
      write_line(unit_no, std::string_view(piece).substr(at_char, static_cast<std::size_t>(width)));
      at_char += static_cast<std::size_t>(width);
      remaining -= static_cast<std::size_t>(width);
    }
    std::string rest = piece.substr(at_char);
    rest.resize(static_cast<std::size_t>(width), ' ');
    put(line, 1, rest);
    column = static_cast<int>(remaining) + 1;
  }
  // A positive unit flushes the line right away, so nothing is kept between calls.
  if (unit_no > 0) {
    write_line(unit_no, line_text.substr(0, static_cast<std::size_t>(column - 1)));
    column = 1;
  }
}

int open_unit(std::string_view file_name, int unit_no, char mode) {
  // A negative unit counts as success and opens nothing.
  if (unit_no < 0) return 0;
  if (unit_no == 0 || unit_no > kMaxUnits) return -1;
  FileStatus status;
  FileAction action;
  switch (mode) {
    case ' ':
    case '\0':
      status = FileStatus::Unknown;
      action = FileAction::ReadWrite;
      break;
    case 'R':
    case 'r':
      status = FileStatus::Old;
      action = FileAction::Read;
      break;
    case 'W':
    case 'w':
      status = FileStatus::Replace;
      action = FileAction::Write;
      break;
    default:
      return -1;
  }
  RecordFile& file = unit(unit_no);
  // A unit already open is closed first, so the unit can be reused for the new file.
  if (file.is_open()) file.close();
  return file.open(std::string(file_name), status, action) == kIoOk ? 0 : -1;
}

int read_record(int unit_no, std::span<char, kRecordLength> record) {
  if (unit_no == 0) return -1;
  std::string text;
  if (unit(std::abs(unit_no)).read_record(text) != kIoOk) return -1;
  // The record is blank-filled first, so a short line is padded and a longer one is cut at 80
  // columns.
  std::fill(record.begin(), record.end(), ' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kRecordLength), record.begin());
  if (scanner.echo_unit != 0) {
    std::string echo = " ";
    echo.append(record.data(), record.size());
    unit(std::abs(scanner.echo_unit)).write_record(echo);
  }
  return 0;
}

}  // namespace pelmar
