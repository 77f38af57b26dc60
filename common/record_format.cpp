// Field patterns: parsing a pattern once into a flat list of steps, then running the steps to
// write values into records or to read a record into targets; and list-directed reads.
#include "common/record_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <type_traits>
#include <unordered_map>

namespace pelmar {
namespace {

// ---------------------------------------------------------------------------------------------
// Parsed patterns

struct Step {
  // Data descriptors come first, so is_data() can test kind <= kText; new data kinds must stay
  // before kLiteral.
  enum Kind : std::uint8_t {
    kInteger, kFixed, kExponent, kGeneral, kText,   // data descriptors
    kLiteral, kSkip, kColumn, kBack, kSlash, kScale, kColon, kGroupBegin, kGroupEnd
  };
  Kind kind;
  // A group's repeat is copied into the group stack each time its kGroupBegin step runs, so
  // re-entering a group through reversion starts its count afresh.
  int repeat = 1;   // data descriptors, slashes and groups
  int width = -1;   // data descriptors (-1: A without width)
  int decimals = -1;   // d of F, E, G; m of Iw.m (-1 when absent)
  int exponent = 0;    // e of Ee, Ge (0 when absent)
  // For kLiteral this is an offset into Pattern::literals; for kScale it is the signed factor; for
  // kColumn it is the 1-based column.
  int number = 0;      // X/T/TL count, scale factor, literal offset
  int length = 0;      // literal length

  bool is_data() const { return kind <= kText; }
};

// The result of parsing a pattern; a failed parse returns a default Pattern, so ok is false and
// the steps are empty.
struct Pattern {
  bool ok = false;
  std::vector<Step> steps;
  std::string literals;
  // The begin step of the last top-level group, since each top-level group overwrites it; 0 when
  // there is none, so the whole pattern repeats.
  std::size_t reversion = 0;          // where writing resumes when values remain at the end
  // Without a data descriptor after the reversion point, repeating would write empty records and
  // never use a value, so write_records stops instead.
  bool reversion_has_data = false;    // the part from there holds a data descriptor
};

// A recursive-descent parser: parse_list consumes the items of one parenthesised list, including
// its closing parenthesis, and recurses for each nested group.
class PatternParser {
 public:
  explicit PatternParser(std::string_view text) : text_(text) {}

  // The pattern must begin with '(' and may be followed only by blanks after its matching ')';
  // anything else gives ok == false.
  Pattern parse() {
    Pattern p;
    pattern_ = &p;
    skip_blanks();
    if (!take('(')) return {};
    if (!parse_list(1)) return {};
    skip_blanks();
    if (pos_ != text_.size()) return {};
    for (std::size_t i = p.reversion; i < p.steps.size(); ++i)
      if (p.steps[i].is_data()) p.reversion_has_data = true;
    p.ok = true;
    return p;
  }

 private:
  // Letters are upper-cased here, so descriptors are accepted in either case; quoted text is read
  // from text_ directly and keeps its case.
  int peek() const {
    return pos_ < text_.size() ? std::toupper(static_cast<unsigned char>(text_[pos_])) : -1;
  }
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool take(int c) {
    skip_blanks();
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool at_digit() {
    skip_blanks();
    return peek() >= '0' && peek() <= '9';
  }
  // An unsigned number of at most kMaxPatternNumber; -1 when there is none or it is too big.
  int number() {
    if (!at_digit()) return -1;
    long n = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      n = n * 10 + (text_[pos_++] - '0');
      if (n > kMaxPatternNumber) return -1;
    }
    return static_cast<int>(n);
  }

  std::vector<Step>& steps() { return pattern_->steps; }

  // All literal texts share one string; the step records only the offset and length. It always
  // returns true, so parse_quoted can return its result.
  bool add_literal(std::string_view s) {
    Step st{Step::kLiteral};
    st.number = static_cast<int>(pattern_->literals.size());
    st.length = static_cast<int>(s.size());
    pattern_->literals.append(s);
    steps().push_back(st);
    return true;
  }

  // A doubled quote stands for one quote character, so 'it''s' gives the literal it's.
  bool parse_quoted(char quote) {
    std::string s;
    ++pos_;   // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == quote) {
        if (pos_ < text_.size() && text_[pos_] == quote) {
          s.push_back(quote);
          ++pos_;
        } else {
          return add_literal(s);
        }
      } else {
        s.push_back(c);
      }
    }
    return false;   // no closing quote
  }

