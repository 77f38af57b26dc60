// The start state of the shared records, for a program that starts over within one process (the
// tests' main does so before every test).  Each layer with shared records has one reset of them,
// registered here when the layer is linked.
#pragma once

#include <memory>

namespace pelmar {

// Puts a record back into its start state in place: records are too large for a temporary copy.
template <class Record>
void reset_record(Record& record) {
  std::destroy_at(&record);
  std::construct_at(&record);
}

using RecordReset = void (*)();

// Adds a layer's reset (once); returns true, for the registering constant of the layer.
bool register_record_reset(RecordReset reset);

// Resets the records of every layer linked into the program.
void reset_shared_records();

// The layer resets.
void reset_common_records();
void reset_spectra_records();
void reset_fit_records();
void reset_model_records();
void reset_results_records();
void reset_graphs_records();
void reset_app_records();

}  // namespace pelmar
