// The plausibility checks that every spectrometer reader runs on the counts it stored: block size
// and test-window sums, the missing-point question, the reversed-scale question and the renaming
// of a task marked as reversed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/series_files.h"
#include "common/spectrum_records.h"

namespace pelmar {

// Shows "Error in file " and the path (caption "Error", warning icon); returns 0, the readers'
// result for a refused file.
int refuse_file(std::string_view path);

// Block size f of a spectrum of n channels: 512, 256, 128 or 64; 0 below 250 channels, where the
// checks have no test windows and are skipped.
int block_size(int channel_count);

// Sums kept while channels 1..N are stored: A over f-h..f+h, B over 3f-h..3f+h and, when N < 4f,
// E over channels 1..5 and N-4..N.
struct ChannelSums {
  int channel_count = 0;
  int f = 0;
  int h = 0;
  double a = 0.0;
  double b = 0.0;
  double e = 0.0;

  // extra_half_width: 0 for MCS files (h = f div 4), 4 for MS and WEB files.
  void start(int n, int extra_half_width);
  void add(int channel, std::int32_t count);
  bool has_windows() const { return f > 0; }
};

// When 4f - N = 1 asks "Append the missing point?"; on Yes channel N+1 gets E/10 truncated toward
// zero and the channel count grows by one.  True when the point was appended.
bool offer_missing_point(const ChannelSums& sums, ImportedChannels& channels);

// Asks the reversed-scale question; true on Yes.
bool ask_reversed_marking();

// Reversed-scale test of the binary readers: when A > B asks and, on Yes, marks member 1 as
// reversed (task name, last text file, EXP file name).  True when marked.
bool offer_reversed_marking(const ChannelSums& sums, SeriesFiles& files);

// Marks member k as reversed: "r" after its task name and the "r" suffix before the extension of
// its EXP file name (and of last_text_file when with_text_file), each unless it already ends in
// "r" or "R".
void mark_task_reversed(SeriesFiles& files, int k, bool with_text_file);

// The position of the "." that starts the file name's extension (the last "." after the last
// folder separator "/" or "\"), or npos.
std::size_t extension_dot(std::string_view path);

// True when the character before the extension's "." (or the last character of a name without
// one) is "r" or "R".
bool ends_reversed(std::string_view path);

// The name cut at its extension's "." with suffix ("r.dat", "r.exp") appended; a name without
// extension gets the suffix appended whole.  Unchanged when it already ends_reversed.
std::string reversed_file_name(std::string_view path, std::string_view suffix);

}  // namespace pelmar
