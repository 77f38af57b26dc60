// The start state of the shared records of spectra/.
#include "common/record_reset.h"
#include "spectra/file_dialogs.h"
#include "spectra/title_dialogs.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) {
  list.add(title_buffer);
  list.add(edit_title);
}

void program_records(RecordList& list) {
  list.add(file_dialog_paths);
}

}  // namespace
}  // namespace pelmar

// Every program that links spectra/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_spectra_records_registered;
const bool pelmar_spectra_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_records(pelmar::program_records, pelmar::RecordScope::kProgram);
}
