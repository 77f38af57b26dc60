#include "app/command_table.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>

#include "app/exit_sequence.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// Every number of the menu items, accelerators, toolbar and push buttons, and the commands that
// are only posted (81 reload the data file, 119 model of the selected components), ascending,
// with the name its refusal gives it and how it meets a fit of this window that iterates.
//
// A command is refused then unless its entry says why it may run: the run would otherwise go on
// over a change of the task's model or files (its end writing the model it iterated over the one
// the command wrote), take another spectrum for its task, start again from its start model, lose
// the copies of its start model, or have its unfinished fit shown or saved as a result.  So are
// the commands that set its stop code (Show, Basic Graph and Distr. set it for their own views).
// Where the reason is not plain from that list, a refused entry gives it too.
constexpr const char* kSummaryRefused =
    "the table's changes rewrite the parameter files of the series, which the run writes at its end";
constexpr const char* kIsotopeRuns =
    "sets the isotope that new components take; the run's results convert a field with the isotope "
    "of the model's field names, which the repaint of every approximation reads";
constexpr const char* kSeparatorRuns =
    "sets the decimal separator of the spreadsheet lines, which the run writes in one pass at its end";
constexpr const char* kStepSpectrumRefused =
    "the run counts its approximations by the spectrum the window shows, and the move posts the Zero "
    "that compiles the member moved to";

constexpr CommandEntry kCommands[] = {
    {kCommandFiles, "Files"},
    {kCommandReload, "Reading the data file again"},
    {kCommandTouchUp, "Touch up"},
    {kCommandFold, "Fold"},
    {kCommandSplit, "Split"},
    {kCommandReverse, "Reverse"},
    {kCommandQuality, "Quality", DuringFit::kRuns,
     "reads the data file and shows its figures in a box; it writes nothing"},
    {kCommandComparison, "Comparative spectrum", DuringFit::kRuns,
     "reads another spectrum into the comparison curve, which the run neither reads nor writes"},
    {kCommandHideComparison, "Hide comparison", DuringFit::kRuns,
     "hides the comparison curve: the window's drawing only"},
    {kCommandSextetSummary, "Summary of sextets", DuringFit::kRefused, kSummaryRefused},
    {kCommandDoubletSummary, "Summary of doublets", DuringFit::kRefused, kSummaryRefused},
    {kCommandSingletSummary, "Summary of singlets", DuringFit::kRefused, kSummaryRefused},
    {kCommandDroppedPoints, "Dropped down points"},
    {kCommandLevelled, "Levelled"},
    {kCommandSettings, "Settings"},
    {kCommandFitting, "Fitting"},
    {kCommandPageSetup, "Page Setup", DuringFit::kRuns,
     "sets the paper and margins of the next printout; it writes no file"},
    {kCommandPrint, "Print"},
    {kCommandCalibrationIron, "Calibration with iron"},
    {kCommandCalibrationSnp, "Calibration with SNP"},
    {kCommandCalibrationCalibrator, "Calibration with calibrator"},
    {kCommandExit, "Exit", DuringFit::kRuns,
     "ends the run as STOP does, its files finished, before the program ends"},
    {kCommandEditorChoice, "Editor Choice", DuringFit::kRuns,
     "chooses the program that Edit and Logfile start; the run does not use it"},
    {kCommandShowComponents, "Show components"},
    {kCommandPreviousComponent, "Previous component"},
    {kCommandNextComponent, "Next component"},
    {kCommandSelectComponent, "Select component"},
    {kCommandChange, "Change"},
    {kCommandSaveComponents, "Save components"},
    {kCommandTransform, "Transform"},
    {kCommandClean, "Clean"},
    {kCommandUndo, "Undo"},
    {kCommandRedo, "Redo"},
    {kCommandAddSpectra, "Spectra combination"},
    {kCommandSubtractSpectra, "Spectra combination"},
    {kCommandSelectedModel, "Model of the selected components"},
    {kCommandTitle, "Title"},
    {kCommandBackground, "Background"},
    {kCommandTransmission, "Transmission"},
    {kCommandAddSextet, "Add sextet"},
    {kCommandAddDoublet, "Add doublet"},
    {kCommandAddSinglet, "Add singlet"},
    {kCommandModify, "Modify"},
    {kCommandDelete, "Delete"},
    {kCommandShiftUp, "Shift Up"},
    {kCommandShiftDown, "Shift Down"},
    {kCommandIron57, "Isotope 57 Fe", DuringFit::kRuns, kIsotopeRuns},
    {kCommandTin119, "Isotope 119 Sn", DuringFit::kRuns, kIsotopeRuns},
    {kCommandDecimalPoint, "Decimal point", DuringFit::kRuns, kSeparatorRuns},
    {kCommandDecimalComma, "Decimal comma", DuringFit::kRuns, kSeparatorRuns},
    {kCommandSaveResults, "Save results", DuringFit::kRuns,
     "writes the parameters of the last approximation to a file the user names; the run's own files "
     "are written at its end"},
    {kCommandRecalculate, "Recalculate"},
    {kCommandWidthCorrection, "Widths Correction"},
    {kCommandSaveRtf, "Save RTF report file"},
    {kCommandSaveBmp, "Save BMP spectrum file", DuringFit::kRuns,
     "saves the picture the window shows to a file the user names; the run reads no picture"},
    {kCommandBasicGraph, "Basic Graph"},
    {kCommandSeriesSummaryGraph, "Summary graph of series", DuringFit::kRuns,
     "shows the series' spectra side by side: the window's view only"},
    {kCommandPreviousSpectrum, "Previous spectrum", DuringFit::kRefused, kStepSpectrumRefused},
    {kCommandNextSpectrum, "Next spectrum", DuringFit::kRefused, kStepSpectrumRefused},
    {kCommandLoadSeries, "Load measurement series"},
    {kCommandSaveSeries, "Save measurement series", DuringFit::kRuns,
     "writes the list of the members' file names to a file the user names, never over a member's "
     "file; the run reads no list"},
    {kCommandStop, "STOP", DuringFit::kRuns, "asks the run to stop between two approximations"},
    {kCommandFittingButton, "Fitting"},
    {kCommandLogfile, "Logfile", DuringFit::kRuns,
     "opens the run's protocol in the editor, which the window does not watch"},
    {kCommandEdit, "Edit"},
    {kCommandZero, "Zero", DuringFit::kIgnored,
     "Zero is also the redraw that Comparative spectrum, Hide comparison and the level bar post; "
     "while a run iterates its button is disabled and the next approximation redraws"},
    {kCommandDistribution, "Distr."},
    {kCommandFullLevel, "Full level", DuringFit::kRuns,
     "sets the graph's level back to 100 %: the window's drawing only (the Zero it posts is "
     "ignored)"},
    {kCommandAbout, "About", DuringFit::kRuns, "shows the About box"},
    {kCommandHelpTopics, "Help Topics", DuringFit::kRuns, "shows the help document"},
};

