/*
 * Turns fixed-length input records into items for the model readers, keeping all position and item
 * data in the global scanner. next_char supplies the next non-blank character, with blanks kept
 * inside quotes; it reads and echoes records as columns run out and makes '@' current for good
 * once the input ends. next_item, after start_scanner resets the item, classifies that character
 * and gathers a name, number, string or operator into item_text. read_numeric_value builds signed
 * values with an optional E exponent on top of next_item, scanner_error marks the column and
 * prints diagnostics, and the name-list helpers keep comma-separated fixed-width tables.
 */
#include "model/scanner.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/field_format.h"
#include "common/record_file.h"

namespace pelmar {

constinit ScannerState scanner;

namespace {

constexpr int kMaxExaminedPerCall = 800;   // ten empty records of 80 columns
// A ten-digit value is still checked against the 32-bit range by decode_item_integer.
constexpr int kMaxIntegerDigits = 10;
constexpr int kMaxRealDigitsBeforePoint = 76;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

// Keeps the character and its code in step; next_item classifies by the code.
void make_current(char c) {
  scanner.current_char = c;
  scanner.current_code = static_cast<unsigned char>(c);
}

// Reads the next record of the input into scanner.record.  False at the end of the input.
bool read_input_record() {
  std::array<char, kRecordLength> record;
  int status;
  if (scanner.input_unit > 0) {
    std::string text;
    status = unit(scanner.input_unit).read_record(text);
    if (status == 0) {
      record.fill(' ');
      std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kRecordLength), record.begin());
    }
  } else {
    status = read_record(-scanner.input_unit, record);
  }
  if (status != 0) return false;
  scanner.record.chars = record;
  return true;
}

// The input has ended (or ten empty records were met): "@" becomes current for good.
void end_input(bool end_of_file) {
  scanner.current_column = kInputEndedColumn;
  // End of file after a supplementary input was opened only sets 60 as the last message; reaching
  // the examine limit, or end of file otherwise, prints error 60.
  if (!end_of_file || !scanner.supplementary_opened) {
    scanner_error(60, kDetailEndOfInput);
  } else {
    scanner.diag_count(kLastMessage) = 60;
  }
  scanner.in_quote = false;
  // With '@' current and no quote open, next_char returns at once from now on.
  make_current('@');
}

