// Field patterns ("(1X,I5,2X,40(1P,G14.6))") applied to whole records: writing a list of values
// into one or more records, and reading a record into a list of targets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

// One value of an output list.
struct FieldArg {
  enum class Kind { Integer, Real, Text } kind;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string_view text;

  FieldArg(int v) : kind(Kind::Integer), integer(v) {}
  FieldArg(long v) : kind(Kind::Integer), integer(v) {}
  FieldArg(long long v) : kind(Kind::Integer), integer(v) {}
  FieldArg(float v) : kind(Kind::Real), real(v) {}
  FieldArg(double v) : kind(Kind::Real), real(v) {}
  FieldArg(std::string_view v) : kind(Kind::Text), text(v) {}
  FieldArg(const char* v) : kind(Kind::Text), text(v) {}
  FieldArg(const std::string& v) : kind(Kind::Text), text(v) {}
};

// One target of an input list.
struct FieldTarget {
  enum class Kind { Int32, Int64, Float, Double, Text } kind;
  void* target;
  std::size_t text_capacity = 0;  // Text: the size of the blank-padded field written into

  FieldTarget(int& v) : kind(Kind::Int32), target(&v) {}
  FieldTarget(std::int64_t& v) : kind(Kind::Int64), target(&v) {}
  FieldTarget(float& v) : kind(Kind::Float), target(&v) {}
  FieldTarget(double& v) : kind(Kind::Double), target(&v) {}
  FieldTarget(std::string& v) : kind(Kind::Text), target(&v) {}
};

// Writes the values by the pattern.  "/" and the reuse of the pattern when values remain
// (from the last top-level group, as Fortran does) start new records.  Output stops at the first
// data descriptor for which no value remains.  A malformed pattern gives one record "*".
std::vector<std::string> format_records(std::string_view pattern, std::span<const FieldArg> values);

// The first (usually the only) record of format_records.
std::string format_record(std::string_view pattern, std::span<const FieldArg> values);

template <typename... Args>
std::string fmt(std::string_view pattern, const Args&... args) {
  const FieldArg values[] = {FieldArg(args)..., FieldArg(0)};
  return format_record(pattern, std::span<const FieldArg>(values, sizeof...(Args)));
}

// Reads the targets from one record by the pattern (columns past the end of the record read as
// blanks).  Returns 0, or the status of the first field that failed.
int read_record_fields(std::string_view record, std::string_view pattern,
                       std::span<FieldTarget> targets);

template <typename... Targets>
int scan(std::string_view record, std::string_view pattern, Targets&... targets) {
  FieldTarget list[] = {FieldTarget(targets)...};
  return read_record_fields(record, pattern, list);
}

// List-directed (free-form) read of numbers separated by blanks, commas or tabs; a "/" ends the
// list.  Reads up to values.size() numbers.  Returns 0 when all were read, -1 when the record ended
// before (count tells how many were read), a positive status for an item that is not a number.
int list_read(std::string_view record, std::span<double> values, std::size_t* count = nullptr);

}  // namespace pelmar
