// Fuzz harness: the reader of the list of a measurement series.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "app/series_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return pelmar::fuzzing::read_records(data, size, [](pelmar::RecordFile& file) {
    const pelmar::SeriesListRead list = pelmar::read_series_list_records(file);
    if (list.members.size() > static_cast<std::size_t>(pelmar::kMaxSpectra)) __builtin_trap();
  });
}
