// The start state of the shared records of treatment/.
#include "common/record_reset.h"
#include "treatment/geometry_correction.h"
#include "treatment/laser_calibration.h"
#include "treatment/spectrum_combination.h"

namespace pelmar {
namespace {

void program_records(RecordList& list) {
  list.add(geometry_correction);
  list.add(laser_calibration);
  list.add(file_dialog_context);
}

}  // namespace
}  // namespace pelmar

// Every program that links treatment/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_treatment_records_registered;
const bool pelmar_treatment_records_registered =
    pelmar::register_records(pelmar::program_records, pelmar::RecordScope::kProgram);
}
