// Fortran-style field writers and readers.  Decimal conversions go through std::to_chars and
// std::from_chars, which ignore the locale and work from the exact binary value (round half to
// even), and no step divides, overflows or compares a NaN, so traps never fire here.
#include "common/field_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace pelmar {
namespace {

// Room for the digits of any value that can fit a field (see format_fixed), and for the exact
// expansion of a double (at most 1074 fraction digits) used when rounding left of the point.
constexpr std::size_t kDigitRoom = 2400;
constexpr int kMaxExponentDigits = 9;
constexpr int kExactFractionDigits = 1074;   // a double's binary fraction ends within these
constexpr int kMaxSingleDecimals = 30;       // 10^d stays well inside the single-precision range

bool valid_width(int width) { return width >= 1 && width <= kMaxFieldWidth; }

std::string stars(int width) {
  return valid_width(width) ? std::string(static_cast<std::size_t>(width), '*') : "*";
}

// NaN and infinities as gfortran writes them: "NaN"; "Infinity" when the field has room for it
// (and its sign), else "Inf"; a minus sign for negative infinity; '*' when even that does not fit.
std::string format_special(double value, int width) {
  if (width < 3) return stars(width);
  std::string out(static_cast<std::size_t>(width), ' ');
  const auto w = static_cast<std::size_t>(width);
  if (std::isnan(value)) {
    out.replace(w - 3, 3, "NaN");
    return out;
  }
  const bool negative = std::signbit(value);
  if (negative && width == 3) return stars(width);
  if (width > (negative ? 8 : 7)) {
    out.replace(w - 8, 8, "Infinity");
    if (negative) out[w - 9] = '-';
  } else {
    out.replace(w - 3, 3, "Inf");
    if (negative) out[w - 4] = '-';
  }
  return out;
}

// Right-aligns [-][0]body in width columns.  The optional zero (before a leading point) is
// written only when there is room; a field of '*' when the rest does not fit.
std::string place(bool negative, bool optional_zero, std::string_view body, int width) {
  std::size_t need = body.size() + (negative ? 1 : 0);
  const auto w = static_cast<std::size_t>(width);
  if (need > w) return stars(width);
  const bool zero = optional_zero && need < w;
  if (zero) ++need;
  std::string out;
  out.reserve(w);
  out.append(w - need, ' ');
  if (negative) out.push_back('-');
  if (zero) out.push_back('0');
  out.append(body);
  return out;
}

// Rounds the digit string d[0..len) (an exact decimal expansion) to its first `keep` digits,
// half to even.  Returns the new length; a carry out of the first digit writes '1' in the byte
// before d and moves d there (the caller leaves that byte free).
std::size_t round_half_even(char*& d, std::size_t len, long keep) {
  if (keep < 0) return 0;
  const auto k = static_cast<std::size_t>(keep);
  if (k >= len) return len;
  const char next = d[k];
  bool rest = false;
  for (std::size_t i = k + 1; i < len && !rest; ++i) rest = d[i] != '0';
  const bool odd = k > 0 && ((d[k - 1] - '0') % 2 == 1);
  const bool up = next > '5' || (next == '5' && (rest || odd));
  if (!up) return k;
  std::size_t i = k;
  while (i > 0) {
    --i;
    if (d[i] != '9') {
      ++d[i];
      return k;
    }
    d[i] = '0';
  }
  --d;
  d[0] = '1';
  return k + 1;
}

// Writes |value|·10^scale rounded to `decimals` places as "III.FFF" into body; int_empty tells
// that the integer part is 0 (no integer digits written).  Returns false when the integer part
// has more than max_int digits.
bool fixed_body(double a, int decimals, int scale, long max_int, std::string& body,
                bool& int_empty) {
  std::array<char, kDigitRoom> buf;
  char* digits = buf.data() + 1;   // one free byte in front for a rounding carry
  const long p = static_cast<long>(decimals) + scale;   // fraction digits of |value| kept
  // p >= 0: to_chars rounds; p < 0 (rounding to tens or beyond): the exact expansion of the
  // double (at most 1074 fraction digits) is rounded by hand.
  const auto r = std::to_chars(digits, buf.data() + buf.size(), a, std::chars_format::fixed,
                               p >= 0 ? static_cast<int>(p) : kExactFractionDigits);
  if (r.ec != std::errc()) return false;
  char* dot = std::find(digits, r.ptr, '.');
  long point = dot - digits;   // the value is 0.D1D2... × 10^point
  auto len = static_cast<std::size_t>(r.ptr - digits);
  if (dot != r.ptr) {
    std::copy(dot + 1, r.ptr, dot);
    --len;
  }
  if (p < 0) {
    char* const before = digits;
    len = round_half_even(digits, len, point + p);
    if (digits != before) ++point;   // the carry added a digit in front
  }
  // Digits past len are 0, and so are the places in front of the first digit.
  auto digit_at = [&](long i) {
    return i >= 0 && i < static_cast<long>(len) ? digits[i] : '0';
  };
  point += scale;
  long first = 0;
  while (point > 0 && digit_at(first) == '0') {
    ++first;
    --point;
  }
  if (point > max_int) return false;
  int_empty = point <= 0;
  body.clear();
  body.reserve(static_cast<std::size_t>(std::max(point, 0L) + 1 + decimals));
  for (long i = 0; i < point; ++i) body.push_back(digit_at(first + i));
  body.push_back('.');
  for (long j = 0; j < decimals; ++j) body.push_back(digit_at(first + point + j));
  return true;
}

// The largest d for which 10^d fits 64 bits: the decimals the direct fixed path takes.
constexpr int kDirectMaxDecimals = 19;

// 10^0 .. 10^kDirectMaxDecimals.
constexpr std::array<std::uint64_t, kDirectMaxDecimals + 1> kPowersOfTen = [] {
  std::array<std::uint64_t, kDirectMaxDecimals + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// a (finite, not negative) times 10^decimals, rounded to an integer half to even, computed
// exactly: the 53-bit significand times 10^decimals (below 2^117) shifted by the binary exponent,
// the bits shifted out deciding the rounding.  False when the result does not fit 64 bits.
bool scaled_integer(double a, int decimals, std::uint64_t& result) {
  using Wide = unsigned __int128;
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const auto biased = static_cast<int>(bits >> 52);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;   // subnormal (and zero)
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  const Wide product = static_cast<Wide>(significand) * kPowersOfTen[static_cast<std::size_t>(decimals)];
  Wide q = 0;   // stays 0 for a shift of 128 or more: the product is then below 2^-11 units
  if (exponent >= 0) {
    if (exponent >= 64 || (product >> (64 - exponent)) != 0) return false;
    q = product << exponent;
  } else if (exponent > -128) {
    const int shift = -exponent;
    q = product >> shift;
    const Wide rest = product - (q << shift), half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  }
  if ((q >> 64) != 0) return false;
  result = static_cast<std::uint64_t>(q);
  return true;
}

// "00" .. "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> p{};
  for (std::size_t i = 0; i < 100; ++i) {
    p[2 * i] = static_cast<char>('0' + i / 10);
    p[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return p;
}();

// Writes the last `count` decimal digits of v in front of `end`, two at a time; returns their start.
char* digits_before(char* end, std::uint64_t v, std::size_t count) {
  for (; count >= 2; count -= 2, v /= 100) {
    end -= 2;
    std::copy_n(&kDigitPairs[static_cast<std::size_t>(v % 100) * 2], 2, end);
  }
  if (count == 1) *--end = static_cast<char>('0' + v % 10);
  return end;
}

std::size_t digit_count(std::uint64_t v) {
  std::size_t n = 1;
  while (n < kPowersOfTen.size() && v >= kPowersOfTen[n]) ++n;
  return n;
}

// Fw.d of a value whose scaled integer q = |value|·10^d is known, as place() and fixed_body
// would write it: [-][0]III.FFF right-aligned in field[0..width), built from its end.  False
// (nothing written) when it does not fit.
bool fixed_from_scaled(bool negative, std::uint64_t q, int width, int decimals, char* field) {
  const auto w = static_cast<std::size_t>(width), d = static_cast<std::size_t>(decimals);
  const std::uint64_t whole = q / kPowersOfTen[d];
  const bool int_empty = whole == 0;
  // With no decimals a zero integer part must still show its digit ("0.").
  std::size_t int_count = int_empty && d == 0 ? 1 : 0;
  if (!int_empty) int_count = digit_count(whole);
  const std::size_t need = int_count + 1 + d + (negative ? 1 : 0);
  if (need > w) return false;
  const bool zero = int_empty && d > 0 && need < w;
  char* p = digits_before(field + w, q, d);
  *--p = '.';
  p = digits_before(p, whole, int_count);
  if (zero) *--p = '0';
  if (negative) *--p = '-';
  std::fill(field, p, ' ');
  return true;
}

// Most fixed fields: a valid Fw.d without a scale factor of a finite value whose |value|·10^d
// fits 64 bits, written into field[0..width).  False when the value takes the general way.
bool direct_fixed(double value, int width, int decimals, int scale, char* field) {
  if (!valid_width(width) || decimals < 0 || decimals >= width || decimals > kDirectMaxDecimals ||
      scale != 0 || !std::isfinite(value))
    return false;
  std::uint64_t scaled = 0;
  if (!scaled_integer(std::fabs(value), decimals, scaled)) return false;
  if (!fixed_from_scaled(std::signbit(value), scaled, width, decimals, field))
    std::fill_n(field, width, '*');
  return true;
}

// The significand digits and decimal exponent of |a| rounded to n significant digits:
// a ≈ 0.D1D2..Dn × 10^exponent.  For 0 the exponent is 0.
void significant_digits(double a, int n, std::string& digits, int& exponent) {
  std::array<char, kMaxFieldWidth + 32> buf;
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                               std::chars_format::scientific, n - 1);
  digits.clear();
  const char* p = buf.data();
  while (p < r.ptr && *p != 'e') {
    if (*p != '.') digits.push_back(*p);
    ++p;
  }
  int x = 0;
  if (p < r.ptr) {
    ++p;
    if (p < r.ptr && *p == '+') ++p;
    std::from_chars(p, r.ptr, x);
  }
  exponent = a == 0 ? 0 : x + 1;
}

// True when the double is exactly a single-precision value (within its range).
bool holds_single(double a) {
  return a <= static_cast<double>(std::numeric_limits<float>::max()) &&
         static_cast<double>(static_cast<float>(a)) == a;
}

// 10^n computed in T by repeated multiplication (|n| stays within T's range).
template <typename T>
T power_of_ten(int n) {
  T r = 1;
  for (int i = 0; i < (n >= 0 ? n : -n); ++i) r *= 10;
  return n >= 0 ? r : T(1) / r;
}

// The decimal places of the fixed form Gw.d takes for m > 0, or -1 for the exponent form.  The
// fixed form is taken for 0.1 <= m < 10^d after rounding to d digits, that is for
// 0.1·(1 - 0.5·10^-d) <= m < 10^d - 0.5; as a Fortran processor does, the bounds are computed and
// compared in the precision of the value's own kind (T), so single-precision values switch at
// the same places as they do in Fortran programs.
template <typename T>
int general_fixed_decimals(T m, int d) {
  const volatile T exp_d = power_of_ten<T>(d);
  const volatile T r_sc = T(1) - T(0.5) / exp_d;
  volatile T temp = static_cast<T>(0.1 * static_cast<double>(r_sc));
  if (m < temp || T(0.5) >= exp_d - m) return -1;
  // The number of integer digits + 1: the first s with m < 10^(s-1)·r_sc, by bisection.
  int low = 0, high = d + 1, mid = 0, lower = 0, upper = d + 1;
  while (low <= high) {
    mid = (low + high) / 2;
    temp = power_of_ten<T>(mid - 1) * r_sc;
    if (m < temp) {
      upper = mid;
      if (upper == lower + 1) break;
      high = mid - 1;
    } else if (m > temp) {
      lower = mid;
      if (upper == lower + 1) {
        ++mid;
        break;
      }
      low = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  const int places = d + 1 - mid;
  return places >= 0 ? places : -1;
}

template <typename T>
int parse_real(std::string_view field, int implied_decimals, int scale, T& value) {
  std::array<char, kMaxNumberLength + 24> text;
  // Significant mantissa digits go to text; the decimal exponent is accumulated separately.
  std::size_t n = 0;
  bool negative = false, any_digit = false, point = false, exponent_seen = false;
  long exponent = 0, fraction_digits = 0;
  std::size_t i = 0;
  auto next = [&]() -> int {   // the next character that is not a blank, or -1
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    return i < field.size() ? static_cast<unsigned char>(field[i]) : -1;
  };
  int c = next();
  if (c == -1) {
    value = 0;
    return kReadOk;
  }
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
    c = next();
  }
  for (; c != -1; ++i, c = next()) {
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (point) ++fraction_digits;
      if (c == '0' && n == 0) continue;   // leading zeros carry no information
      if (n == static_cast<std::size_t>(kMaxNumberLength)) return kReadBadNumber;
      text[n++] = static_cast<char>(c);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return kReadBadNumber;
  if (c != -1) {
    bool sign_only = c == '+' || c == '-';
    if (!sign_only && c != 'E' && c != 'e' && c != 'D' && c != 'd' && c != 'Q' && c != 'q')
      return kReadBadNumber;
    if (!sign_only) {
      ++i;
      c = next();
    }
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++i;
      c = next();
    }
    bool exponent_digit = false;
    for (; c >= '0' && c <= '9'; ++i, c = next()) {
      exponent_digit = true;
      if (exponent < 1000000) exponent = exponent * 10 + (c - '0');
    }
    if (!exponent_digit || c != -1) return kReadBadNumber;
    if (exponent_negative) exponent = -exponent;
    exponent_seen = true;
  }
  long shift = exponent - (point ? fraction_digits : implied_decimals);
  if (!exponent_seen) shift -= scale;
  if (n == 0) {
    value = negative ? -T(0) : T(0);
    return kReadOk;
  }
  const long order = static_cast<long>(n) + shift - 1;   // decimal exponent of the first digit
  if (order > 400) return kReadOverflow;
  if (order < -400) {
    value = negative ? -T(0) : T(0);
    return kReadOk;
  }
  text[n++] = 'e';
  const auto r = std::to_chars(text.data() + n, text.data() + text.size(), shift);
  T parsed{};
  const auto got = std::from_chars(text.data(), r.ptr, parsed);
  if (got.ec == std::errc::result_out_of_range) {
    if (order >= 0) return kReadOverflow;
    parsed = T(0);
  } else if (got.ec != std::errc() || got.ptr != r.ptr) {
    return kReadBadNumber;
  }
  value = negative ? -parsed : parsed;
  return kReadOk;
}

}  // namespace

std::string format_integer(std::int64_t value, int width, int min_digits) {
  if (!valid_width(width)) return "*";
  if (min_digits > kMaxFieldWidth) return stars(width);
  if (min_digits == 0 && value == 0) return std::string(static_cast<std::size_t>(width), ' ');
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
  const auto count = static_cast<std::size_t>(r.ptr - digits);
  const std::size_t shown = std::max(count, static_cast<std::size_t>(std::max(min_digits, 1)));
  const std::size_t need = shown + (negative ? 1 : 0);
  const auto w = static_cast<std::size_t>(width);
  if (need > w) return stars(width);
  std::string out(w - need, ' ');
  if (negative) out.push_back('-');
  out.append(shown - count, '0');
  out.append(digits, count);
  return out;
}

namespace {

// Fw.d of every value the direct path does not take: through the decimal digits of the value.
std::string general_fixed(double value, int width, int decimals, int scale) {
  if (!valid_width(width)) return "*";
  if (decimals < 0 || decimals >= width || scale < -kMaxFieldWidth || scale > kMaxFieldWidth)
    return stars(width);
  if (!std::isfinite(value)) return format_special(value, width);
  const bool negative = std::signbit(value);
  const double a = std::fabs(value);
  // a >= 2^(e2-1): when that alone needs more integer digits than the field has, stop early
  // (log10(2) is taken a little low, so the check never refuses a value that fits).
  int e2 = 0;
  std::frexp(a, &e2);
  if (a > 0 && (static_cast<long>(e2) - 1) * 30102L >= (static_cast<long>(width) - scale + 1) * 100000L)
    return stars(width);
  std::string body;
  bool int_empty = false;
  if (!fixed_body(a, decimals, scale, width, body, int_empty))
    return stars(width);
  // With no decimals a zero integer part must still show its digit ("0.").
  if (int_empty && decimals == 0) body.insert(body.begin(), '0');
  return place(negative, int_empty && decimals > 0, body, width);
}

}  // namespace

std::string format_fixed(double value, int width, int decimals, int scale) {
  // Most values: |value|·10^d as a 64-bit integer, without a decimal string in between.
  std::array<char, kMaxFieldWidth> field;
  if (direct_fixed(value, width, decimals, scale, field.data()))
    return std::string(field.data(), static_cast<std::size_t>(width));
  return general_fixed(value, width, decimals, scale);
}

void append_fixed(std::string& out, double value, int width, int decimals, int scale) {
  std::array<char, kMaxFieldWidth> field;
  if (direct_fixed(value, width, decimals, scale, field.data()))
    out.append(field.data(), static_cast<std::size_t>(width));
  else
    out.append(general_fixed(value, width, decimals, scale));
}

std::string format_exponent(double value, int width, int decimals, int exponent_digits,
                            int scale) {
  if (!valid_width(width)) return "*";
  if (decimals < 0 || decimals > kMaxFieldWidth || exponent_digits < 0 ||
      exponent_digits > kMaxExponentDigits || scale <= -decimals || scale >= decimals + 2)
    return stars(width);
  if (!std::isfinite(value)) return format_special(value, width);
  const bool negative = std::signbit(value);
  const double a = std::fabs(value);
  const int significant = scale <= 0 ? decimals + scale : decimals + 1;
  std::string digits;
  int exponent = 0;
  significant_digits(a, significant, digits, exponent);
  if (a != 0) exponent -= scale;

  std::string body;
  body.reserve(digits.size() + 8 + static_cast<std::size_t>(exponent_digits));
  if (scale <= 0) {
    body.push_back('.');
    body.append(static_cast<std::size_t>(-scale), '0');
    body.append(digits);
  } else {
    const auto k = static_cast<std::size_t>(scale);
    body.append(digits, 0, k);
    body.push_back('.');
    body.append(digits, k, std::string::npos);
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const char sign = exponent < 0 ? '-' : '+';
  char exp_text[16];
  const auto r = std::to_chars(exp_text, exp_text + sizeof exp_text, magnitude);
  const auto exp_len = static_cast<std::size_t>(r.ptr - exp_text);
  std::size_t shown = 0;
  if (exponent_digits > 0) {
    if (exp_len > static_cast<std::size_t>(exponent_digits)) return stars(width);
    body.push_back('E');
    shown = static_cast<std::size_t>(exponent_digits);
  } else if (magnitude <= 99) {
    body.push_back('E');
    shown = 2;
  } else if (magnitude <= 999) {
    shown = 3;
  } else {
    return stars(width);
  }
  body.push_back(sign);
  body.append(shown - exp_len, '0');
  body.append(exp_text, exp_len);
  return place(negative, scale <= 0, body, width);
}

std::string format_general(double value, int width, int decimals, int exponent_digits,
                           int scale) {
  if (!valid_width(width)) return "*";
  if (decimals < 1 || decimals > kMaxFieldWidth || exponent_digits < 0 ||
      exponent_digits > kMaxExponentDigits)
    return stars(width);
  if (!std::isfinite(value)) return format_special(value, width);
  const double a = std::fabs(value);
  int fixed_decimals = decimals - 1;   // the form of 0
  if (a != 0) {
    fixed_decimals = holds_single(a) && decimals <= kMaxSingleDecimals
                         ? general_fixed_decimals(static_cast<float>(a), decimals)
                         : general_fixed_decimals(a, decimals);
  }
  if (fixed_decimals < 0) return format_exponent(value, width, decimals, exponent_digits, scale);
  const int blanks = exponent_digits > 0 ? exponent_digits + 2 : 4;
  if (width - blanks < 1) return stars(width);
  std::string out = format_fixed(value, width - blanks, fixed_decimals);
  if (out.find('*') != std::string::npos) return stars(width);
  out.append(static_cast<std::size_t>(blanks), ' ');
  return out;
}

std::string format_text(std::string_view text, int width) {
  if (width < 0) return std::string(text);
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  std::string out(w - text.size(), ' ');
  out.append(text);
  return out;
}

int read_integer_field(std::string_view field, std::int64_t& value) {
  bool negative = false, any_digit = false, overflow = false;
  std::uint64_t magnitude = 0;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  };
  skip_blanks();
  if (i == field.size()) {
    value = 0;
    return kReadOk;
  }
  if (field[i] == '+' || field[i] == '-') {
    negative = field[i] == '-';
    ++i;
  }
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  for (skip_blanks(); i < field.size(); ++i, skip_blanks()) {
    const char c = field[i];
    if (c < '0' || c > '9') return kReadBadNumber;
    any_digit = true;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - d) / 10) overflow = true;
    else magnitude = magnitude * 10 + d;
  }
  if (!any_digit) return kReadBadNumber;
  if (overflow) return kReadOverflow;
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return kReadOk;
}

int read_integer_field(std::string_view field, int& value) {
  std::int64_t wide = 0;
  const int status = read_integer_field(field, wide);
  if (status != kReadOk) return status;
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
    return kReadOverflow;
  value = static_cast<int>(wide);
  return kReadOk;
}

int read_real_field(std::string_view field, int implied_decimals, double& value) {
  return parse_real(field, implied_decimals, 0, value);
}

int read_real_field(std::string_view field, int implied_decimals, float& value) {
  return parse_real(field, implied_decimals, 0, value);
}

int read_real_field(std::string_view field, int implied_decimals, int scale, double& value) {
  return parse_real(field, implied_decimals, scale, value);
}

int read_real_field(std::string_view field, int implied_decimals, int scale, float& value) {
  return parse_real(field, implied_decimals, scale, value);
}

}  // namespace pelmar
