/*
 * Runs the checks the spectrometer readers apply while and after storing counts. The block size
 * and test-window sums are set by ChannelSums::start. Each stored channel is then fed to add. The
 * two offer functions read the finished sums to ask about a missing last point and a reversed
 * velocity scale. The reversed marking then renames the task and its file names through the name
 * helpers.
 */
#include "spectra/channel_checks.h"

#include "platform/hooks.h"

namespace pelmar {

int refuse_file(std::string_view path) {
  platform::message_box("Error in file " + std::string(path), "Error", platform::kOk,
                        platform::kIconWarning);
  return 0;
}

// For example, 1024 channels give f = 256, and 300 channels give f = 64.
int block_size(int n) {
  if (n >= 2000) return 512;
  if (n >= 1000) return 256;
  if (n >= 500) return 128;
  if (n >= 250) return 64;
  return 0;
}

void ChannelSums::start(int n, int extra_half_width) {
  channel_count = n;
  f = block_size(n);
  // The half-width is a quarter block plus the extra. For f = 256 and extra 4, h = 68, so A covers
  // channels 188..324 and B covers 700..836.
  h = f > 0 ? f / 4 + extra_half_width : 0;
  a = b = e = 0.0;
}

void ChannelSums::add(int i, std::int32_t count) {
  if (!has_windows()) return;
  const double c = count;
  if (i >= f - h && i <= f + h) a += c;
  if (i >= 3 * f - h && i <= 3 * f + h) b += c;
  // E is collected only when the spectrum is shorter than four blocks, since only then can
  // offer_missing_point use it.
  if (channel_count < 4 * f && (i <= 5 || (i >= channel_count - 4 && i <= channel_count))) e += c;
}

bool offer_missing_point(const ChannelSums& sums, ImportedChannels& channels) {
  // 4f − N = 1 holds only one point short of a full power of two: 255, 511, 1023 or 2047 channels.
  if (!sums.has_windows() || 4 * sums.f - sums.channel_count != 1) return false;
  if (platform::message_box("Append the missing point?", "Question", platform::kYesNo,
                            platform::kIconQuestion) != platform::kIdYes)
    return false;
  const int n = sums.channel_count + 1;   // at most 2048: N is 255, 511, 1023 or 2047
  channels.channel_count = static_cast<std::int16_t>(n);
  // The mean of ten 4-byte counts always fits a 4-byte count.
  channels.counts(n) = static_cast<std::int32_t>(sums.e / 10.0);
  return true;
}

bool ask_reversed_marking() {
  return platform::message_box(
             "Spectrum has probably reversed velocity scale orientation!\n\n"
             "Do you agree to be marked as 'reversed'?",
             "Attention!", platform::kYesNo, platform::kIconWarning) == platform::kIdYes;
}

bool offer_reversed_marking(const ChannelSums& sums, SeriesFiles& files) {
  // Strict comparison: equal window sums never raise the question.
  if (!sums.has_windows() || !(sums.a > sums.b)) return false;
  if (!ask_reversed_marking()) return false;
  // Only member 1 is marked: the binary readers import into that member.
  mark_task_reversed(files, 1, true);
  return true;
}

std::size_t extension_dot(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  const std::size_t sep = path.find_last_of("/\\");
  // A "." before the last separator belongs to a folder name, as in "data.v2/fe", so the name has
  // no extension.
  if (sep != std::string_view::npos && sep > dot) return std::string_view::npos;
  return dot;
}

bool ends_reversed(std::string_view path) {
  const std::size_t dot = extension_dot(path);
  const std::size_t end = dot == std::string_view::npos ? path.size() : dot;
  // An empty path, or a name whose extension starts at its first character, has no character to
  // test.
  if (end == 0) return false;
  const char c = path[end - 1];
  return c == 'r' || c == 'R';
}

std::string reversed_file_name(std::string_view path, std::string_view suffix) {
  if (ends_reversed(path)) return std::string(path);
  const std::size_t dot = extension_dot(path);
  // For "C:\data\fe.exp" and "r.exp", the name is cut to "C:\data\fe" and becomes
  // "C:\data\fer.exp".
  std::string name(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
  name += suffix;
  return name;
}

void mark_task_reversed(SeriesFiles& files, int k, bool with_text_file) {
  TaskText& task = files.task_names(k);
  const std::string_view name = task.view();
  // An empty task name stays empty, and one already ending in "r" or "R" is not marked twice.
  if (!name.empty() && name.back() != 'r' && name.back() != 'R') task = std::string(name) + "r";
  // Empty file names stay empty, so a member without a file gets no made-up name.
  if (with_text_file && !files.last_text_file.empty())
    files.last_text_file = reversed_file_name(files.last_text_file.view(), "r.dat");
  if (!files.data_files(k).empty())
    files.data_files(k) = reversed_file_name(files.data_files(k).view(), "r.exp");
}

}  // namespace pelmar
