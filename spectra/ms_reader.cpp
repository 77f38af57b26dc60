#include "spectra/ms_reader.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "common/capacities.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "spectra/byte_stream.h"
#include "spectra/channel_checks.h"

namespace pelmar {
namespace {

constexpr std::size_t kIniLineLength = 128;
constexpr std::size_t kChannelsFieldLength = 8;
constexpr std::size_t kTitleKept = 63;
constexpr int kDefaultChannels = 1024;   // the value 0 of the channels key

// The value of "channels=": the digits up to the first blank within the 8 characters after the
// "=" (leading blanks skipped).  0 means 1024.  -1 when the value is no count of 1..2048.
int channels_value(std::string_view after_equals) {
  std::string_view field = after_equals.substr(0, kChannelsFieldLength);
  std::size_t p = 0;
  while (p < field.size() && field[p] == ' ') ++p;
  std::size_t end = p;
  while (end < field.size() && field[end] != ' ') ++end;
  if (end == p) return -1;
  int value = 0;   // at most 8 digits: no overflow
  for (std::size_t j = p; j < end; ++j) {
    if (field[j] < '0' || field[j] > '9') return -1;
    value = value * 10 + (field[j] - '0');
  }
  if (value == 0) return kDefaultChannels;
  return value <= kMaxPoints ? value : -1;
}

// Reads the companion lines: "comment" gives the title, "channels" the channel count.  False when
// a channels value is unusable.
bool read_companion(RecordFile& ini, int& channels) {
  std::string line;
  while (ini.read_record(line) == kIoOk) {
    if (line.size() > kIniLineLength) line.resize(kIniLineLength);
    const std::size_t eq = line.find('=');
    if (line.find("comment") != std::string::npos && eq != std::string::npos) {
      std::string_view value = std::string_view(line).substr(eq + 1);
      value = value.substr(0, trimmed_size(value));
      value = value.substr(0, kTitleKept);
      if (!value.empty()) series_files.titles(1) = value;
    }
    if (line.find("channels") != std::string::npos) {
      channels = eq == std::string::npos ? -1 : channels_value(std::string_view(line).substr(eq + 1));
      if (channels < 0) return false;
    }
  }
  return true;
}

}  // namespace

std::string ms_companion_name(const std::string& data_path, bool without_reversed_mark) {
  const std::size_t dot = extension_dot(data_path);
  std::string stem = data_path.substr(0, dot == std::string::npos ? data_path.size() : dot);
  if (without_reversed_mark) {
    if (stem.empty() || (stem.back() != 'r' && stem.back() != 'R')) return std::string();
    stem.pop_back();
  }
  return stem + ".ini";
}

int read_ms_file(const std::string& path) {
  // The companion of the full stem first, then that of the stem without the reversed mark.
  std::string ini_path = ms_companion_name(path, false);
  RecordFile ini;
  if (ini.open(ini_path, FileStatus::Old, FileAction::Read) != kIoOk) {
    const std::string unmarked = ms_companion_name(path, true);
    if (!unmarked.empty()) ini_path = unmarked;
    if (unmarked.empty() || ini.open(ini_path, FileStatus::Old, FileAction::Read) != kIoOk)
      return refuse_file(ini_path);
  }
  ByteStream in(true);
  // The data file is opened after the companion was read, as before: a companion at fault is
  // named first.
  return read_ms_streams(ini, ini_path, in, path);
}

int read_ms_streams(RecordFile& ini, const std::string& ini_path, ByteStream& in,
                    const std::string& path) {
  int channels = 0;   // 0: no channels line, the count of the previous import holds
  const bool usable = read_companion(ini, channels);
  ini.close();
  if (!usable) return refuse_file(ini_path);
  if (channels > 0) imported_channels.channel_count = static_cast<std::int16_t>(channels);
  const int n = imported_channels.channel_count;
  if (n < 1 || n > kMaxPoints) return refuse_file(ini_path);

  // The values; a 2049th value, a value cut short or no value at all refuse the file.
  if (!in.is_open() && !in.open(path)) return refuse_file(path);
  std::array<std::int32_t, kMaxPoints> values{};
  int m = 0;
  std::int32_t extra = 0;
  while (m < kMaxPoints && in.i32(values[static_cast<std::size_t>(m)])) ++m;
  const bool too_many = m == kMaxPoints && in.i32(extra);
  const bool cut = in.status() == ByteStream::kShort;
  in.close();
  if (too_many || cut || m == 0) return refuse_file(path);

  // Consecutive values summed into channels; a remainder of fewer than N values is dropped.
  const int per_channel = m / n;
  std::array<std::int32_t, kMaxPoints> binned{};
  for (int i = 1; i <= n; ++i) {
    std::int64_t sum = 0;
    for (int j = (i - 1) * per_channel; j < i * per_channel; ++j) sum += values[static_cast<std::size_t>(j)];
    if (sum < INT32_MIN || sum > INT32_MAX) return refuse_file(path);
    binned[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(sum);
  }

  imported_channels.counts.fill(0);
  ChannelSums sums;
  sums.start(n, 4);
  for (int i = 1; i <= n; ++i) {
    imported_channels.counts(i) = binned[static_cast<std::size_t>(i - 1)];
    sums.add(i, imported_channels.counts(i));
  }
  offer_missing_point(sums, imported_channels);
  offer_reversed_marking(sums, series_files);
  series_files.mcs_sample_id = std::string_view();
  series_files.mcs_detector_id = std::string_view();
  return 1;
}

}  // namespace pelmar
