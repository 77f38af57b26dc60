#include "fit/model_workspace.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/pass_threads.h"

namespace pelmar {
namespace {

PassState shared_pass;
ModelWorkspace shared_workspace{&transform_work, &evaluation_grid.eval_params, &compiled_model, &shared_pass};

// Counts the grids and matrices set up; a pass made for an earlier one does not count.
unsigned grid_epoch = 1;

struct PoolWorkspace {
  TransformWork buffer;
  ParameterValues eval_params;
  CompiledModel model;
  PassState pass;
  unsigned epoch = 0;          // the epoch whose kernel column and compiled model it holds
  ModelWorkspace view{&buffer, &eval_params, &model, &pass};
};

// Workspace of pool thread w at index w - 1; grown on the calling thread only, before a pass.
std::vector<std::unique_ptr<PoolWorkspace>> pool_workspaces;

bool prepare(PoolWorkspace& ws) {
  const PagingControl& pc = paging_control;
  const int rows = pc.matrix_rows;
  if (!ws.buffer.resize(static_cast<std::int64_t>(rows) * pc.stored_columns)) return false;
  if (ws.epoch == grid_epoch) return true;
  // A new grid: the kernel column and the compiled model as the run starts.  Between two passes
  // the line records stay those of the workspace's own latest pass, which a derivative pass
  // that follows the value pass of the same values uses.
  const int kernel = kernel_column(pc.matrix_columns);
  if (rows >= 1 && kernel <= pc.stored_columns) {
    const std::int64_t first = static_cast<std::int64_t>(kernel - 1) * rows + 1;
    std::copy(transform_work.at(first), transform_work.at(first) + rows, ws.buffer.at(first));
  }
  copy_compiled_model(compiled_model, ws.model);
  ws.pass.value_spectrum = 0;
  ws.epoch = grid_epoch;
  return true;
}

}  // namespace

ModelWorkspace& model_workspace() {
  const int w = pass_worker();
  if (w < 1 || w > static_cast<int>(pool_workspaces.size())) return shared_workspace;
  return pool_workspaces[static_cast<std::size_t>(w - 1)]->view;
}

bool prepare_model_workspaces(int threads) {
  if (paging_control.paging_unit != 0) return false;
  try {
    while (static_cast<int>(pool_workspaces.size()) < threads - 1)
      pool_workspaces.push_back(std::make_unique<PoolWorkspace>());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int w = 1; w < threads; ++w) {
    if (!prepare(*pool_workspaces[static_cast<std::size_t>(w - 1)])) return false;
  }
  return true;
}

int spectrum_pass_threads(int spectra) {
  const int threads = std::min(pass_thread_count(), spectra);
  if (threads <= 1 || !prepare_model_workspaces(threads)) return 1;
  return threads;
}

void new_grid_epoch() {
  ++grid_epoch;
  shared_pass.value_spectrum = 0;
}

unsigned current_grid_epoch() { return grid_epoch; }

}  // namespace pelmar
