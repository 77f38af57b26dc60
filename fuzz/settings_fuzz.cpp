// Fuzz harness: the settings file reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "app/settings_file.h"

// Each input is read as a record file into a fresh SettingsValues, which is then dropped; only
// faults raised while reading matter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return pelmar::fuzzing::read_records(data, size, [](pelmar::RecordFile& file) {
    using namespace pelmar;
    SettingsValues values;
    read_settings_records(file, values);
  });
}
