#include "spectra/web_reader.h"

#include <cfloat>
#include <cstdint>
#include <string_view>

#include "common/capacities.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "spectra/byte_stream.h"
#include "spectra/channel_checks.h"

namespace pelmar {
namespace {

constexpr int kLineBytes = 72;
constexpr int kLines = 6;
constexpr int kHeaderIntegers = 10;
constexpr int kHeaderReals = 10;

// trunc(v * scale + offset) with the product and the sum rounded to 4-byte reals, as the
// spectrometer stored them.  False when a value is not finite or the count does not fit 4 bytes.
// The product and sum of two 4-byte reals are exact in double precision, so rounding the double
// result once gives the 4-byte result.
bool scaled_count(std::uint32_t v_bits, float scale, float offset, std::int32_t& count) {
  if (!f32_is_finite(v_bits)) return false;
  const double product = static_cast<double>(f32_from_bits(v_bits)) * scale;
  if (product > FLT_MAX || product < -FLT_MAX) return false;
  const double sum = static_cast<double>(static_cast<float>(product)) + offset;
  if (sum > FLT_MAX || sum < -FLT_MAX) return false;
  const float rounded = static_cast<float>(sum);
  if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) return false;
  count = static_cast<std::int32_t>(rounded);
  return true;
}

}  // namespace

int read_web_file(const std::string& path) {
  for (int j = 1; j <= kLines; ++j) series_files.web_header_lines(j) = std::string_view();
  ByteStream in;
  if (!in.open(path)) return refuse_file(path);
  return read_web_stream(in, path);
}

int read_web_stream(ByteStream& in, const std::string& path) {
  std::int32_t integers[kHeaderIntegers] = {};
  std::uint32_t reals[kHeaderReals] = {};
  for (int j = 1; j <= kLines; ++j) series_files.web_header_lines(j) = std::string_view();
  for (int j = 1; j <= kLines; ++j) {
    unsigned char line[kLineBytes];
    if (!in.bytes(line, kLineBytes)) break;
    series_files.web_header_lines(j) =
        std::string_view(reinterpret_cast<const char*>(line), kLineBytes);
  }
  for (auto& v : integers) if (!in.i32(v)) break;
  for (auto& v : reals) if (!in.f32_bits(v)) break;

  const std::int32_t n = integers[0];
  const std::uint32_t offset_bits = reals[2];
  const std::uint32_t scale_bits = reals[3];
  if (!in.good() || n < 1 || n > kMaxPoints) return refuse_file(path);
  imported_channels.channel_count = static_cast<std::int16_t>(n);
  if (f32_is_zero(scale_bits) || !f32_is_finite(scale_bits) || !f32_is_finite(offset_bits))
    return refuse_file(path);
  const float scale = f32_from_bits(scale_bits);
  const float offset = f32_from_bits(offset_bits);

  ChannelSums sums;
  sums.start(n, 4);
  imported_channels.counts.fill(0);
  bool failed = false;
  for (int i = 1; i <= n; ++i) {
    std::uint32_t v = 0;
    if (!in.f32_bits(v)) { failed = true; break; }
    if (f32_is_zero(v)) break;   // a value 0 ends the channels; the later ones stay 0
    std::int32_t count = 0;
    if (!scaled_count(v, scale, offset, count)) { failed = true; break; }
    imported_channels.counts(i) = count;
    sums.add(i, count);
  }
  in.close();
  if (failed) return refuse_file(path);

  offer_reversed_marking(sums, series_files);
  series_files.mcs_sample_id = std::string_view();
  series_files.mcs_detector_id = std::string_view();
  return 1;
}

}  // namespace pelmar
