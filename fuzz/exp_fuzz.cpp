// Fuzz harness: the EXP reader of the list and import commands, and the EXP reading of a series member (with the rescaling off: no parameter file).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "spectra/exp_file.h"
#include "spectra/spectrum_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string_view input = fuzzing::bytes_of(data, size);
  return fuzzing::run_input([&] {
    RecordFile file;
    if (file.open_bytes(input) != kIoOk) return;
    TitleText title;
    int n = 0;
    read_exp_records(file, title, n, raw_spectrum.x.begin(), raw_spectrum.y.begin(), kMaxRawPoints);
    state_flags.experiment_only_mode = true;
    RecordFile& member = unit(data_unit(1));
    if (member.open_bytes(input) != kIoOk) return;
    read_spectrum_data(1);
    member.close();
  });
}
