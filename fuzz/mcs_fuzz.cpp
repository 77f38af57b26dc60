// Fuzz harness: the MCS spectrometer reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "spectra/mcs_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string_view input = fuzzing::bytes_of(data, size);
  return fuzzing::run_input([&] {
    ByteStream in;
    // The MCS reader runs only when the ByteStream opens on the input; the shared reset and traps
    // of run_input surround it.
    if (in.open_bytes(input)) read_mcs_stream(in, "fuzz.mcs");
  });
}