constexpr bool by_id(const CommandEntry& a, const CommandEntry& b) { return a.id < b.id; }

// Each number once, in ascending order: the look-up below bisects the table.
constexpr bool strictly_ascending(std::span<const CommandEntry> entries) {
  return std::adjacent_find(entries.begin(), entries.end(), [](const CommandEntry& a, const CommandEntry& b) {
           return a.id >= b.id;
         }) == entries.end();
}
static_assert(strictly_ascending(kCommands), "a command number is listed twice or out of order");

const CommandEntry* entry(int id) {
  const CommandEntry key{id, ""};
  const auto* it = std::lower_bound(std::begin(kCommands), std::end(kCommands), key, by_id);
  return it != std::end(kCommands) && it->id == id ? it : nullptr;
}

std::function<bool()>& fit_iterating() {
  static std::function<bool()> check;
  return check;
}

// True, after the message when the entry asks for one, when a fit of this window iterates and the
// command may not run meanwhile.
bool refused_during_fit(const CommandEntry& e) {
  if (e.during_fit == DuringFit::kRuns || !fit_iterating() || !fit_iterating()()) return false;
  // Fitting before the requested run has begun asks for the same start again (the evaluation a
  // Zero posts arrives so); only a run that iterates would be thrown away.
  if (e.id == kCommandFitting && run_state.fit_run_state != 2) return false;
  if (e.during_fit == DuringFit::kRefused)
    platform::message_box(std::string("A fit is running: ") + e.name +
                              " is not started.\n\nStop the fit with STOP, or let it end, and choose the "
                              "command again.",
                          "Attention!", platform::kOk, platform::kIconInformation);
  return true;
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

bool is_command(int id) { return entry(id) != nullptr; }

const std::vector<int>& command_ids() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (const CommandEntry& e : kCommands) v.push_back(e.id);
    return v;
  }();
  return ids;
}

const CommandEntry* command_entry(int id) { return entry(id); }

void set_fit_iterating_check(std::function<bool()> check) { fit_iterating() = std::move(check); }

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
  const CommandEntry* e = entry(id);
  if (e == nullptr) return false;
  if (refused_during_fit(*e)) return true;
  if (const auto g = guards().find(id); g != guards().end() && g->second && g->second()) return true;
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
