#include "app/command_table.h"

#include <algorithm>
#include <map>

#include "app/exit_sequence.h"
#include "app/message_loop.h"
#include "common/state_records.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// The numbers of the menu items, accelerators, toolbar and push buttons, and the commands that
// are only posted (81 reload the data file, 119 model of the selected components).
constexpr int kIds[] = {
    80,  81,  82,  83,  84,  85,  86,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101,
    102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 135, 136, 140, 141, 142, 143,
    144, 145, 146, 150, 151, 155, 156, 200, 201, 202, 203, 204, 205, 207, 300, 302,
};

// The commands that change the task's model or files, or put another spectrum in its place: while
// a fit of this window is requested or iterates each is refused with a message that names it.  The
// run would otherwise go on over the change (its end writing the model it iterated over the one
// the command wrote), take the new spectrum for its task, start again from its start model (Fitting
// from the menu), or lose the copies of its start model.
struct RefusedWhileFitRuns {
  int id;
  const char* what;
};
constexpr RefusedWhileFitRuns kRefusedWhileFitRuns[] = {
    {kCommandFiles, "Files"},
    {kCommandTouchUp, "Touch up"},
    {kCommandFold, "Fold"},
    {kCommandSplit, "Split"},
    {kCommandReverse, "Reverse"},
    {kCommandAddSpectra, "Spectra combination"},
    {kCommandSubtractSpectra, "Spectra combination"},
    {kCommandSettings, "Settings"},
    {kCommandLoadSeries, "Load measurement series"},
    {kCommandPreviousSpectrum, "Previous spectrum"},
    {kCommandNextSpectrum, "Next spectrum"},
    {kCommandFitting, "Fitting"},
    {kCommandTitle, "Title"},
    {kCommandUndo, "Undo"},
    {kCommandRedo, "Redo"},
    {kCommandBackground, "Background"},
    {kCommandLevelled, "Levelled"},
    {kCommandDroppedPoints, "Dropped down points"},
    {kCommandTransmission, "Transmission"},
    {kCommandWidthCorrection, "Widths Correction"},
    {kCommandAddSextet, "Add sextet"},
    {kCommandAddDoublet, "Add doublet"},
    {kCommandAddSinglet, "Add singlet"},
    {kCommandModify, "Modify"},
    {kCommandDelete, "Delete"},
    {kCommandChange, "Change"},
    {kCommandSextetSummary, "Summary of sextets"},
    {kCommandDoubletSummary, "Summary of doublets"},
    {kCommandSingletSummary, "Summary of singlets"},
    {kCommandShiftUp, "Shift Up"},
    {kCommandShiftDown, "Shift Down"},
    {kCommandTransform, "Transform"},
    {kCommandClean, "Clean"},
    {kCommandRecalculate, "Recalculate"},
    {kCommandEdit, "Edit"},
};

// True after the message when the command is one of those above and a fit runs.
bool refused_during_fit(int id) {
  // Fitting before the requested run has begun asks for the same start again (the evaluation a
  // Zero posts arrives so); only a run that iterates would be thrown away.
  if (id == kCommandFitting && run_state.fit_run_state != 2) return false;
  for (const RefusedWhileFitRuns& r : kRefusedWhileFitRuns)
    if (r.id == id) return refused_while_fit_runs(r.what);
  return false;
}

std::map<int, CommandHandler>& handlers() {
  static std::map<int, CommandHandler> table;
  return table;
}

std::map<int, std::function<bool()>>& guards() {
  static std::map<int, std::function<bool()>> table;
  return table;
}

}  // namespace

bool is_command(int id) { return std::binary_search(std::begin(kIds), std::end(kIds), id); }

const std::vector<int>& command_ids() {
  static const std::vector<int> ids(std::begin(kIds), std::end(kIds));
  return ids;
}

bool set_command_handler(int id, CommandHandler handler) {
  if (!is_command(id)) return false;
  handlers()[id] = std::move(handler);
  return true;
}

bool set_command_guard(int id, std::function<bool()> guard) {
  if (!is_command(id)) return false;
  guards()[id] = std::move(guard);
  return true;
}

bool run_command(int id) {
  if (!is_command(id)) return false;
  if (const auto g = guards().find(id); g != guards().end() && g->second && g->second()) return true;
  if (refused_during_fit(id)) return true;
  const auto it = handlers().find(id);
  if (it != handlers().end() && it->second) it->second();
  return true;
}

void reset_command_handlers() {
  handlers().clear();
  guards().clear();
  handlers()[kCommandExit] = [] { run_exit_sequence(); };
}

}  // namespace pelmar
