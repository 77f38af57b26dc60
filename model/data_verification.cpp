#include "model/data_verification.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/record_file.h"
#include "common/record_format.h"
#include "numerics/fft.h"
#include "model/compile_listing.h"
#include "spectra/exp_file.h"

namespace pelmar {
namespace {

constexpr std::size_t kDataRecordColumns = 80;
constexpr double kStepTolerance = 0.0005;        // relative difference of two steps
constexpr double kMultipleTolerance = 0.00001;   // first x against a multiple of the step

// The next record cut or blank-padded to 80 columns; false at the end of the file.
bool read_data_record(RecordFile& file, std::string& record) {
  if (!file.is_open() || file.read_record(record) != kIoOk) return false;
  record.resize(kDataRecordColumns, ' ');
  return true;
}

// One list item starting at 0-based column col0; false when it is missing or not a number of
// the target's kind and range.
template <typename T>
bool item_at(std::string_view record, std::size_t col0, T& value) {
  if (col0 >= record.size()) return false;
  T v = T{};
  FieldTarget target[] = {FieldTarget(v)};
  if (list_read(record.substr(col0), target) != 0) return false;
  value = v;
  return true;
}

bool blank_at(std::string_view record, std::size_t col0) { return col0 >= record.size() || record[col0] == ' '; }

struct PointRecord {
  bool readable = true;
  int i = 0;
  float x = 0.0f;
  float value = 0.0f;
  bool has_value = false;
};

PointRecord parse_point(std::string_view record, bool free_form) {
  PointRecord p;
  if (!free_form) {
    std::int64_t i = 0;
    if (read_integer_field(record.substr(0, 3), i) != kReadOk ||
        read_real_field(record.substr(3, 9), 0, p.x) != kReadOk ||
        read_real_field(record.substr(12, 9), 0, p.value) != kReadOk) {
      p.readable = false;
      return p;
    }
    p.i = static_cast<int>(i);
    p.has_value = true;
    return p;
  }
  if (!item_at(record, 0, p.i)) {
    p.readable = false;
    return p;
  }
  const std::size_t blank = record.find(' ', 1);
  if (blank == std::string_view::npos || blank_at(record, blank + 1)) return p;
  const std::size_t x_col = blank + 1;
  if (!item_at(record, x_col, p.x)) {
    p.readable = false;
    return p;
  }
  const std::size_t next_blank = record.find(' ', x_col);
  if (next_blank == std::string_view::npos || blank_at(record, next_blank + 1)) return p;
  if (!item_at(record, next_blank + 1, p.value)) {
    p.readable = false;
    return p;
  }
  p.has_value = true;
  return p;
}

// The point number of the record after the end record: 0 at the end of the file.
int number_after_end(RecordFile& file, bool free_form, bool& readable) {
  std::string record;
  readable = true;
  if (!read_data_record(file, record)) return 0;
  if (free_form) {
    if (trimmed_size(record) == 0) return 0;
    int i = 0;
    readable = item_at(record, 0, i);
    return i;
  }
  std::int64_t i = 0;
  readable = read_integer_field(std::string_view(record).substr(0, 3), i) == kReadOk;
  return static_cast<int>(i);
}

}  // namespace

bool transform_length_ok(long long length) {
  return length >= 4 && length <= kMaxTransformLength && length % 2 == 0 &&
         fft_length_ok(static_cast<int>(length)) != 0;
}

DataVerification verify_experimental_data(int data_unit, int listing_unit, int q, int alpha,
                                          int member, int member_count, int& reference_point_count,
                                          std::string_view missing_detail) {
  DataVerification v;
  RecordFile& file = unit(data_unit);
  listing_record(listing_unit, " EXPERIMENTAL DATA VERIFICATION:");
  std::string header;
  if (!read_data_record(file, header)) {
    listing_diagnostic(listing_unit, 6, file.is_open() ? std::string_view() : missing_detail);
    return v;
  }
  v.has_first_record = true;
  const bool free_form = exp_header_is_free_form(header);
  const std::string_view head(header);
  std::int64_t n = 0;
  if (free_form) {
    // N is the first item; the title begins right after the blank that ends it.
    std::size_t start = head.find_first_not_of(' ');
    if (start == std::string_view::npos) start = head.size();
    if (!item_at(head, start, n)) n = 0;
    std::size_t end = head.find(' ', start);
    if (end == std::string_view::npos) end = head.size();
    v.title = head.substr(std::min(end + 1, head.size()));
  } else {
    if (read_integer_field(head.substr(0, 3), n) != kReadOk) n = 0;
    v.title = head.substr(3);
  }
  v.point_count = static_cast<int>(std::clamp<std::int64_t>(n, -999999999, 999999999));
  listing_record(listing_unit, " MEASUREMENT NAME: " + std::string(v.title.view()));
  listing_record(listing_unit, "");

  const long long points = v.point_count;
  if (points < 1 || points > kMaxPoints) listing_diagnostic(listing_unit, 1);
  if (points > 0) {
    if (member_count > 1) {
      if (member == 1) {
        reference_point_count = v.point_count;
      } else if (v.point_count != reference_point_count) {
        v.point_count_differs = true;
        return v;
      }
    }
    const long long length = static_cast<long long>(q) * points * alpha;
    if (length > kMaxTransformLength) listing_diagnostic(listing_unit, 15);
    if (!transform_length_ok(length)) listing_diagnostic(listing_unit, 2);
  }

  // The point records.  c counts the records since the marker record.
  int c = 0;
  int bad_indices = 0;
  int unreadable = 0;   // records that are not made of numbers
  int unequal_steps = 0;
  float first_x = 0.0f;
  float last_x = 0.0f;
  double previous_step = 0.0;
  float y = 0.0f;
  bool ended_at_zero = false;
  std::string record;
  for (;;) {
    ++c;
    if (!read_data_record(file, record)) break;
    if (free_form && trimmed_size(record) == 0) {
      --c;   // a free-form read passes over an empty record
      continue;
    }
    const PointRecord p = parse_point(record, free_form);
    if (!p.readable) {
      ++unreadable;
      continue;
    }
    const float x = p.x;
    if (free_form) {
      y = p.has_value ? p.value : 0.0f;
    } else if (p.i > 0) {
      y = p.value;
    }
    if (p.i > 1 && first_x > 0.0f && x == 0.0f) listing_diagnostic(listing_unit, 3);
    if (p.i == 1 && x == 0.0f) {
      c = 0;
      continue;
    }
    if (p.i == 0) {
      ended_at_zero = true;
      break;
    }
    if (y <= 0.0f) continue;
    if (p.i < 0 || p.i > v.point_count) ++bad_indices;
    if (c == 1) {
      first_x = x;
    } else {
      const double step = static_cast<double>(x) - static_cast<double>(last_x);
      if (c >= 3 && std::fabs(step - previous_step) > kStepTolerance * std::fabs(step)) ++unequal_steps;
      previous_step = step;
    }
    last_x = x;
  }
  v.first_x = first_x;

  if (ended_at_zero && c <= 1) {
    listing_diagnostic(listing_unit, 6);
    if (unreadable > 0) {
      listing_diagnostic(listing_unit, 4);
      listing_count_line(listing_unit, unreadable);
    }
    return v;
  }
  if (ended_at_zero) {
    bool readable = true;
    if (number_after_end(file, free_form, readable) != 0) ++bad_indices;
    if (!readable) ++unreadable;
  }

  // The first point must lie at a whole multiple of the mean step.  A spectrum of one point, or
  // with equal first and last x, has no step to test.
  if (ended_at_zero && y > 0.0f && v.point_count >= 2 && last_x != first_x) {
    const double step = (static_cast<double>(last_x) - first_x) / (v.point_count - 1);
    const double ratio = first_x / step;
    if (ratio != 0.0) {
      const double nearest = std::round(ratio);
      if (std::fabs(ratio - nearest) > kMultipleTolerance * std::fabs(ratio)) listing_diagnostic(listing_unit, 14);
    }
  }
  // A file that ends without its end record is not tested for point numbers, but records that
  // cannot be read are always reported.
  const int bad = (ended_at_zero ? bad_indices : 0) + unreadable;
  if (bad > 0) {
    listing_diagnostic(listing_unit, 4);
    listing_count_line(listing_unit, bad);
  }
  v.points_read = true;
  // The middle of a velocity scale (first x below 0) is the velocity midway between its first and
  // last point, the image of the middle channel; a free-form channel file takes N/2 + 0.5.
  v.spectrum_middle = y > 0.0f || first_x < 0.0f
                          ? static_cast<float>((static_cast<double>(first_x) + last_x) / 2.0)
                          : static_cast<float>(v.point_count / 2) + 0.5f;
  if (ended_at_zero && unequal_steps > 0) {
    listing_diagnostic(listing_unit, 5);
    listing_count_line(listing_unit, unequal_steps);
  }
  return v;
}

}  // namespace pelmar
