#include "spectra/text_data_reader.h"

#include <string_view>

#include "common/record_file.h"
#include "common/state_records.h"
#include "spectra/channel_checks.h"
#include "spectra/file_utils.h"
#include "spectra/record_items.h"

namespace pelmar {
namespace {

using Points = Array1<float, kMaxRawPoints>;

struct TextSpectrum {
  int n = 0;
  Points x;
  Points y;
  std::string title;          // the title the file gives
  bool has_title = false;     // false: the caller's title stays
  bool calibration = false;
  double measuring_time = 0.0;
};

// A record of the file, cut to the length the readers look at.  kIoOk, kIoEnd or an error.
int next_record(RecordFile& file, std::string& record) {
  const int status = file.read_record(record);
  if (status == kIoOk && record.size() > kDataRecordLength) record.resize(kDataRecordLength);
  return status;
}

void set_title(TextSpectrum& s, std::string_view text) {
  text = text.substr(0, kTitleLength);
  s.title = std::string(text.substr(0, trimmed_size(text)));
  s.has_title = true;
}

// The ".dat" file with a point-count header: point records, or a laser calibration measurement.
bool read_dat_header_form(RecordFile& file, const std::string& header, std::int64_t n_header,
                          const std::string& bare, TextSpectrum& s) {
  const int n = static_cast<int>(n_header);
  s.n = n;
  // The title: what follows the first blank after column 1, when there is more than the count.
  const std::size_t blank = header.find(' ', 1);
  if (blank != std::string::npos) {
    const std::string_view rest = std::string_view(header).substr(blank + 1);
    if (trimmed_size(rest) > 0) set_title(s, rest);
  }
  int counts = 0;   // counts of a calibration measurement so far
  std::string record;
  for (;;) {
    const int status = next_record(file, record);
    if (status == kIoEnd) return true;
    if (status != kIoOk) return false;
    float value = 0.0f;
    std::size_t pos = 0;
    std::string_view item;
    if (!s.calibration && record.find('.') != std::string::npos) {
      // The measuring time in seconds, two records skipped, then one count per record.
      if (!next_item(record, pos, item) || !item_real(item, value) || !(value > 0.0f)) return false;
      s.measuring_time = value;
      s.calibration = true;
      set_title(s, bare);
      for (int skip = 0; skip < 2; ++skip) {
        const int st = next_record(file, record);
        if (st == kIoEnd) return true;
        if (st != kIoOk) return false;
      }
      continue;
    }
    if (!next_item(record, pos, item)) continue;   // a blank record
    if (s.calibration) {
      if (!item_real(item, value)) return false;
      if (counts < n) {
        ++counts;
        s.x(counts) = static_cast<float>(counts);
        s.y(counts) = value;
      }
      continue;
    }
    std::int64_t i = 0;
    if (!item_integer(item, i)) return false;
    float xv = 0.0f, yv = 0.0f;
    if (next_item(record, pos, item)) {
      if (!item_real(item, xv)) return false;
      if (next_item(record, pos, item) && !item_real(item, yv)) return false;
    }
    if (i == 1 && xv == 0.0f) continue;   // the marker record
    if (i < 0 || i > n) return false;
    if (i == 0) return true;
    const int j = static_cast<int>(i);
    if (yv != 0.0f) {
      s.x(j) = xv;
      s.y(j) = yv;
    } else {   // a point number and one count
      s.x(j) = static_cast<float>(j);
      s.y(j) = xv;
    }
  }
}

// Reads an address and 8 counts; false when the record holds fewer numbers.
bool block_record(std::string_view record, float counts[8]) {
  std::size_t pos = 0;
  std::string_view item;
  float address = 0.0f;
  if (!next_item(record, pos, item) || !item_real(item, address)) return false;
  for (int j = 0; j < 8; ++j)
    if (!next_item(record, pos, item) || !item_real(item, counts[j])) return false;
  return true;
}

// The ".dat" file of address records with 8 counts each.
bool read_dat_block_form(RecordFile& file, const std::string& header, int capacity,
                         const std::string& bare, TextSpectrum& s) {
  std::string record = header;
  for (;;) {
    float counts[8];
    if (block_record(record, counts)) {
      if (s.n + 8 > capacity) break;
      for (int j = 0; j < 8; ++j) {
        ++s.n;
        s.x(s.n) = static_cast<float>(s.n);
        s.y(s.n) = counts[j];
      }
    }
    const int status = next_record(file, record);
    if (status == kIoEnd) break;
    if (status != kIoOk) return false;
  }
  set_title(s, bare);
  return true;
}

// One count per record: a count of 0, a record that is no number, the end of the file or the
// capacity ends the counts.  With a WIS or WS5 header the tag records before the first number
// are read first.  False on a read error.
bool read_count_records(RecordFile& file, bool with_header, int capacity, std::string& comment,
                        bool& has_comment, TextSpectrum& s) {
  std::string record;
  bool pending = false;   // the first count record, found while reading the header
  float value = 0.0f;
  if (with_header) {
    for (;;) {
      const int status = next_record(file, record);
      if (status == kIoEnd) return true;
      if (status != kIoOk) return false;
      record = lower_case(record);
      if (!record.empty() && record[0] == '<') {
        std::string c;
        if (wis_header_comment(record, c)) {
          comment = c;
          has_comment = true;
        }
        continue;
      }
      int used = static_cast<int>(trimmed_size(record));
      if (used > 0 && parse_real_field(record, used, value) == 0) {
        pending = true;
        break;
      }
    }
  }
  for (;;) {
    if (!pending) {
      const int status = next_record(file, record);
      if (status == kIoEnd) return true;
      if (status != kIoOk) return false;
      int used = static_cast<int>(trimmed_size(record));
      if (used == 0 || parse_real_field(record, used, value) != 0) return true;
    }
    pending = false;
    if (value == 0.0f || s.n >= capacity) return true;
    ++s.n;
    s.x(s.n) = static_cast<float>(s.n);
    s.y(s.n) = value;
  }
}

int largest_power_of_two(int n) {
  int p = 1;
  while (p * 2 <= n) p *= 2;
  return p;
}

}  // namespace

int read_data_file_info(int k, const std::string& path, TitleText& title, int& n, Points& x,
                        Points& y, bool reversed_check) {
  if (k < 1 || k > kMaxSpectra) return 0;
  RecordFile file;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return 0;
  return read_data_records(file, k, path, title, n, x, y, reversed_check);
}

int read_data_records(RecordFile& file, int k, const std::string& path, TitleText& title, int& n,
                      Points& x, Points& y, bool reversed_check) {
  if (k < 1 || k > kMaxSpectra) return 0;
  shell.measuring_time = 0.0;
  state_flags.calibration_spectrum = false;

  const std::string lower = lower_case(path);
  const std::size_t dot = extension_dot(lower);
  const std::string extension = dot == std::string::npos ? std::string() : lower.substr(dot + 1, 3);
  const std::string bare = bare_file_name(lower);
  const int capacity = state_flags.experiment_only_mode ? kMaxRawPoints : kMaxPoints;

  TextSpectrum s;
  bool read = false;
  if (extension == "dat") {
    std::string header;
    std::int64_t n_header = 0;
    for (;;) {
      if (next_record(file, header) != kIoOk) return 0;   // no count before the end
      if (first_integer(header, n_header)) break;
    }
    if (n_header < 0 || n_header > capacity) return 0;
    read = n_header > 0 ? read_dat_header_form(file, header, n_header, bare, s)
                        : read_dat_block_form(file, header, capacity, bare, s);
  } else {
    std::string comment;
    bool has_comment = false;
    read = read_count_records(file, extension == "wis" || extension == "ws5", capacity, comment,
                              has_comment, s);
    set_title(s, has_comment && !s.calibration ? std::string_view(comment) : std::string_view(bare));
    if ((extension == "wis" || extension == "ws5") && s.n >= 32) {
      const int counts = s.n;
      s.n = largest_power_of_two(counts);
      for (int j = s.n + 1; j <= counts; ++j) s.x(j) = s.y(j) = 0.0f;
    }
  }
  file.close();
  if (!read || s.n < 1) return 0;

  if (extension != "dat") {
    // A reversed velocity scale puts the deeper half of the spectrum first.
    const int f = s.n / 4;
    const int h = f / 4;
    double a = 0.0, b = 0.0;
    for (int j = f - h; j <= f + h; ++j)
      if (j >= 1) a += s.y(j);
    for (int j = 3 * f - h; j <= 3 * f + h; ++j)
      if (j >= 1) b += s.y(j);
    if (reversed_check && b < a && !s.calibration && !ends_reversed(lower) &&
        ask_reversed_marking())
      mark_task_reversed(series_files, k, false);
  }

  double sum10 = 0.0, low = s.y(1), high = s.y(1);
  for (int j = 1; j <= s.n; ++j) {
    if (j <= 10) sum10 += s.y(j);
    if (s.y(j) < low) low = s.y(j);
    if (s.y(j) > high) high = s.y(j);
  }
  state_flags.emission_spectrum = sum10 / 10.0 < (low + high) / 2.0;
  state_flags.calibration_spectrum = s.calibration;
  shell.measuring_time = s.measuring_time;
  if (s.has_title) title = s.title;
  n = s.n;
  x = s.x;
  y = s.y;
  return 1;
}

}  // namespace pelmar
