// Fuzz harness: the spectrometer text files (TXT, WIS, WS5 and the DAT forms) as the import reads them, and TXT and WIS as series members; the first byte picks the kind.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "spectra/spectrum_data.h"
#include "spectra/text_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string_view input = fuzzing::bytes_of(data, size);
  return fuzzing::run_input([&] {
    if (input.empty()) return;
    static const char* const kNames[] = {"fuzz.txt", "fuzz.wis", "fuzz.ws5", "fuzz.dat"};
    const unsigned kind = static_cast<unsigned char>(input[0]) % 6;
    const std::string_view text = input.substr(1);
    RecordFile& file = unit(data_unit(1));
    if (file.open_bytes(text) != kIoOk) return;
    if (kind < 4) {
      state_flags.experiment_only_mode = (input[0] & 0x80) != 0;
      TitleText title;
      int n = 0;
      read_data_records(file, 1, kNames[kind], title, n, raw_spectrum.x, raw_spectrum.y, true);
    } else {
      state_flags.data_kind_text = kind == 4;
      state_flags.data_kind_wis = kind == 5;
      read_spectrum_data(1);
    }
    file.close();
  });
}
