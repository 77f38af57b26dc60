#include "spectra/spectrum_data.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/fixed_array.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "spectra/exp_file.h"
#include "spectra/file_utils.h"
#include "spectra/record_items.h"

namespace pelmar {
namespace {

// Statistics of the counts for the emission test: the sum of the first ten, minimum, maximum.
struct CountStatistics {
  double sum10 = 0.0;
  double maximum = 0.0;
  double minimum = 3.4028233e38;
  void add(int i, double count) {
    if (i <= 10) sum10 += count;
    if (count > maximum) maximum = count;
    if (count < minimum) minimum = count;
  }
  bool emission() const { return sum10 / 10.0 < (minimum + maximum) / 2.0; }
};

// The records the read of a member has taken so far, and the one that ended it.
int records_read = 0;
RefusedRecord refused;

int next_record(RecordFile& file, std::string& record) {
  const int status = file.read_record(record);
  if (status == kIoOk) ++records_read;
  if (status == kIoOk && record.size() > kDataRecordLength) record.resize(kDataRecordLength);
  return status;
}

// The points of member k before a read fills them: no point of an earlier spectrum stays.
void clear_member(int k) {
  for (int j = 1; j <= kMaxPoints; ++j) {
    spectrum_points.x(k, j) = 0.0f;
    spectrum_points.measured(k, j) = 0.0f;
    spectrum_points.weight(k, j) = 1.0f;
  }
}

void set_fit_title(std::string_view title) {
  title = title.substr(0, kTitleLength);
  fit_control.fit_title = title.substr(0, trimmed_size(title));
}

// A WIS or WS5 header: tag records (the comment among them) up to the first record that reads
// as a number, which is left in `first` for the counts.  False when the file ends before it.
bool read_wis_header(RecordFile& data, std::string& comment, bool& has_comment,
                     std::string& first) {
  std::string record;
  for (;;) {
    if (next_record(data, record) != kIoOk) return false;
    record = lower_case(record);
    if (!record.empty() && record[0] == '<') {
      if (wis_header_comment(record, comment)) has_comment = true;
      continue;
    }
    std::string probe = record;
    int used = static_cast<int>(trimmed_size(probe));
    float value = 0.0f;
    if (used > 0 && parse_real_field(probe, used, value) == 0) {
      first = record;
      return true;
    }
  }
}

// Counts of a TXT file, or of a WIS or WS5 file after its header: numbers separated by blanks,
// commas or record ends (closing tags after a number are ignored) up to a count of 0, an item
// that is no number, the end of the file or the capacity.
void read_counts(int k, RecordFile& data, std::string record, bool have_record,
                 CountStatistics& stats, int& n) {
  n = 0;
  for (;;) {
    if (!have_record && data.read_record(record) != kIoOk) return;   // records of any length
    have_record = false;
    std::size_t pos = 0;
    std::string_view item;
    while (next_item(record, pos, item)) {
      float value = 0.0f;
      if (!item_real(without_trailing_tags(item), value) || value == 0.0f || n >= kMaxPoints)
        return;
      ++n;
      spectrum_points.x(k, n) = static_cast<float>(n);
      spectrum_points.measured(k, n) = value;
      spectrum_points.weight(k, n) = 1.0f;
      stats.add(n, value);
    }
  }
}

// A TXT, WIS or WS5 file.  False when a WIS or WS5 file ends before its counts.
bool read_text_member(int k, RecordFile& data, bool wis, CountStatistics& stats) {
  std::string comment, first;
  bool has_comment = false;
  if (wis && !read_wis_header(data, comment, has_comment, first)) return false;
  clear_member(k);
  int n = 0;
  read_counts(k, data, first, wis, stats, n);
  // A laser calibration measurement varies a lot about its mean.  The file carries no measuring
  // time: it is 0, which no calculation may take as a divisor.
  state_flags.calibration_spectrum = n > 0 && 2.0 * (stats.maximum - stats.minimum) > stats.maximum;
  if (state_flags.calibration_spectrum) shell.measuring_time = 0.0;
  if (has_comment && !state_flags.calibration_spectrum)
    set_fit_title(comment);
  else
    set_fit_title("?\?-?\?-" + series_files.task_names(1).str());
  if (n < 1) {
    run_state.read_status = kReadBadPointCount;
    return true;
  }
  fit_control.point_count = n;
  return true;
}

struct PointItems {
  std::int64_t i = 0;
  double x = 0.0, y = 0.0, w = 0.0;
  bool has_y = false;   // the record holds a y (a y of 0 is a count of 0)
};

// A point record in fixed form: columns 1-3 i, 4-12 x, 13-21 y, 22-30 w; a field that cannot be
// converted leaves the values read before it and 0 for the rest.
void fixed_point_items(std::string_view record, PointItems& p) {
  auto field = [&](std::size_t at, std::size_t width) {
    return at < record.size() ? record.substr(at, width) : std::string_view();
  };
  std::int64_t i = 0;
  if (read_integer_field(field(0, 3), i) != kReadOk) return;
  p.i = i;
  p.has_y = trimmed_size(field(12, 9)) > 0;
  double* targets[] = {&p.x, &p.y, &p.w};
  for (int j = 0; j < 3; ++j) {
    double v = 0.0;
    float f = 0.0f;
    if (read_real_field(field(3 + 9 * static_cast<std::size_t>(j), 9), 0, v) != kReadOk ||
        !real_to_float(v, f))
      return;
    *targets[j] = f;
  }
}

// A point record in free form: i, x, y and w separated by blanks; a missing or unreadable x, y or
// w is 0.  False when the record holds no point number.
bool free_point_items(std::string_view record, PointItems& p) {
  std::size_t pos = 0;
  std::string_view item;
  if (!next_item(record, pos, item) || !item_integer(item, p.i)) return false;
  double* targets[] = {&p.x, &p.y, &p.w};
  for (double* t : targets) {
    float v = 0.0f;
    if (!next_item(record, pos, item)) break;
    // A value that is not a finite number (NaN, an overflow, a word) is a fault of the file, not
    // a count of 0.
    if (!item_real(item, v)) return false;
    *t = v;
    if (t == &p.y) p.has_y = true;
  }
  return true;
}

// The distinct points each member's last read stored.
Array1<int, kMaxSpectra> stored_points{};

// An EXP file.  Returns false when the read ended with a status that skips the common end.
bool read_exp_member(int k, RecordFile& data, CountStatistics& stats) {
  std::string header;
  if (next_record(data, header) != kIoOk) {
    run_state.read_status = kReadWrongFormat;
    return false;
  }
  const bool free_form = exp_header_is_free_form(header);
  std::int64_t n = 0;
  std::string_view title;
  if (free_form) {
    if (!first_integer(header, n)) {
      run_state.read_status = kReadWrongFormat;
      return false;
    }
    const std::size_t blank = header.find(' ', 1);
    if (blank != std::string::npos) title = std::string_view(header).substr(blank + 1);
  } else {
    if (read_integer_field(std::string_view(header).substr(0, 3), n) != kReadOk) {
      run_state.read_status = kReadWrongFormat;
      return false;
    }
    if (header.size() > 3) title = std::string_view(header).substr(3);
  }
  set_fit_title(title);
  if (n > kMaxPoints) {
    run_state.read_status = kReadTooManyPoints;
    return false;
  }
  if (n < 1) {
    run_state.read_status = kReadBadPointCount;
    return false;
  }
  fit_control.point_count = static_cast<int>(n);
  shell.measuring_time = 0.0;
  state_flags.calibration_spectrum = false;
  clear_member(k);

  std::string record;
  std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
  while (next_record(data, record) == kIoOk) {
    PointItems p;
    if (free_form) {
      std::size_t pos = 0;
      std::string_view item;
      if (!next_item(record, pos, item)) continue;   // a blank record
      if (!free_point_items(record, p)) {
        run_state.read_status = kReadWrongFormat;
        refused = {records_read, record};
        return false;
      }
    } else {
      fixed_point_items(record, p);
    }
    if (p.i == 1 && p.x == 0.0) continue;   // the marker record
    if (p.i < 0 || p.i > n) {
      run_state.read_status = kReadBadPointNumber;
      refused = {records_read, record};
      return false;
    }
    if (p.i == 0) {
      if (p.x == 0.0) continue;   // the first end record
      // The end record of a laser calibration measurement carries its measuring time.
      shell.measuring_time = p.x;
      state_flags.calibration_spectrum = true;
      shell.marked_ranges.fill(0);
      break;
    }
    const int i = static_cast<int>(p.i);
    if (!seen[static_cast<std::size_t>(i)]) {
      seen[static_cast<std::size_t>(i)] = true;
      ++stored_points(k);
    }
    const ExpPointValues point = exp_point_values(i, p.x, p.y, p.has_y);
    spectrum_points.x(k, i) = static_cast<float>(point.x);
    spectrum_points.measured(k, i) = static_cast<float>(point.y);
    spectrum_points.weight(k, i) = p.w != 0.0 ? static_cast<float>(p.w) : 1.0f;
    if (k == 1) stats.add(i, spectrum_points.measured(k, i));
  }
  return true;
}

}  // namespace

std::string_view read_status_text(int status) {
  switch (status) {
    case kReadBadPointCount: return "Error in the number of points declaration.";
    case kReadTooManyPoints: return "Inacceptable number of experimental points.";
    case kReadBadPointNumber: return "Error in the point number.";
    case kReadWrongFormat: return "Wrong file format.";
    default: return "";
  }
}

bool read_spectrum_data(int k) {
  if (k < 1 || k > kMaxSpectra) return false;
  RecordFile& data = unit(data_unit(k));
  if (!data.is_open()) return false;
  // The points in memory are read from the file as it is now.
  note_file_known(data.path());
  run_state.read_status = kReadDone;
  records_read = 0;
  refused = {};
  CountStatistics stats;

  const bool wis = state_flags.data_kind_wis;
  const bool text = wis || state_flags.data_kind_text;
  stored_points(k) = 0;
  if (text) {
    if (!read_text_member(k, data, wis, stats)) {
      data.close();   // a WIS or WS5 file without counts: nothing is changed
      return false;
    }
    if (run_state.read_status != kReadDone) return false;
    stored_points(k) = fit_control.point_count;   // the counts follow one another
  } else if (!read_exp_member(k, data, stats)) {
    return false;
  }

  // The emission test of a series is decided by member 1 (counts of EXP members after the first
  // are not gathered).
  if (text || k == 1) state_flags.emission_spectrum = stats.emission();
  state_flags.velocity_calibrated = spectrum_points.x(1, 1) < 0.0f;
  series_files.titles(k) = fit_control.fit_title.trimmed();
  return true;
}

const RefusedRecord& refused_record() { return refused; }

std::string read_failure_text(int status) {
  std::string text(read_status_text(status));
  if (refused.number > 0)
    text += " Record " + std::to_string(refused.number) + " of the file is \"" + refused.text + "\".";
  return text;
}

int points_stored(int k) { return k >= 1 && k <= kMaxSpectra ? stored_points(k) : 0; }

}  // namespace pelmar
