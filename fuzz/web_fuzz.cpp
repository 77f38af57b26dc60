// Fuzz harness: the WEB spectrometer reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "spectra/web_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string_view input = fuzzing::bytes_of(data, size);
  return fuzzing::run_input([&] {
    ByteStream in;
    // The WEB reader runs only when the ByteStream opens on the input; fuzz.b is only the file
    // name passed to the reader.
    if (in.open_bytes(input)) read_web_stream(in, "fuzz.b");
  });
}
