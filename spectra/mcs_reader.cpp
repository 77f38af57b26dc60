#include "spectra/mcs_reader.h"

#include <array>
#include <cstdint>

#include "common/capacities.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "spectra/byte_stream.h"
#include "spectra/channel_checks.h"

namespace pelmar {
namespace {

constexpr int kHeaderBytes = 256;
constexpr int kChannelCountAt = 10;     // 2-byte channel count
constexpr int kMarkerAt = 62;           // must hold kMarker
constexpr unsigned char kMarker = 0xAA;
constexpr int kDetectorLengthAt = 64;   // length byte, then up to 63 characters
constexpr int kSampleLengthAt = 128;
constexpr int kIdCapacity = 63;

std::string identification(const unsigned char* header, int length_at) {
  int length = header[length_at];
  if (length > kIdCapacity) length = kIdCapacity;
  return std::string(reinterpret_cast<const char*>(header + length_at + 1),
                     static_cast<std::size_t>(length));
}

}  // namespace

int read_mcs_file(const std::string& path) {
  ByteStream in;
  if (!in.open(path)) return refuse_file(path);
  return read_mcs_stream(in, path);
}

int read_mcs_stream(ByteStream& in, const std::string& path) {
  unsigned char header[kHeaderBytes];
  if (!in.bytes(header, kHeaderBytes)) return refuse_file(path);
  const int n = static_cast<std::int16_t>(header[kChannelCountAt] | header[kChannelCountAt + 1] << 8);
  if (n < 1 || n > kMaxPoints) return refuse_file(path);

  // The counts of channels 1..N that the file holds.
  std::array<std::int32_t, kMaxPoints> counts{};
  int present = 0;
  while (present < n && in.i32(counts[static_cast<std::size_t>(present)])) ++present;
  in.close();

  // A zero ends the spectrum only when every later count is zero as well; a zero inside the
  // spectrum is a count like any other.
  int last = present;
  while (last > 0 && counts[static_cast<std::size_t>(last - 1)] == 0) --last;
  const bool ended_by_zeros = last < present;
  const bool failed = !ended_by_zeros && present < n;

  imported_channels.counts.fill(0);
  imported_channels.channel_count = static_cast<std::int16_t>(n);
  ChannelSums sums;
  sums.start(n, 0);
  for (int i = 1; i <= last; ++i) {
    imported_channels.counts(i) = counts[static_cast<std::size_t>(i - 1)];
    sums.add(i, imported_channels.counts(i));
  }

  // The question comes before the validity test: a defective file may still be asked about.
  offer_missing_point(sums, imported_channels);
  if (failed || header[kMarkerAt] != kMarker) return refuse_file(path);

  offer_reversed_marking(sums, series_files);
  series_files.mcs_sample_id = identification(header, kSampleLengthAt);
  series_files.mcs_detector_id = identification(header, kDetectorLengthAt);
  return 1;
}

}  // namespace pelmar
