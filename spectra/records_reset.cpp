// The start state of the shared records of spectra/.
#include "common/record_reset.h"
#include "spectra/file_dialogs.h"
#include "spectra/title_dialogs.h"

namespace pelmar {
namespace {

void reset_task_records() {
  reset_record(title_buffer);
  reset_record(edit_title);
}

void reset_program_records() {
  reset_record(file_dialog_paths);
}

}  // namespace
}  // namespace pelmar

// Every program that links spectra/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_spectra_records_registered;
const bool pelmar_spectra_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_record_reset(pelmar::reset_program_records, pelmar::RecordScope::kProgram);
}
