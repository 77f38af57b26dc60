// Fuzz harness: the parameter file reader (record 1 and the parameter list, diagnostics to a listing that is not kept).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "model/parameter_file.h"
#include "model/scanner.h"
#include "driver/run_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string_view input = fuzzing::bytes_of(data, size);
  return fuzzing::run_input([&] {
    scanner = ScannerState{};
    RecordFile& par = unit(par_unit(1));
    if (par.open_bytes(input) != kIoOk) return;
    read_header_record(par_unit(1));
    read_parameter_file(1);
    par.close();
  });
}
