/*
 * Reads command-line numbers: each function parses the text and writes `value` only when it is
 * accepted. Otherwise it prints the option, what it takes and the text on standard error, then
 * returns false.
 */
#include "cli/arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/field_format.h"

namespace pelmar::cli {

namespace {

bool refused(const char* option, const char* text, const char* takes) {
  std::fprintf(stderr, "pelmar-cli: %s takes %s, not \"%s\"\n", option, takes, text);
  return false;
}

}  // namespace

bool whole_argument(const char* option, const char* text, long low, long high, int& value) {
  char* end = nullptr;
  // Cleared first because strtol sets ERANGE only on overflow; a leftover value would refuse a
  // good number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // Refuses empty text, trailing characters ("12x" stops `end` at 'x'), overflow and anything
  // outside low..high.
  if (end == text || *end != '\0' || errno == ERANGE || v < low || v > high) {
    char takes[64];
    std::snprintf(takes, sizeof takes, "a whole number from %ld to %ld", low, high);
    return refused(option, text, takes);
  }
  value = static_cast<int>(v);
  return true;
}

bool real_argument(const char* option, const char* text, bool (*kept)(double), const char* takes,
                   float& value) {
  // A blank text reads as 0 in a field; as an argument it is no number.
  float v = 0.0f;
  if (std::strspn(text, " \t") == std::strlen(text) || read_real_field(text, 0, v) != kReadOk ||
      !kept(v))
    return refused(option, text, takes);
  value = v;
  return true;
}

}  // namespace pelmar::cli
