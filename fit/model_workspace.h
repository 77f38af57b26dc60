// The records a model pass writes while it evaluates one spectrum: the work matrix, the parameter
// values being evaluated, the line records of the compiled model and the state of the latest
// pass.  Threads outside the pass pool use the shared records (transform_work,
// evaluation_grid.eval_params, compiled_model); every pool thread has its own copies, so that
// the spectra of a series are evaluated side by side.
#pragma once

#include "common/compiled_model.h"
#include "fit/line_request.h"
#include "fit/paged_storage.h"

namespace pelmar {

// What the latest pass of a workspace evaluated.
struct PassState {
  int value_spectrum = 0;      // spectrum of the latest value pass, 0 when none counts
  unsigned grid_epoch = 0;     // the grid and matrix it was made for
  LineRequest lines;           // discrete lines
  LineRequest distribution;    // continuous lines
  LineRequest source;          // source transform
};

struct ModelWorkspace {
  TransformWork* buffer = nullptr;
  ParameterValues* eval_params = nullptr;
  CompiledModel* model = nullptr;
  PassState* pass = nullptr;
};

// The workspace of the calling thread.
ModelWorkspace& model_workspace();

// The compiled model the calling thread evaluates (its copy on a pool thread).
inline CompiledModel& evaluation_model() { return *model_workspace().model; }

// Makes the workspaces of pool threads 1..threads - 1 ready for passes over the open work
// matrix, which must be in memory: each gets a matrix of the same size and, once per grid epoch,
// the kernel column and a copy of the compiled model.  Called on a thread outside the pool before the pool runs a pass;
// false when memory is short (the pass then runs on the calling thread).
bool prepare_model_workspaces(int threads);

// Threads for a pass over `spectra` spectra: pass_thread_count() limited to the spectra, with
// the pool threads' workspaces made ready; 1 (the calling thread alone) when the work matrix is
// paged to a file or memory for the workspaces is short.
int spectrum_pass_threads(int spectra);

// A new grid or a newly opened matrix: every workspace forgets its latest pass and copies the
// kernel column again before its next one.
void new_grid_epoch();
unsigned current_grid_epoch();

}  // namespace pelmar
