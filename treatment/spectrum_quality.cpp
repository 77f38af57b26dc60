/*
 * Computes and shows the quality figures of series member k's data file. The file is read record
 * by record straight into the raw spectrum, in the fixed column layout or in free form as its
 * header decides. Points 3 to 12 give a background sum, points 3 to n−2 the lowest and highest
 * counts, and each record's third value adds to the weight sum. quality_figures turns these into
 * statistics, effect and quality, and quality_text formats them for the message box.
 */
#include "treatment/spectrum_quality.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/file_wait.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "spectra/exp_file.h"

namespace pelmar {

namespace {

// Records are cut or padded to 80 columns, so the fixed-format scans always see blank-filled
// fields.
constexpr std::size_t kRecordColumns = 80;

// √v, or NaN for a negative v (no invalid-operation fault).
double root(double v) { return v >= 0.0 ? std::sqrt(v) : std::numeric_limits<double>::quiet_NaN(); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

// One point record: its number and up to three values.
struct PointRecord {
  std::int64_t i = 0;
  double v[3] = {0.0, 0.0, 0.0};
};

// A free-form record: i is its first value; each value is read from the column after the next
// blank behind the previous one (the first behind column 1); a value without its blank is 0.
bool read_free_record(std::string_view record, PointRecord& p) {
  double first = 0.0;
  if (list_read(record, std::span<double>(&first, 1)) != 0) return false;
  // The bound also rejects NaN, for which the comparison is false, and it keeps the cast to int64
  // defined.
  if (!(std::fabs(first) < 1e9)) return false;
  p.i = static_cast<std::int64_t>(first);
  std::size_t from = 1;
  for (double& value : p.v) {
    // Trace for "3 -9.98 10234 1.0": blanks are found at 1, 7 and 13, which gives −9.98, 10234 and
    // 1.0 in turn.
    const std::size_t blank = record.find(' ', from);
    if (blank == std::string_view::npos) break;
    double item = 0.0;
    if (list_read(record.substr(blank + 1), std::span<double>(&item, 1)) == 0) value = item;
    from = blank + 1;
    // The next value starts after the blank that ends this one.
    const std::size_t start = record.find_first_not_of(' ', from);
    if (start == std::string_view::npos) break;
    from = start;
  }
  return true;
}

}  // namespace

QualityFigures quality_figures(double b_sum, double y_min, double y_max, double w_sum, int n) {
  // Points 3 to 12 are ten points, so b is their mean count; weights scale it by their mean.
  double b = b_sum / 10.0;
  if (w_sum > 0.0 && n > 0) {
    const double f = w_sum / n;
    b *= f;
    y_min *= f;
    y_max *= f;
  }
  const double root_b = root(b);
  // With b = 10000 and a spread of 1100: e = 1000, d = 9650, quality ≈ 10.2 and effect ≈ 10.4 %.
  const double e = (y_max - y_min) - root_b;
  const double d = b - 3.5 * root_b;
  QualityFigures q;
  // isgreater is also false for NaN; then quality and effect keep the struct's initial values.
  if (std::isgreater(d, 0.0)) {
    q.quality = e / std::sqrt(d);
    q.effect_percent = 100.0 * e / d;
  }
  // Adding 500 and then truncating to thousands rounds to the nearest 1000: 12499 gives 12000 and
  // 12500 gives 13000. The guards keep the cast in range.
  const double rounded = b + 500.0;
  if (std::isgreaterequal(rounded, 0.0) && rounded < 9.2e18)
    q.statistics = static_cast<std::int64_t>(rounded) / 1000 * 1000;
  return q;
}

std::string quality_text(const QualityFigures& q) {
  // The field widens to 9 or 10 digits as the statistics grow past eight.
  const char* pattern = q.statistics > 999999999 ? "(I10)" : q.statistics > 99999999 ? "(I9)" : "(I8)";
  return "Statistics: \t" + fmt(pattern, q.statistics) + "\nEffect:     \t" +
         fmt("(F6.1)", q.effect_percent) + "%" + "\nQuality:  \t" + fmt("(F6.1)", q.quality);
}

int spectrum_quality(int k) {
  if (k < 1 || k > kMaxSpectra) return 0;
  const std::string path = series_files.data_files(k).str();
  wait_file_not_in_use(path);
  RecordFile file;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return 0;
  std::string header;
  if (file.read_record(header) != kIoOk) return 0;
  header.resize(std::min(header.size(), kRecordColumns));
  const bool free_form = exp_header_is_free_form(header);
  std::int64_t n = 0;
  if (free_form) {
    double first = 0.0;
    // The count is the first value of a free-form header and a 3-digit field of a fixed one;
    // otherwise it stays 0, and every point record then ends the loop.
    if (list_read(header, std::span<double>(&first, 1)) == 0 && std::fabs(first) < 1e9)
      n = static_cast<std::int64_t>(first);
  } else {
    int count = 0;
    if (scan(header, "(I3)", count) == 0) n = count;
  }
  n = std::clamp<std::int64_t>(n, 0, kMaxRawPoints);

  RawSpectrum& raw = raw_spectrum;
  double w_sum = 0.0, b_sum = 0.0, y_min = 1e38, y_max = 0.0;
  std::string record;
  while (file.read_record(record) == kIoOk) {
    record.resize(kRecordColumns, ' ');
    PointRecord p;
    if (free_form) {
      if (record.find(" 1  ") != std::string::npos) continue;   // the marker record
      if (!read_free_record(record, p)) break;
    } else if (scan(record, "(I3,3F9.0)", p.i, p.v[0], p.v[1], p.v[2]) != 0) {
      break;
    }
    // A record numbered 1 whose first value is 0 is passed over without ending the read.
    if (p.i == 1 && p.v[0] == 0.0) continue;
    // Any number outside 1..n ends the read, including the closing " 0" record.
    if (p.i <= 0 || p.i > n) break;
    const int i = static_cast<int>(p.i);
    // A record with a nonzero second value is x, y, weight; otherwise its first value is the count
    // and x is the point number.
    const double x = p.v[1] != 0.0 ? p.v[0] : static_cast<double>(i);
    const double y = p.v[1] != 0.0 ? p.v[1] : p.v[0];
    raw.x(i) = static_cast<float>(x);
    raw.y(i) = static_cast<float>(y);
    w_sum += p.v[2];
    if (i >= 3 && i <= 12) b_sum += y;
    if (i >= 3 && i <= n - 2) {
      y_min = std::min(y_min, y);
      y_max = std::max(y_max, y);
    }
  }
  file.close();
  // point_count is the declared n, even when the records stopped earlier.
  raw.point_count = static_cast<int>(n);
  const QualityFigures q = quality_figures(b_sum, y_min, y_max, w_sum, static_cast<int>(n));

  // The spectrum just read is shown when it is the text data file last imported.
  if (lower(series_files.last_text_file.view()) == lower(path)) {
    run_state.display_state = kDisplayImported;
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
  }
  platform::message_box(quality_text(q), "Characteristics", platform::kOk,
                        platform::kIconInformation);
  return 1;
}

}  // namespace pelmar
