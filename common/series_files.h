// The files of the measurement series: per member the task name, title, data and parameter file,
// and the folders and paths the program keeps.
#pragma once

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

using PathText = CText<kPathLength>;
using TitleText = CText<kTitleLength>;
using TaskText = CText<kTaskNameLength>;

struct SeriesFiles {
  int member_count = 1;                          // spectra in the series
  Array1<TaskText, kMaxSpectra> task_names;      // JobNames
  Array1<TitleText, kMaxSpectra> titles;         // SpectrumTitles
  Array1<PathText, kMaxSpectra> data_files;      // ExpFileNames
  Array1<PathText, kMaxSpectra> par_files;
  PathText data_folder, par_folder, calibration_folder;
  // The folders of the work files of members 2.. (see common/member_folders.h); entry 1 is unused,
  // member 1's are data_folder and par_folder.
  Array1<PathText, kMaxSpectra> member_data_folders, member_par_folders;
  PathText editor_path;
  PathText calibration_file;
  PathText model_spec_path_current;              // stdmx.qx in the current folder
  PathText model_spec_path_settings;             // stdmx.qx in the settings folder
  PathText editor_command_line;
  PathText watched_data_file;
  PathText last_text_file;
  TitleText mcs_sample_id, mcs_detector_id;      // identification strings of the last MCS file
  Array1<BlankText<72>, 6> web_header_lines;     // text lines of the last WEB file
};

// File units of series member k.
inline int par_unit(int k) { return 10 + k; }
inline int data_unit(int k) { return 30 + k; }
inline int protocol_unit(int k) { return 50 + k; }
inline int results_unit(int k) { return 70 + k; }
inline constexpr int kModelFileUnit = 89;

extern SeriesFiles series_files;

}  // namespace pelmar
