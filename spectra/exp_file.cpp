/*
 * Writes spectra as EXP text records and reads them back. There are three writers: counts, plain x
 * and y, and weighted. The same decimal rules that write_exp_weighted uses decide whether a value
 * fits its field, so first_unfit_exp_point can check a spectrum before it is written. The readers
 * read the header to tell free form from fixed form. They then read point records by number until
 * the end record, and store each point at index i − 1. read_exp_weights reads a file a second time
 * for just the fourth item.
 */
#include "spectra/exp_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/field_format.h"
#include "common/record_format.h"
#include "common/state_records.h"
#include "spectra/file_utils.h"
#include "spectra/record_items.h"

namespace pelmar {
namespace {

// An integer truncated toward zero, written without leading blanks, for any magnitude.
std::string truncated_integer_text(double v) {
  char text[64];
  // Adding 0.0 turns the negative zero that trunc gives for values in (−1, 0) into +0, so −0.4 is
  // written as "0", not "-0".
  std::snprintf(text, sizeof text, "%.0f", std::trunc(v) + 0.0);
  return text;
}

std::string header_record(const TitleText& title, int n) {
  // The count comes first, after a blank, as the free-form reader expects.
  return " " + int_to_text(n) + " " + std::string(title.view());
}

void write_head(RecordFile& unit, const TitleText& title, int n) {
  unit.write_record(header_record(title, n));
  // The marker record " 1" follows the header and comes before the first point record.
  unit.write_record(" 1");
}

std::string point_prefix(int i) { return " " + int_to_text(i) + " "; }

// Values beyond single precision cannot be stored in the spectrum arrays.
bool fits_float(double v) { return std::fabs(v) <= 3.4028234663852886e38; }

// A column past the end of the record counts as blank, so short records test as free form and end
// their items.
bool is_blank_at(std::string_view s, std::size_t col0) { return col0 >= s.size() || s[col0] == ' '; }

// One list item starting at column col0 (0-based); status 0 when it was a number.
int read_item_at(std::string_view record, std::size_t col0, double& value) {
  if (col0 >= record.size()) return -1;
  double v[1] = {0.0};
  // The item is read from col0 to the end of the record; only the first number is kept.
  const int status = list_read(record.substr(col0), v);
  if (status != 0) return status;
  value = v[0];
  return 0;
}

// Reads i, x and y of a point record; false when its numbers cannot be read.  has_y tells
// whether the record holds a y at all (a record of two numbers holds none).
bool read_point_record(std::string_view record, bool free_form, int& i, double& x, double& y,
                       bool& has_y) {
  x = 0.0;
  y = 0.0;
  has_y = false;
  // Fixed form: columns 1–3 hold the point number, 4–12 hold x and 13–21 hold y, nine characters
  // each.
  if (!free_form) {
    std::int64_t number = 0;
    if (read_integer_field(record.substr(0, std::min<std::size_t>(3, record.size())), number) != 0)
      return false;
    auto field = [&](std::size_t col0) {
      return col0 < record.size() ? record.substr(col0, 9) : std::string_view();
    };
    if (read_real_field(field(3), 0, x) != 0 || read_real_field(field(12), 0, y) != 0)
      return false;
    if (!fits_float(x) || !fits_float(y)) return false;
    // A y field of blanks holds no y, even though it was read as a number.
    has_y = record.size() > 12 && trimmed_size(field(12)) > 0;
    // The point number is checked only after x and y are read; an out-of-range number rejects the
    // whole record.
    if (number < -1000000 || number > 1000000) return false;
    i = static_cast<int>(number);
    return true;
  }
  double first = 0.0;
  if (read_item_at(record, 0, first) != 0) return false;
  // The point number must be a whole number; 3.5 or 2e7 makes the record unreadable.
  if (first != std::trunc(first) || std::fabs(first) > 1e6) return false;
  i = static_cast<int>(first);
  // Items are split at single blanks after column 0. Two blanks in a row end the record, and the
  // items after them are not read.
  const std::size_t blank = record.find(' ', 1);
  if (blank == std::string_view::npos) return true;
  const std::size_t x_col = blank + 1;
  // A record of the point number alone gives x = 0 and no y.
  if (is_blank_at(record, x_col)) return true;
  if (read_item_at(record, x_col, x) != 0 || !fits_float(x)) return false;
  const std::size_t next_blank = record.find(' ', x_col);
  if (next_blank == std::string_view::npos) return true;
  const std::size_t y_col = next_blank + 1;
  if (is_blank_at(record, y_col)) return true;
  has_y = true;
  return read_item_at(record, y_col, y) == 0 && fits_float(x) && fits_float(y);
}

}  // namespace

int exp_x_decimals(double x) {
  // The count keeps x within nine characters: −12.5 becomes "-12.50000", −3 becomes "-3.000000", 3
  // becomes "3.0000000" and 12 becomes "12.000000".
  if (x <= -10.0) return 5;
  if (x < 0.0) return 6;
  if (x < 10.0) return 7;
  return 6;
}

int exp_y_decimals(double y) {
  // Counts below 10 get seven decimals, below 100 six, and larger ones five. For example, 42
  // becomes "42.000000".
  if (y < 10.0) return 7;
  if (y < 100.0) return 6;
  return 5;
}

// One template serves float and double counts, so both overloads write the same records.
template <typename Count>
void write_counts(RecordFile& unit, const TitleText& title, int n, const float* x, const Count* y) {
  write_head(unit, title, n);
  // The arrays start at index 0 while point numbers start at 1.
  for (int i = 1; i <= n; ++i)
    unit.write_record(point_prefix(i) + truncated_integer_text(x[i - 1]) + " " +
                      truncated_integer_text(y[i - 1]));
  // The end record closes the point list; readers stop at the first point number 0.
  unit.write_record(" 0");
}

void write_exp_counts(RecordFile& unit, const TitleText& title, int n, const float* x,
                      const float* y) {
  write_counts(unit, title, n, x, y);
}

void write_exp_counts(RecordFile& unit, const TitleText& title, int n, const float* x,
                      const double* y) {
  write_counts(unit, title, n, x, y);
}

void write_exp_xy(RecordFile& unit, const TitleText& title, int n, const float* x, const float* y) {
  write_head(unit, title, n);
  for (int i = 1; i <= n; ++i)
    unit.write_record(point_prefix(i) + real_to_text(x[i - 1], exp_x_decimals(x[i - 1])) + " " +
                      real_to_text(y[i - 1], 7));
  unit.write_record(" 0");
}

void write_exp_weighted(RecordFile& unit, const TitleText& title, int n, const float* x,
                        const float* y, const float* w) {
  write_head(unit, title, n);
  for (int i = 1; i <= n; ++i)
    unit.write_record(point_prefix(i) + real_to_text(x[i - 1], exp_x_decimals(x[i - 1])) + " " +
                      real_to_text(y[i - 1], exp_y_decimals(y[i - 1])) + " " +
                      truncated_integer_text(w[i - 1] + 0.5f));
  unit.write_record(" 0");
}

int first_unfit_exp_point(int n, const float* x, const float* y) {
  for (int i = 0; i < n; ++i) {
    // Uses the same decimal rules as write_exp_weighted, so a "*" here means the writer would
    // write asterisks.
    if (real_to_text(x[i], exp_x_decimals(x[i])).find('*') != std::string::npos ||
        real_to_text(y[i], exp_y_decimals(y[i])).find('*') != std::string::npos)
      return i + 1;
  }
  return 0;
}

bool exp_weighted_fits(int n, const float* x, const float* y) { return first_unfit_exp_point(n, x, y) == 0; }

std::string exp_second_end_record(double measuring_time) {
  // A measuring time of exactly zero writes no time at all.
  if (measuring_time == 0.0) return " 0";
  const std::string field = format_fixed(measuring_time, 12, 3);
  // Leading blanks of the 12-character field are dropped: 3600 gives " 0 3600.000". An all-blank
  // field gives " 0 " and nothing after it.
  return " 0 " + field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

bool exp_header_is_free_form(std::string_view header) {
  // Free form needs column 1 blank and a blank in column 5 or 6, where a fixed-form title would
  // usually have started.
  return is_blank_at(header, 0) && (is_blank_at(header, 4) || is_blank_at(header, 5));
}

ExpPointValues exp_point_values(int i, double x, double y, bool has_y) {
  // A count of 0 is a count: only a record without a y is a channel spectrum of two numbers.
  if (has_y) return {x, y};
  // With two numbers the point number becomes x and the single number becomes y.
  return {static_cast<double>(i), x};
}

std::string exp_header_with_title(std::string_view header, std::string_view title) {
  std::string count;
  if (exp_header_is_free_form(header)) {
    const std::size_t blank = header.find(' ', 1);
    // Free form keeps everything up to and including the first blank after column 1. A header
    // without such a blank keeps all of it, plus a blank.
    count = blank == std::string_view::npos ? std::string(header) + " " : std::string(header.substr(0, blank + 1));
  } else {
    // Fixed form keeps the three-column count field, padded with blanks if the header is shorter.
    count = std::string(header.substr(0, 3));
    count.resize(3, ' ');
  }
  return count + std::string(title);
}

ExpFileRead read_exp(const std::string& path, TitleText& title, int& point_count, float* x, float* y,
                     int capacity, int* stored) {
  RecordFile file;
  // A file that cannot be opened returns the default result 0.
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return {};
  return read_exp_records(file, title, point_count, x, y, capacity, stored);
}

int read_exp_file(const std::string& path, TitleText& title, int& point_count, float* x, float* y,
                  int capacity, int* stored) {
  const ExpFileRead read = read_exp(path, title, point_count, x, y, capacity, stored);
  // The shared flag changes only after a successful read; a failed read leaves the earlier scale
  // in place.
  if (read.result == 1) state_flags.velocity_calibrated = read.velocity_calibrated;
  return read.result;
}

ExpFileRead read_exp_records(RecordFile& file, TitleText& title, int& point_count, float* x, float* y,
                             int capacity, int* stored) {
  std::string record;
  if (file.read_record(record) != kIoOk) {
    file.close();
    return {};
  }
  // Only the first 80 characters of the header are used for the count and the title.
  if (record.size() > 80) record.resize(80);
  const bool free_form = exp_header_is_free_form(record);

  std::int64_t n = 0;
  std::string_view title_text;
  if (free_form) {
    double first = 0.0;
    if (read_item_at(record, 0, first) != 0 || first != std::trunc(first) ||
        std::fabs(first) > 1e9) {
      file.close();
      return {};
    }
    n = static_cast<std::int64_t>(first);
    const std::size_t blank = record.find(' ', 1);
    // In free form the title starts after the first blank that follows column 1.
    if (blank != std::string::npos) title_text = std::string_view(record).substr(blank + 1);
  } else {
    if (read_integer_field(std::string_view(record).substr(0, 3), n) != 0) {
      file.close();
      return {};
    }
    // In fixed form the title starts at column 4.
    if (record.size() > 3) title_text = std::string_view(record).substr(3);
  }
  // A count of 0 is accepted: the file is read, but no point can be stored.
  if (n < 0 || n > capacity) {
    file.close();
    return {};
  }
  title_text = title_text.substr(0, static_cast<std::size_t>(kTitleLength));
  // The title is cut to kTitleLength characters, and then its trailing blanks are dropped.
  title.set(title_text.substr(0, trimmed_size(title_text)));
  point_count = static_cast<int>(n);

  // Index 0 is unused, so point numbers 1..n index the array directly.
  std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
  int distinct = 0;
  while (file.read_record(record) == kIoOk) {
    int i = 0;
    double xv = 0.0, yv = 0.0;
    bool has_y = false;
    // An unreadable record is skipped; it does not end the list.
    if (!read_point_record(record, free_form, i, xv, yv, has_y)) continue;
    // Point number 0 is the end record, so any second end record is never read.
    if (i == 0) break;
    // A point 1 whose x is 0 is passed over like the marker record " 1".
    if (i == 1 && xv == 0.0) continue;
    if (i < 1 || i > point_count) continue;
    const ExpPointValues point = exp_point_values(i, xv, yv, has_y);
    // A repeated point number overwrites the earlier values but is counted only once in distinct.
    x[i - 1] = static_cast<float>(point.x);
    y[i - 1] = static_cast<float>(point.y);
    if (!seen[static_cast<std::size_t>(i)]) {
      seen[static_cast<std::size_t>(i)] = true;
      ++distinct;
    }
  }
  file.close();
  if (stored != nullptr) *stored = distinct;
  // x[0] holds point 1 if it was read; otherwise it holds what the caller left there, and that
  // decides the scale.
  return {1, point_count >= 1 && x[0] < 0.0f};
}

std::vector<float> read_exp_weights(const std::string& path, int n) {
  // Every point starts with weight 1, so the vector always has n entries, even when the file
  // cannot be opened.
  std::vector<float> w(static_cast<std::size_t>(n), 1.0f);
  RecordFile file;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return w;
  std::string record;
  // The header is skipped whether or not it could be read.
  file.read_record(record);  // the header
  while (file.read_record(record) == kIoOk) {
    std::size_t pos = 0;
    std::string_view item;
    std::int64_t i = 0;
    if (!next_item(record, pos, item) || !item_integer(item, i)) continue;
    if (i == 0) break;
    float values[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    while (count < 3 && next_item(record, pos, item) && item_real(item, values[count])) ++count;
    // The weight is taken only when all three were read and w is nonzero; a weight of 0 leaves the
    // 1.
    if (i >= 1 && i <= n && count == 3 && values[2] != 0.0f)
      w[static_cast<std::size_t>(i - 1)] = values[2];
  }
  file.close();
  return w;
}

}  // namespace pelmar