// A real value of single precision from a double, refused (false) when it overflows.
bool to_single(double v, float& out) {
  // NaN and values beyond the float range are refused rather than converted.
  if (std::isnan(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(v);
  return true;
}

// The item text read as an integer, refused when outside the 32-bit range.
bool decode_item_integer(int& value) {
  std::int64_t v = 0;
  const std::string_view text = scanner.item_text.view().substr(0, static_cast<std::size_t>(scanner.item_length));
  if (read_integer_field(text, v) != kReadOk) return false;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

bool decode_item_real(float& value) {
  double v = 0.0;
  const std::string_view text = scanner.item_text.view().substr(0, static_cast<std::size_t>(scanner.item_length));
  if (read_real_field(text, 0, v) != kReadOk) return false;
  return to_single(v, value);
}

// value x 10^d in single precision, refused when it overflows; a result below the smallest
// single-precision value becomes 0 (or a denormal), as an underflow does.
bool scale_by_power_of_ten(float value, int d, float& out) {
  // A zero mantissa accepts any exponent.
  if (value == 0.0f) {
    out = 0.0f;
    return true;
  }
  if (d > 100) return false;          // |value| >= 1e-45, so the result exceeds 1e55
  if (d < -100) {                     // |value| <= 3.4e38, so the result is below 1e-62
    out = 0.0f;
    return true;
  }
  // Example: 1.5 with d = 3 gives 1500.
  return to_single(static_cast<double>(value) * std::pow(10.0, d), out);
}

// The closing apostrophe toggles in_quote off, which is what ends the loop; the characters between
// are kept, blanks included, and an empty string gives error 64 and no item.
void read_string_item() {
  // The opening apostrophe is current and has opened the quote.
  for (;;) {
    next_char();
    if (scanner.current_column == kInputEndedColumn) break;   // the input ended inside the quote
    if (scanner.current_char == '\'' && !scanner.in_quote) {
      next_char();
      break;
    }
    append_item_char();
  }
  if (scanner.item_length == 0) {
    scanner.item_type = kItemNone;
    scanner_error(64, kDetailEmptyString);
  } else {
    scanner.item_type = kItemString;
  }
}

void read_number_item() {
  // Counts digits after leading zeros, so 000123 counts 3 toward the limits.
  int significant = 0;
  while (is_digit(scanner.current_char)) {
    if (significant > 0 || scanner.current_char != '0') ++significant;
    append_item_char();
    next_char();
  }
  if (scanner.current_char == '.') {
    scanner.item_type = kItemReal;
    append_item_char();
    next_char();
    while (is_digit(scanner.current_char)) {
      append_item_char();
      next_char();
    }
    if (significant > kMaxRealDigitsBeforePoint) {
      scanner.item_type = kItemNone;
      scanner_error(66, kDetailRealTooLong);
    } else if (!scanner.item_overflow && !decode_item_real(scanner.real_value)) {
      scanner.item_type = kItemNone;
      scanner_error(67, kDetailNumericExpected);
    }
    return;
  }
  scanner.item_type = kItemInteger;
  if (significant > kMaxIntegerDigits) {
    scanner.item_type = kItemNone;
    scanner_error(65, kDetailIntegerTooLong);
  } else if (!scanner.item_overflow && !decode_item_integer(scanner.integer_value)) {
    scanner.item_type = kItemNone;
    scanner_error(67, kDetailNumericExpected);
  }
}

}  // namespace

// Codes outside 33..96, such as blanks, control characters and lower-case letters, are class 0 and
// inadmissible. next_item uses the class number as the item type unless it refines it.
int character_class(int code) {
  if (code < 33 || code > 96) return 0;
  if (code >= 'A' && code <= 'Z') return 1;
  if (code >= '0' && code <= '9') return 2;
  switch (code) {
    case '.': return 3;
    case '*': return 5;
    case '/': return 6;
    case '+': return 7;
    case '-': return 8;
    case '<': return 9;
    case '=': return 10;
    case '>': return 11;
    case '#': return 13;
    case '&': return 15;
    case '?': return 16;
    case '(': return 17;
    case ')': return 18;
    case '\'': return 19;
    case '@': return 20;
    case ':': return 21;
    case ',': return 22;
    case ';': return 23;
    case '!': return 24;
    case '"': return 25;
    case '$': return 26;
    default: return 0;   // % [ \ ] ^ _ `
  }
}

// Resets the item and the last message. |p| sets the column where each later record starts,
// clamped to 1..kRecordLength; INT32_MIN maps to kRecordLength since its absolute value does not
// fit. A positive p keeps the current character; p <= 0 closes any quote and reads on from
// kNewRecordColumn.
void start_scanner(int p) {
  scanner.item_text = BlankText<kMaxItemLength>();
  scanner.item_length = 0;
  scanner.item_overflow = false;
  scanner.diag_count(kLastMessage) = 0;
  const int magnitude = (p == INT32_MIN) ? kRecordLength : std::abs(p);
  scanner.first_column = std::clamp(magnitude, 1, kRecordLength);
  if (p <= 0) {
    make_current(' ');
    scanner.in_quote = false;
    scanner.current_column = kNewRecordColumn;
    next_char();
  }
}

void next_char() {
  ScannerState& s = scanner;
  // Every call after the end sets 60 again as the last message.
  if (s.current_column == kInputEndedColumn) s.diag_count(kLastMessage) = 60;
  if (s.current_char == '@' && !s.in_quote) return;
  int examined = 0;
  for (;;) {
    if (s.current_column > kRecordLength) {
      // Past the record end: read the next record, or end the input if it already ended or the
      // read fails.
      if (s.current_column == kInputEndedColumn || !read_input_record()) {
        end_input(true);
        return;
      }
      // Only a positive listing unit gets every record echoed.
      if (s.listing_unit > 0) unit(s.listing_unit).write_record(s.record.view());
      s.current_column = s.first_column;
    }
    if (examined > kMaxExaminedPerCall) {
      end_input(false);
      return;
    }
    char c = s.record[static_cast<std::size_t>(s.current_column - 1)];
    // A NUL character acts as the end marker.
    if (c == '\0') c = '@';
    ++s.current_column;
    ++examined;
    if (c == '\'') s.in_quote = !s.in_quote;
    make_current(c);
    // Blanks are skipped outside quotes only.
    if (c != ' ' || s.in_quote) return;
  }
}

void append_item_char() {
  // Error 61 is given once per item; later characters are dropped.
  if (scanner.item_length >= kMaxItemLength) {
    if (!scanner.item_overflow) {
      scanner.item_overflow = true;
      scanner_error(61, kDetailItemTooLong);
    }
    return;
  }
  scanner.item_text[static_cast<std::size_t>(scanner.item_length)] = scanner.current_char;
  ++scanner.item_length;
}

void next_item(int p) {
  start_scanner(p);
  ScannerState& s = scanner;
  const int cls = character_class(s.current_code);
  // The inadmissible character is skipped so the next call makes progress.
  if (cls == 0) {
    next_char();
    s.item_type = kItemNone;
    scanner_error(62, kDetailInadmissible);
    return;
  }
  s.item_type = cls;
  switch (cls) {
    case 1:   // name: a letter followed by letters and digits
      append_item_char();
      next_char();
      while (is_letter(s.current_char) || is_digit(s.current_char)) {
        append_item_char();
        next_char();
      }
      break;
    case 2:
      read_number_item();
      break;
    case 3:   // a point must be followed by a digit
      append_item_char();
      next_char();
      if (!is_digit(s.current_char)) {
        s.item_type = kItemNone;
        scanner_error(63, kDetailNonDigitAfterPoint);
        break;
      }
      while (is_digit(s.current_char)) {
        append_item_char();
        next_char();
      }
      s.item_type = kItemReal;
      if (!s.item_overflow && !decode_item_real(s.real_value)) {
        s.item_type = kItemNone;
        scanner_error(67, kDetailNumericExpected);
      }
      break;
    // '*' alone or '**' as a power.
    case 5:
      append_item_char();
      next_char();
      if (s.current_char == '*') {
        append_item_char();
        next_char();
        s.item_type = kItemPower;
      }
      break;
    // '<' or '>' followed by '=' gives <= or >=, and '=' followed by '<' or '>' gives the same,
    // '=<' as <= and '=>' as >=.
    case 9:
    case 11:
      append_item_char();
      next_char();
      if (s.current_char == '=') {
        append_item_char();
        next_char();
        s.item_type = (cls == 9) ? kItemLessEqual : kItemGreaterEqual;
      }
      break;
    case 10:
      append_item_char();
      next_char();
      if (s.current_char == '<' || s.current_char == '>') {
        s.item_type = (s.current_char == '<') ? kItemLessEqual : kItemGreaterEqual;
        append_item_char();
        next_char();
      }
      break;
    case 19:
      read_string_item();
      break;
    // Every other admissible character is an item of its own.
    default:
      append_item_char();
      next_char();
      break;
  }
  // An overflowed item of any kind is turned into no item.
  if (s.item_overflow) s.item_type = kItemNone;
}

// Returns 0 with the value in real_value, and an integer also in integer_value, or 67 after
// reporting the error.
int read_numeric_value(int p) {
  ScannerState& s = scanner;
  next_item(p);
  int sign = 1;
  if (s.item_type == kItemPlus || s.item_type == kItemMinus) {
    if (s.item_type == kItemMinus) sign = -1;
    next_item(p);
  }
  if (s.item_type == kItemInteger) {
    s.integer_value *= sign;
    s.real_value = static_cast<float>(s.integer_value);
  } else if (s.item_type == kItemReal) {
    s.real_value *= static_cast<float>(sign);
  } else {
    scanner_error(67, kDetailNumericExpected);
    return 67;
  }
  // An exponent is taken only when E is the next non-blank character after the number, so '2.5 E3'
  // also gives 2500.
  if (s.current_char != 'E') return 0;

  const float mantissa = s.real_value;
  // With p > 0, next_item starts from the character now current.
  next_char();   // past the E
  next_item(p);
  int exponent_sign = 1;
  if (s.item_type == kItemPlus || s.item_type == kItemMinus) {
    if (s.item_type == kItemMinus) exponent_sign = -1;
    next_item(p);
  }
  if (s.item_type != kItemInteger) {
    // A real exponent is refused and leaves no item.
    if (s.item_type == kItemReal) s.item_type = kItemNone;
    scanner_error(67, kDetailNumericExpected);
    return 67;
  }
  // Example: '2.5E-3' gives mantissa 2.5, a minus item, then 3, so d = -3 and the result is
  // 0.0025; integer_value then keeps the exponent.
  const int d = exponent_sign * s.integer_value;
  float scaled = 0.0f;
  if (!scale_by_power_of_ten(mantissa, d, scaled)) {
    s.item_type = kItemNone;
    scanner_error(67, kDetailNumericExpected);
    return 67;
  }
  // The result is a real even for an integer mantissa.
  s.item_type = kItemReal;
  s.integer_value = d;
  s.real_value = scaled;
  return 0;
}

// A negative listing unit gets the record only here, with errors. current_column is one past the
// current character, so the caret goes on the character before it: for 'ABC=' from column 1 with
// '=' current, current_column is 5 and the caret goes under C in column 3. A listing unit of 0
// gets no record and no caret.
void scanner_error(int number, std::string_view detail, int detail_length) {
  ScannerState& s = scanner;
  if (s.listing_unit < 0) unit(-s.listing_unit).write_record(s.record.view());
  if (s.listing_unit != 0) {
    BlankText<kRecordLength> marker;
    const int column = std::clamp(s.current_column - 2, 1, kRecordLength);
    marker[static_cast<std::size_t>(column - 1)] = '^';
    unit(std::abs(s.listing_unit)).write_record(marker.view());
  }
  print_diagnostic(std::abs(s.listing_unit), number, s.diag_count, detail, detail_length);
}

// Entries are a comma and w characters, so a hit for ',NAME' at position r gives entry (w + r) /
// (w + 1): with w = 8, r = 1 gives 1 and r = 10 gives 2. Longer names are reported as error 70,
// with XX replaced by w in two digits, and cut to w; the result is 0 if w < 1 or the name is not
// found.
int find_in_name_list(std::string_view list, int p1, int p2, int w) {
  if (w < 1) return 0;
  int used = scanner.item_length;
  if (used > w) {
    std::string detail(kDetailNameTruncated);
    const std::string digits = format_integer(std::min(w, 99), 2);
    detail.replace(detail.find("XX"), 2, digits);
    scanner_error(70, detail);
    used = w;
  }
  std::string key = ",";
  key.append(scanner.item_text.view().substr(0, static_cast<std::size_t>(used)));
  const int r = substring_index(p2 - p1 + 1, list, p1, static_cast<int>(key.size()), key, 1);
  if (r == 0) return 0;
  return (w + r) / (w + 1);
}

void add_to_name_list(std::span<char> list, int& e, int capacity, int w) {
  const int c = std::min<int>(capacity, static_cast<int>(list.size()));
  if (e < 1 || w < 1 || e + w > c) {
    scanner_error(71, kDetailListFull);
    return;
  }
  const std::string_view item = scanner.item_text.view().substr(0, static_cast<std::size_t>(scanner.item_length));
  if (item.find(',') != std::string_view::npos) {
    scanner_error(69, kDetailNameHasComma);
    return;
  }
  list[static_cast<std::size_t>(e - 1)] = ',';
  std::string key = ",";
  key.append(item.substr(0, std::min<std::size_t>(item.size(), static_cast<std::size_t>(w))));
  // Blank padding to w keeps 'AB' from matching an entry 'ABC'.
  key.resize(static_cast<std::size_t>(w) + 1, ' ');
  const std::string_view text(list.data(), static_cast<std::size_t>(e));
  if (substring_index(e, text, 1, static_cast<int>(key.size()), key, 1) != 0) {
    scanner_error(68, kDetailNameInList);
    return;
  }
  copy_substring(w, list, e + 1, key, 2);
  e += 1 + w;
}

}  // namespace pelmar
