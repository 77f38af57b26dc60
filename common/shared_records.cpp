// The single instances of the shared records.
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/model_description.h"
#include "common/tool_settings.h"

namespace pelmar {

SpectrumPoints spectrum_points;
RawSpectrum raw_spectrum;
ImportedChannels imported_channels;
RunState run_state;
StateFlags state_flags;
ShellCells shell;
SeriesFiles series_files;
ModelDescription model_description;
ToolSettings tool_settings;

}  // namespace pelmar
