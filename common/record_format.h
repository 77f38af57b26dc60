// Field patterns ("(1X,I5,2X,40(1P,G14.6))") applied to whole records: writing a list of values
// into one or more records, and reading a record into a list of targets.
//
// A pattern is a parenthesised list of: Iw[.m], Fw.d, Ew.d[Ee], Gw.d[Ee], A[w] (each with an
// optional repeat count), kP (scale factor, also directly before a descriptor: 1PG14.6), nX and
// TRn (n blanks), Tn and TLn (to column n, n columns back), quoted texts ('it''s' or "...") and
// nH Hollerith texts, "/" (new record, with an optional repeat count), ":" (stop when no values
// remain), and n(...) groups nested up to kMaxGroupDepth.  Letters may be in either case and
// commas between items may be left out.  Counts, widths and positions above kMaxPatternNumber,
// and numeric widths above kMaxFieldWidth, make a pattern malformed.  Parsed patterns are kept
// per thread, keyed by their text, so a pattern is parsed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/field_format.h"
#include "common/text_field.h"

namespace pelmar {

// The longest record a pattern writes and that a record file reads (longer input records are
// cut to this length).
inline constexpr std::size_t kMaxRecordLength = std::size_t{1} << 20;
inline constexpr int kMaxPatternNumber = 65536;
inline constexpr int kMaxGroupDepth = 16;

// One value of an output list.
struct FieldArg {
  enum class Kind { Integer, Real, Text } kind;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string_view text;

  FieldArg(int v) : kind(Kind::Integer), integer(v) {}
  FieldArg(long v) : kind(Kind::Integer), integer(v) {}
  FieldArg(long long v) : kind(Kind::Integer), integer(v) {}
  FieldArg(unsigned v) : kind(Kind::Integer), integer(v) {}
  // Unsigned values beyond the int64 range are written as its largest value (a field of '*').
  FieldArg(unsigned long v) : kind(Kind::Integer), integer(clamp_unsigned(v)) {}
  FieldArg(unsigned long long v) : kind(Kind::Integer), integer(clamp_unsigned(v)) {}
  FieldArg(float v) : kind(Kind::Real), real(v) {}
  FieldArg(double v) : kind(Kind::Real), real(v) {}
  FieldArg(std::string_view v) : kind(Kind::Text), text(v) {}
  FieldArg(const char* v) : kind(Kind::Text), text(v) {}
  FieldArg(const std::string& v) : kind(Kind::Text), text(v) {}
  template <std::size_t N>
  FieldArg(const BlankText<N>& v) : kind(Kind::Text), text(v.view()) {}
  template <std::size_t N>
  FieldArg(const CText<N>& v) : kind(Kind::Text), text(v.view()) {}
  // A single character would silently become its code; pass it as a text ("+") instead.
  FieldArg(char) = delete;

 private:
  static std::int64_t clamp_unsigned(unsigned long long v) {
    constexpr auto top = static_cast<unsigned long long>(INT64_MAX);
    return static_cast<std::int64_t>(v > top ? top : v);
  }
};

// One target of an input list.
struct FieldTarget {
  enum class Kind { Int32, Int64, Float, Double, Text, Chars } kind;
  void* target;
  // Text: 0 takes the field as it is; above 0, the size of the blank-padded text written (Aw
  // input: the rightmost characters of a wider field, blanks after a narrower one).  Chars: the
  // size of the fixed character field.
  std::size_t text_capacity = 0;

  FieldTarget(int& v) : kind(Kind::Int32), target(&v) {}
  FieldTarget(std::int64_t& v) : kind(Kind::Int64), target(&v) {}
  FieldTarget(float& v) : kind(Kind::Float), target(&v) {}
  FieldTarget(double& v) : kind(Kind::Double), target(&v) {}
  FieldTarget(std::string& v) : kind(Kind::Text), target(&v) {}
  FieldTarget(std::string& v, std::size_t capacity)
      : kind(Kind::Text), target(&v), text_capacity(capacity) {}
  template <std::size_t N>
  FieldTarget(BlankText<N>& v) : kind(Kind::Chars), target(v.chars.data()), text_capacity(N) {}
};

// Writes the values by the pattern.  "/" and the reuse of the pattern when values remain
// (from the last top-level group with its repeat count, or from the start when there is none,
// as Fortran does; the scale factor stays) start new records.  Output stops at the first data
// descriptor or ":" for which no value remains.  nX always writes n blanks, also at the end of a
// record.  A value of the wrong kind for its descriptor is a field of '*' (Gw.d writes an
// integer as Iw and a text as Aw; F, E and G write an integer as the real it converts to).
// A malformed pattern, or one that would write a record longer than kMaxRecordLength, gives
// one record "*".
std::vector<std::string> format_records(std::string_view pattern, std::span<const FieldArg> values);

// The first (usually the only) record of format_records.
std::string format_record(std::string_view pattern, std::span<const FieldArg> values);
// The same record written into `record` (its old text replaced, its storage kept for the next
// record), for writers of many records.  No text value may view `record` itself.
void format_record(std::string& record, std::string_view pattern, std::span<const FieldArg> values);

template <typename... Args>
std::string fmt(std::string_view pattern, const Args&... args) {
  const FieldArg values[] = {FieldArg(args)..., FieldArg(0)};
  return format_record(pattern, std::span<const FieldArg>(values, sizeof...(Args)));
}

// Reads the targets from one record by the pattern (columns past the end of the record read as
// blanks; quoted texts and nX skip columns, Tn and TLn move to a column).  Iw reads integers,
// Fw.d, Ew.d and Gw.d reals (Gw.d also integers and texts), Aw texts (A without a width: the
// target's size; for a std::string without one, the rest of the record).  Returns 0; the status of
// the first field that failed (the targets before it are set, it and the rest are not); kReadEnd
// when targets remain at a "/" or at the end of the pattern (they would need the next record);
// kReadBadPattern for a malformed pattern or a descriptor that does not suit its target.
int read_record_fields(std::string_view record, std::string_view pattern,
                       std::span<FieldTarget> targets);

template <typename... Targets>
int scan(std::string_view record, std::string_view pattern, Targets&... targets) {
  FieldTarget list[] = {FieldTarget(targets)...};
  return read_record_fields(record, pattern, list);
}

// List-directed (free-form) read of items separated by blanks, tabs or a comma (with blanks
// around it); a "/" ends the list and leaves the remaining targets as they are.  An empty item
// between two commas (or before a first comma) is a null value: its target keeps its value.
// "r*c" stands for r items c, "r*" for r null values.  Numbers follow the rules of the field
// readers without implied decimals; a text item is quoted ('..' or "..", doubled quotes inside)
// or runs to the next separator.  Returns 0 when all targets were read or a "/" came first, -1
// (kReadEnd) when the record ended before, or the positive status of the first item that is not
// a number of its target's kind or beyond its range (that target and the rest are not changed).
// count, when given, receives the number of items taken (null values included).
int list_read(std::string_view record, std::span<FieldTarget> targets, std::size_t* count = nullptr);
int list_read(std::string_view record, std::span<double> values, std::size_t* count = nullptr);
int list_read(std::string_view record, std::span<float> values, std::size_t* count = nullptr);
int list_read(std::string_view record, std::span<int> values, std::size_t* count = nullptr);

template <typename... Targets>
int list_scan(std::string_view record, Targets&... targets) {
  FieldTarget list[] = {FieldTarget(targets)...};
  return list_read(record, list);
}

}  // namespace pelmar