  bool parse_data(int letter, int repeat) {
    // Starts as kText and is set to the real kind in the switch below.
    Step st{Step::kText};
    st.repeat = repeat;
    switch (letter) {
      case 'A':
        st.kind = Step::kText;
        if (at_digit()) {
          st.width = number();
          if (st.width < 1) return false;
        }
        steps().push_back(st);
        return true;
      case 'I': st.kind = Step::kInteger; break;
      case 'F': st.kind = Step::kFixed; break;
      case 'E': st.kind = Step::kExponent; break;
      case 'G': st.kind = Step::kGeneral; break;
      default: return false;
    }
    st.width = number();
    if (st.width < 1 || st.width > kMaxFieldWidth) return false;
    if (take('.')) {
      st.decimals = number();
      if (st.decimals < 0 || st.decimals > kMaxFieldWidth) return false;
    } else if (st.kind != Step::kInteger) {
      return false;   // Fw.d, Ew.d, Gw.d need their d
    }
    if ((st.kind == Step::kExponent || st.kind == Step::kGeneral) && take('E')) {
      st.exponent = number();
      if (st.exponent < 1 || st.exponent > 9) return false;
    }
    steps().push_back(st);
    return true;
  }

  // Commas are optional separators and are simply skipped, so "(I3 F5.1)" parses like "(I3,F5.1)".
  // A list ends only at its ')'; reaching the end of the text fails.
  bool parse_list(int depth) {
    for (;;) {
      skip_blanks();
      const int c = peek();
      if (c == -1) return false;
      if (c == ')') {
        ++pos_;
        return true;
      }
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '/') {
        ++pos_;
        steps().push_back(Step{Step::kSlash});
        continue;
      }
      if (c == ':') {
        ++pos_;
        steps().push_back(Step{Step::kColon});
        continue;
      }
      if (c == '\'' || c == '"') {
        if (!parse_quoted(static_cast<char>(c))) return false;
        continue;
      }
      // A sign is accepted only before a scale factor, as in -2P; the sign is applied to the
      // unsigned number after it.
      if (c == '+' || c == '-') {   // a signed scale factor
        ++pos_;
        const int k = number();
        if (k < 0 || k > kMaxFieldWidth || !take('P')) return false;
        Step st{Step::kScale};
        st.number = c == '-' ? -k : k;
        steps().push_back(st);
        continue;
      }
      // -1 means no count was written; each item decides whether a count is required, forbidden or
      // defaults to 1.
      int count = -1;
      if (c >= '0' && c <= '9') {
        count = number();
        if (count < 0) return false;
      }
      skip_blanks();
      const int letter = peek();
      if (letter == -1) return false;
      // Consumes the letter, or the '(' of a group.
      ++pos_;
      if (letter == '(') {
        // Nesting is limited to kMaxGroupDepth levels, which keeps the group stacks of
        // write_records and read_record_fields within their fixed arrays; a count of 0 before a
        // group is rejected.
        if (depth >= kMaxGroupDepth || count == 0) return false;
        const std::size_t begin = steps().size();
        Step st{Step::kGroupBegin};
        st.repeat = count < 0 ? 1 : count;
        steps().push_back(st);
        // Only top-level groups set the reversion point, and each later one overwrites it.
        if (depth == 1) pattern_->reversion = begin;
        if (!parse_list(depth + 1)) return false;
        steps().push_back(Step{Step::kGroupEnd});
        continue;
      }
      if (letter == 'P') {
        if (count < 0 || count > kMaxFieldWidth) return false;
        Step st{Step::kScale};
        st.number = count;
        steps().push_back(st);
        continue;
      }
      if (letter == 'X') {
        Step st{Step::kSkip};
        st.number = count < 0 ? 1 : count;
        steps().push_back(st);
        continue;
      }
      if (letter == 'H') {
        // nH takes the next n characters verbatim, blanks included, as in 3HABC; it fails if fewer
        // than n remain.
        if (count < 1 || text_.size() - pos_ < static_cast<std::size_t>(count)) return false;
        add_literal(text_.substr(pos_, static_cast<std::size_t>(count)));
        pos_ += static_cast<std::size_t>(count);
        continue;
      }
      if (letter == '/') {
        if (count < 1) return false;
        Step st{Step::kSlash};
        st.repeat = count;
        steps().push_back(st);
        continue;
      }
      // T takes no count before it. Tn needs n >= 1, while TLn and TRn allow 0; TR becomes a plain
      // skip, like nX.
      if (letter == 'T') {
        if (count >= 0) return false;
        Step st{Step::kColumn};
        if (take('L')) st.kind = Step::kBack;
        else if (take('R')) st.kind = Step::kSkip;
        st.number = number();
        if (st.number < (st.kind == Step::kColumn ? 1 : 0)) return false;
        steps().push_back(st);
        continue;
      }
      // What remains is a data descriptor; a count of 0, as in 0I3, is rejected.
      if (count == 0 || !parse_data(letter, count < 0 ? 1 : count)) return false;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  Pattern* pattern_ = nullptr;
};

// is_transparent, together with std::equal_to<>, lets the cache look up a string_view without
// first building a std::string key.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

constexpr std::size_t kMaxCachedPatterns = 4096;
// Bounds on one run of a pattern, so that nested repeat counts can neither hang the program nor
// fill its memory: steps taken, and bytes written over all records (each record counting 64
// more for its own keeping).
constexpr long kMaxSteps = long{1} << 24;
constexpr std::size_t kMaxOutputBytes = std::size_t{1} << 24;

// The parsed pattern of a text, from the calling thread's cache.  The reference stays valid
// until the next call.
const Pattern& compiled(std::string_view text) {
  // One cache per thread, so no locking is needed. Malformed patterns are cached too, with ok
  // false, so a bad pattern is parsed only once.
  thread_local std::unordered_map<std::string, Pattern, TextHash, std::equal_to<>> cache;
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  // Clearing the whole map invalidates every reference handed out earlier, which is why a
  // reference is good only until the next call.
  if (cache.size() >= kMaxCachedPatterns) cache.clear();   // run-time built patterns: bounded
  return cache.emplace(std::string(text), PatternParser(text).parse()).first->second;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string wrong_kind(int width) {
  // An A without a width (-1) still yields one asterisk.
  return std::string(static_cast<std::size_t>(width > 0 ? width : 1), '*');
}

// Integer values are converted to double for F and E; text for F or E, and anything but an integer
// for I, gives asterisks. G chooses by the kind of the value, and the scale factor affects real
// output only.
std::string format_value(const Step& st, const FieldArg& v, int scale) {
  using K = FieldArg::Kind;
  const double real = v.kind == K::Integer ? static_cast<double>(v.integer) : v.real;
  switch (st.kind) {
    case Step::kInteger:
      return v.kind == K::Integer ? format_integer(v.integer, st.width, st.decimals)
                                  : wrong_kind(st.width);
    case Step::kFixed:
      return v.kind == K::Text ? wrong_kind(st.width)
                               : format_fixed(real, st.width, st.decimals, scale);
    case Step::kExponent:
      return v.kind == K::Text ? wrong_kind(st.width)
                               : format_exponent(real, st.width, st.decimals, st.exponent, scale);
    case Step::kGeneral:
      if (v.kind == K::Integer) return format_integer(v.integer, st.width);
      if (v.kind == K::Text) return format_text(v.text, st.width);
      return format_general(real, st.width, st.decimals, st.exponent, scale);
    default:
      return v.kind == K::Text ? format_text(v.text, st.width) : wrong_kind(st.width);
  }
}

// The records a pattern writes.  With a list, every finished record goes there; without one,
// the first record stays in the caller's string and the later ones are written into a scratch
// string only to be counted (they can still make the output too long).
class RecordWriter {
 public:
  RecordWriter(std::string& first, std::vector<std::string>* records) : record_(&first), records_(records) {}

  // Writes s at the current column (over what is there, extending the record).
  void put(std::string_view s) {
    if (column_ + s.size() > kMaxRecordLength) {
      overflow_ = true;
      return;
    }
    std::string& record = *record_;
    if (column_ > record.size()) record.resize(column_, ' ');
    record.replace(column_, std::min(s.size(), record.size() - column_), s);
    column_ += s.size();
  }
  // A fixed field of a number: appended in place when it ends the record (the usual case), as
  // put(format_fixed(...)) would write it.
  void put_fixed(double value, int width, int decimals, int scale) {
    std::string& record = *record_;
    // Falls back to put when the column is inside the record, after a T or TL.
    if (column_ != record.size()) {
      put(format_fixed(value, width, decimals, scale));
      return;
    }
    append_fixed(record, value, width, decimals, scale);
    column_ = record.size();
    if (column_ > kMaxRecordLength) overflow_ = true;
  }
  // Unlike column(), skip() lengthens the record with blanks at once, so a trailing nX leaves
  // trailing blanks in the record.
  void skip(std::size_t n) {   // nX: n blanks
    column_ += n;
    if (column_ > kMaxRecordLength) overflow_ = true;
    else if (column_ > record_->size()) record_->resize(column_, ' ');
  }
  // Only moves the column; the record is padded when something is later put there.
  void column(std::size_t c) { column_ = c; }
  // TL stops at the first column rather than going below 0.
  void back(std::size_t n) { column_ = column_ > n ? column_ - n : 0; }
  // Each record counts its size plus 64 against kMaxOutputBytes. Without a list, the first record
  // stays in the caller's string and record_ switches to later_, so later records are counted but
  // overwrite one another.
  void new_record() {
    written_ += record_->size() + 64;
    if (written_ > kMaxOutputBytes) overflow_ = true;
    if (records_ != nullptr) records_->push_back(std::move(*record_));
    else record_ = &later_;
    // Clears the moved-from or scratch string before it is reused.
    record_->clear();
    column_ = 0;
  }
  bool overflow() const { return overflow_; }
  // Ends the last record; false when the output was too long.
  bool finish() {
    if (overflow_) return false;
    new_record();
    return true;
  }

 private:
  std::string* record_;
  std::vector<std::string>* records_;
  std::string later_;
  std::size_t column_ = 0;
  std::size_t written_ = 0;
  bool overflow_ = false;
};

// ---------------------------------------------------------------------------------------------
// Reading

// Aw input into a text of the given size: the rightmost characters of a wider field, blanks
// after a narrower one.
void assign_text(std::string_view field, std::size_t capacity, char* out) {
  if (field.size() >= capacity) {
    std::memcpy(out, field.data() + field.size() - capacity, capacity);
  } else {
    std::memcpy(out, field.data(), field.size());
    std::memset(out + field.size(), ' ', capacity - field.size());
  }
}

void store_text(FieldTarget& t, std::string_view field) {
  if (t.kind == FieldTarget::Kind::Chars) {
    assign_text(field, t.text_capacity, static_cast<char*>(t.target));
    return;
  }
  auto& s = *static_cast<std::string*>(t.target);
  // A Text target with capacity 0 takes the field as it is; a nonzero capacity fixes the length,
  // as a Chars buffer does.
  if (t.text_capacity == 0) {
    s.assign(field);
  } else {
    s.resize(t.text_capacity);
    assign_text(field, t.text_capacity, s.data());
  }
}

bool is_text(const FieldTarget& t) {
  return t.kind == FieldTarget::Kind::Text || t.kind == FieldTarget::Kind::Chars;
}

int read_number(std::string_view field, bool as_integer, int decimals, int scale,
                FieldTarget& t) {
  using K = FieldTarget::Kind;
  switch (t.kind) {
    case K::Int32:
      return as_integer ? read_integer_field(field, *static_cast<int*>(t.target))
                        : kReadBadPattern;
    case K::Int64:
      return as_integer ? read_integer_field(field, *static_cast<std::int64_t*>(t.target))
                        : kReadBadPattern;
    case K::Float:
      return as_integer ? kReadBadPattern
                        : read_real_field(field, decimals, scale, *static_cast<float*>(t.target));
    case K::Double:
      return as_integer ? kReadBadPattern
                        : read_real_field(field, decimals, scale, *static_cast<double*>(t.target));
    default:
      return kReadBadPattern;
  }
}

// Reads one field of the record at column into t; the column moves past the field.
int read_field(const Step& st, std::string_view record, std::size_t& column, int scale,
               FieldTarget& t) {
  // The width is the descriptor's own. For an A without width it is the rest of the record when
  // the target is an unbounded string, and the target's capacity otherwise.
  std::size_t width = 0;
  if (st.width >= 0) {
    width = static_cast<std::size_t>(st.width);
  } else if (t.kind == FieldTarget::Kind::Text && t.text_capacity == 0) {
    width = column < record.size() ? record.size() - column : 0;
  } else {
    width = t.text_capacity;
  }
  const std::size_t from = std::min(column, record.size());
  // The field is cut at the end of the record, but the column still moves by the full width, so
  // later fields past the end come out empty.
  std::string_view field = record.substr(from, std::min(width, record.size() - from));
  column += width;
  const bool integer_target =
      t.kind == FieldTarget::Kind::Int32 || t.kind == FieldTarget::Kind::Int64;
  // G into a text target reads the field as A; into an integer target it reads it as I, and
  // otherwise as a real.
  if (st.kind == Step::kText || (st.kind == Step::kGeneral && is_text(t))) {
    if (!is_text(t)) return kReadBadPattern;
    // Text read past the end of the record is blank-padded to the full width, so a narrow record
    // fills a target just as blanks would.
    if (field.size() < width) {   // past the end of the record: blanks
      std::string padded(field);
      padded.resize(width, ' ');
      store_text(t, padded);
    } else {
      store_text(t, field);
    }
    return kReadOk;
  }
  if (st.kind == Step::kInteger) return read_number(field, true, 0, 0, t);
  if (st.kind == Step::kGeneral && integer_target) return read_number(field, true, 0, 0, t);
  return read_number(field, false, st.decimals, scale, t);
}

// ---------------------------------------------------------------------------------------------
// List-directed items

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_item(char c) { return is_blank(c) || c == ',' || c == '/'; }

// Text targets accept quoted and unquoted items alike; numeric targets reject a quoted or empty
// item. Null values never reach this function, so their targets keep their old contents.
int convert_item(std::string_view item, bool quoted, FieldTarget& t) {
  if (is_text(t)) {
    if (t.kind == FieldTarget::Kind::Chars) {
      // Assignment: cut or blank-padded on the right.
      char* out = static_cast<char*>(t.target);
      const std::size_t n = std::min(item.size(), t.text_capacity);
      std::memcpy(out, item.data(), n);
      std::memset(out + n, ' ', t.text_capacity - n);
    } else {
      auto& s = *static_cast<std::string*>(t.target);
      s.assign(item);
      if (t.text_capacity > 0) s.resize(t.text_capacity, ' ');
    }
    return kReadOk;
  }
  if (quoted || item.empty()) return kReadBadNumber;
  using K = FieldTarget::Kind;
  switch (t.kind) {
    case K::Int32: return read_integer_field(item, *static_cast<int*>(t.target));
    case K::Int64: return read_integer_field(item, *static_cast<std::int64_t*>(t.target));
    case K::Float: return read_real_field(item, 0, *static_cast<float*>(t.target));
    default: return read_real_field(item, 0, *static_cast<double*>(t.target));
  }
}

template <typename T>
int convert_number(std::string_view item, bool quoted, T& value) {
  if (quoted || item.empty()) return kReadBadNumber;
  if constexpr (std::is_same_v<T, int>) return read_integer_field(item, value);
  else return read_real_field(item, 0, value);
}

// The list-directed scan: convert(index, item, quoted) stores one item into target `index`.
template <typename Convert>
int list_read_items(std::string_view record, std::size_t target_count, std::size_t* count,
                    Convert&& convert) {
  std::size_t next = 0;
  std::size_t pos = 0;
  const std::size_t n = record.size();
  int status = kReadOk;
  std::string unquoted;
  auto skip_blanks = [&] {
    while (pos < n && is_blank(record[pos])) ++pos;
  };
  while (next < target_count) {
    skip_blanks();
    if (pos == n) {
      status = kReadEnd;
      break;
    }
    if (record[pos] == '/') break;
    if (record[pos] == ',') {   // a null value
      ++pos;
      ++next;
      continue;
    }
    // A repeat count: digits and '*'; "r*" alone stands for r null values.
    std::size_t repeat = 1;
    bool null_values = false;
    std::size_t digits_end = pos;
    while (digits_end < n && record[digits_end] >= '0' && record[digits_end] <= '9') ++digits_end;
    // A repeat count is digits followed directly by '*'. "3*1.5" stores 1.5 three times, "2*"
    // followed by a separator or the end stands for two nulls, and "0*" is an error.
    if (digits_end > pos && digits_end < n && record[digits_end] == '*') {
      std::int64_t r = 0;
      if (read_integer_field(record.substr(pos, digits_end - pos), r) != kReadOk || r < 1) {
        status = kReadBadNumber;
        break;
      }
      repeat = static_cast<std::size_t>(r);
      pos = digits_end + 1;
      null_values = pos == n || ends_item(record[pos]);
    }
    std::string_view item;
    bool quoted = false;
    // pos < n holds here: the loop top left on pos == n, and after a repeat count pos == n makes
    // null_values true.
    if (!null_values && (record[pos] == '\'' || record[pos] == '"')) {
      const char quote = record[pos++];
      quoted = true;
      bool closed = false;
      unquoted.clear();
      while (pos < n && !closed) {
        const char c = record[pos++];
        if (c != quote) {
          unquoted.push_back(c);
        } else if (pos < n && record[pos] == quote) {
          unquoted.push_back(quote);
          ++pos;
        } else {
          closed = true;
        }
      }
      // A quoted item must be closed and must be followed by the end, a blank, ',' or '/'; "'ab'c"
      // is an error.
      if (!closed || (pos < n && !ends_item(record[pos]))) {
        status = kReadBadNumber;
        break;
      }
      // item views unquoted, which is cleared only when the next quoted item is scanned, after
      // this one has been converted.
      item = unquoted;
    } else if (!null_values) {
      const std::size_t from = pos;
      while (pos < n && !ends_item(record[pos])) ++pos;
      item = record.substr(from, pos - from);
    }
    // A repeat count larger than the targets left is cut to those that remain.
    const std::size_t take = std::min(repeat, target_count - next);
    if (!null_values) {
      for (std::size_t r = 0; r < take; ++r) {
        status = convert(next, item, quoted);
        if (status != kReadOk) break;
        ++next;
      }
      if (status != kReadOk) break;
    } else {
      next += take;
    }
    // The separator after an item: blanks, and at most one comma.
    skip_blanks();
    // Only one comma is consumed here, so in "1,,2" the second comma is seen at the loop top as a
    // null value.
    if (pos < n && record[pos] == ',') ++pos;
  }
  // The count is stored on errors too: the number of targets filled or skipped as null before the
  // failure.
  if (count) *count = next;
  return status;
}

template <typename T>
int list_read_array(std::string_view record, std::span<T> values, std::size_t* count) {
  return list_read_items(record, values.size(), count,
                         [&](std::size_t i, std::string_view item, bool quoted) {
                           return convert_number(item, quoted, values[i]);
                         });
}

}  // namespace

namespace {

// Runs the pattern over the values into out; false for a malformed pattern, a run of too many
// steps, or output that is too long.
bool write_records(std::string_view pattern, std::span<const FieldArg> values, RecordWriter& out) {
  const Pattern& p = compiled(pattern);
  if (!p.ok) return false;
  std::array<std::pair<std::size_t, int>, kMaxGroupDepth> groups;   // begin step, repeats left
  std::size_t depth = 0;
  std::size_t next = 0;   // next value
  int scale = 0;
  std::size_t i = 0;
  for (long taken = 0; !out.overflow(); ++taken) {
    if (taken == kMaxSteps) return false;
    // At the final parenthesis, writing stops if the values are used up or no data descriptor
    // follows the reversion point; otherwise a new record begins there. Thus "(I2)" with 1, 2 and
    // 3 writes the records " 1", " 2" and " 3". The scale factor carries over into the new record.
    if (i == p.steps.size()) {   // the final parenthesis
      if (next == values.size() || !p.reversion_has_data) break;
      out.new_record();
      i = p.reversion;
      continue;
    }
    const Step& st = p.steps[i];
    switch (st.kind) {
      case Step::kLiteral:
        out.put(std::string_view(p.literals).substr(static_cast<std::size_t>(st.number),
                                                    static_cast<std::size_t>(st.length)));
        break;
      case Step::kSkip: out.skip(static_cast<std::size_t>(st.number)); break;
      // Tn is 1-based in the pattern and 0-based in the writer.
      case Step::kColumn: out.column(static_cast<std::size_t>(st.number - 1)); break;
      case Step::kBack: out.back(static_cast<std::size_t>(st.number)); break;
      case Step::kSlash:
        for (int r = 0; r < st.repeat; ++r) out.new_record();
        break;
      case Step::kScale: scale = st.number; break;
      case Step::kColon:
        // With no values left, a colon ends the output, so literals after it are not written.
        if (next == values.size()) return out.finish();
        break;
      case Step::kGroupBegin: groups[depth++] = {i, st.repeat}; break;
      case Step::kGroupEnd:
        // Jumps back to the group's begin step; the ++i below then moves past it, so the repeat is
        // not pushed again.
        if (--groups[depth - 1].second > 0) i = groups[depth - 1].first;
        else --depth;
        break;
      default:   // data descriptors
        for (int r = 0; r < st.repeat; ++r) {
          // Running out of values at a data descriptor ends the output there. Literals written
          // before it stay, so "(I3,' kg',I3)" with one value writes "  5 kg".
          if (next == values.size()) return out.finish();
          const FieldArg& v = values[next++];
          // A real value under F takes the appending path, which avoids a temporary string when
          // the field ends the record.
          if (st.kind == Step::kFixed && v.kind == FieldArg::Kind::Real)
            out.put_fixed(v.real, st.width, st.decimals, scale);
          else
            out.put(format_value(st, v, scale));
        }
        break;
    }
    ++i;
  }
  return out.finish();
}

}  // namespace

// Any failure yields a single record holding "*".
std::vector<std::string> format_records(std::string_view pattern,
                                        std::span<const FieldArg> values) {
  std::vector<std::string> records;
  std::string record;
  RecordWriter out(record, &records);
  if (!write_records(pattern, values, out)) return {"*"};
  return records;
}

// Only the first record is kept, in the caller's string; later records are counted against the
// output limit, and a failure leaves "*".
void format_record(std::string& record, std::string_view pattern, std::span<const FieldArg> values) {
  record.clear();
  RecordWriter out(record, nullptr);
  if (!write_records(pattern, values, out)) record.assign("*");
}

std::string format_record(std::string_view pattern, std::span<const FieldArg> values) {
  std::string record;
  format_record(record, pattern, values);
  return record;
}

// Reads a single record, so there is no reversion: the end of the pattern or a slash ends the
// read. Literals are skipped by their length, not compared with the record.
int read_record_fields(std::string_view record, std::string_view pattern,
                       std::span<FieldTarget> targets) {
  const Pattern& p = compiled(pattern);
  if (!p.ok) return kReadBadPattern;
  std::array<std::pair<std::size_t, int>, kMaxGroupDepth> groups;
  std::size_t depth = 0;
  std::size_t next = 0;
  std::size_t column = 0;
  int scale = 0;
  for (std::size_t i = 0, taken = 0;; ++i, ++taken) {
    if (taken == static_cast<std::size_t>(kMaxSteps)) return kReadBadPattern;
    // Success requires every target to be filled; targets left over give kReadEnd.
    if (i == p.steps.size()) return next == targets.size() ? kReadOk : kReadEnd;
    const Step& st = p.steps[i];
    switch (st.kind) {
      case Step::kLiteral: column += static_cast<std::size_t>(st.length); break;
      case Step::kSkip: column += static_cast<std::size_t>(st.number); break;
      case Step::kColumn: column = static_cast<std::size_t>(st.number - 1); break;
      case Step::kBack:
        column = column > static_cast<std::size_t>(st.number)
                     ? column - static_cast<std::size_t>(st.number) : 0;
        break;
      case Step::kSlash: return next == targets.size() ? kReadOk : kReadEnd;
      case Step::kScale: scale = st.number; break;
      case Step::kColon:
        if (next == targets.size()) return kReadOk;
        break;
      case Step::kGroupBegin: groups[depth++] = {i, st.repeat}; break;
      case Step::kGroupEnd:
        if (--groups[depth - 1].second > 0) i = groups[depth - 1].first;
        else --depth;
        break;
      default:
        for (int r = 0; r < st.repeat; ++r) {
          // Once every target is filled the read succeeds, even in the middle of the pattern.
          if (next == targets.size()) return kReadOk;
          const int status = read_field(st, record, column, scale, targets[next]);
          if (status != kReadOk) return status;
          ++next;
        }
        break;
    }
  }
}

// Each item is converted according to its target's kind; the span overloads below use a single
// numeric type for all items.
int list_read(std::string_view record, std::span<FieldTarget> targets, std::size_t* count) {
  return list_read_items(record, targets.size(), count,
                         [&](std::size_t i, std::string_view item, bool quoted) {
                           return convert_item(item, quoted, targets[i]);
                         });
}

// Overloads for arrays of one numeric type; they go through convert_number, which refuses quoted
// and empty items.
int list_read(std::string_view record, std::span<double> values, std::size_t* count) {
  return list_read_array(record, values, count);
}

int list_read(std::string_view record, std::span<float> values, std::size_t* count) {
  return list_read_array(record, values, count);
}

int list_read(std::string_view record, std::span<int> values, std::size_t* count) {
  return list_read_array(record, values, count);
}

}  // namespace pelmar
