// Fuzz harness: the MS spectrometer reader with its companion ini file (two parts of the input).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "spectra/ms_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string_view input = fuzzing::bytes_of(data, size);
  return fuzzing::run_input([&] {
    const auto [ini_bytes, data_bytes] = fuzzing::two_parts(input);
    RecordFile ini;
    ByteStream in(true);
    if (ini.open_bytes(ini_bytes) == kIoOk && in.open_bytes(data_bytes))
      read_ms_streams(ini, "fuzz.ini", in, "fuzz.ms");
  });
}
