// The single instances of the shared records.
#include "common/component_state.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/model_description.h"
#include "common/tool_settings.h"

namespace pelmar {

// Each instance is listed in a task or program group in records_reset.cpp, whose registry resets
// it in place.
SpectrumPoints spectrum_points;
RawSpectrum raw_spectrum;
ImportedChannels imported_channels;
RunState run_state;
StateFlags state_flags;
ShellCells shell;
PlotFrame plot_frame;
CurrentComponent current_component_state;
ComponentSelection component_selection;
// constinit makes any initialization not done at compile time an error, so dynamic initializers in
// other files never find series_files unset.
constinit SeriesFiles series_files;
ModelDescription model_description;
ToolSettings tool_settings;

}  // namespace pelmar
