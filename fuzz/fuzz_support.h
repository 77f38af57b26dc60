// What every fuzz harness shares: message boxes answered at once without a word (the readers ask
// questions and report refusals), the shared records reset before each input, and the input cut
// into two parts for readers of two files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "common/capacities.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/fp_trap.h"
#include "platform/hooks.h"

namespace pelmar::fuzzing {

inline void quiet_message_boxes() {
  platform::hooks().message_box = [](const platform::MessageBoxRequest& r) {
    return platform::default_answer(r);
  };
}

// The records a reader fills, as the program starts with them.  The large ones are reset in place.
inline void reset_records() {
  static const SpectrumPoints fresh_points{};
  static const ParameterTable fresh_table{};
  for (int u = 1; u <= kMaxUnits; ++u) unit(u).close();
  spectrum_points = fresh_points;
  parameter_table = fresh_table;
  fit_control = FitControl{};
  model_description = ModelDescription{};
  background_model = BackgroundModel{};
  component_counts = ComponentCounts{};
  component_slots = ComponentSlots{};
  state_flags = StateFlags{};
  run_state = RunState{};
  series_files = SeriesFiles{};
  shell = ShellCells{};
  raw_spectrum = RawSpectrum{};
  imported_channels = ImportedChannels{};
}

// One input through `body` as the programs run: quiet boxes, fresh records, and traps on
// floating-point faults (a fault ends the run, which the fuzzer reports).
template <typename Body>
int run_input(Body body) {
  quiet_message_boxes();
  reset_records();
  platform::run_trapped(body);
  return 0;
}

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size);

// One input read as a file of records: `read` gets the file opened on the bytes.
template <typename Read>
int read_records(const std::uint8_t* data, std::size_t size, Read read) {
  return run_input([&] {
    RecordFile file;
    if (file.open_bytes(bytes_of(data, size)) == kIoOk) read(file);
  });
}

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first two bytes give the length of the first part (as far as the input reaches); the rest
// is the second part.
inline std::pair<std::string_view, std::string_view> two_parts(std::string_view input) {
  if (input.size() < 2) return {input, {}};
  const std::size_t length = static_cast<unsigned char>(input[0]) | static_cast<unsigned char>(input[1]) << 8;
  input.remove_prefix(2);
  const std::size_t first = length < input.size() ? length : input.size();
  return {input.substr(0, first), input.substr(first)};
}

}  // namespace pelmar::fuzzing
