// Fuzz harness: the standard matrix file (stdmx.qx) as the model compiler reads it for a sextet, a doublet and a singlet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "model/matrix_generator.h"
#include "model/scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmar;
  const std::string_view input = fuzzing::bytes_of(data, size);
  return fuzzing::run_input([&] {
    static const char* const kNames[] = {"HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F",
                                         "P01S01Q", "S01S01S", "HI1D01S", "P01D01Q", "P01D01S",
                                         "S01D01S", "HI1L01N", "P01L01N", "S01L01N"};
    // The scanner is reset here because run_input's reset_records clears the shared records but
    // not the scanner state.
    scanner = ScannerState{};
    if (unit(kStandardMatrixUnit).open_bytes(input) != kIoOk) return;
    ComponentCounts counts;
    counts.component_kind_count = 3;
    // Three component kinds, each with exactly one component, give the compiler its component
    // counts.
    for (int k = 1; k <= 3; ++k) counts.component_counts(k) = 1;
    std::vector<ParameterName> names;
    for (const char* n : kNames) names.emplace_back(n);
    // Both matrix models are allocated once per process. Copying the default-constructed one over
    // the working one gives every input the same starting model without a fresh allocation of its
    // size.
    static const auto fresh = std::make_unique<MatrixModel>();
    static const auto matrix = std::make_unique<MatrixModel>();
    *matrix = *fresh;
    compile_model_spec(counts, names, 1, false, *matrix);
    unit(kStandardMatrixUnit).close();
  });
}
