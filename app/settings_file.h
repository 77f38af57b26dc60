// The settings file Mirlex.ini: 18 records and four more per further series member, read at
// start until the first record that fails, written at exit.  Text records hold the text up to
// and including its NUL.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/record_file.h"
#include "common/series_files.h"

namespace pelmar {

inline constexpr const char* kSettingsFileName = "Mirlex.ini";

// The values the file keeps, in the record order.
struct SettingsValues {
  struct Member {
    TaskText task;       // JobNames
    PathText data;       // ExpFileNames
    PathText par;        // ParFileNames
    TitleText title;     // SpectrumTitles
  };
  Array1<Member, kMaxSpectra> members;
  int timlim = 600;
  int approximations_limit = 50;
  int accuracy_q = 1;
  int accuracy_alpha = 1;
  PathText calibration_file;      // record 8 holds the file when it is named,
  PathText calibration_folder;    // else the folder (ending with a separator)
  PathText editor_path{"NOTEPAD.EXE"};
  PathText last_text_file;
  PathText last_binary_file;
  int spectrometer_index = 1;
  std::array<float, 26> fold_points;
  float fold_step = 0.04f;
  int fold_step_count = 1000;
  bool decimal_comma = false;
  int spectrum_count = 1;         // 1..16

  SettingsValues() { fold_points.fill(512.5f); }
};

// The records of the file, each without its line end.
std::vector<std::string> settings_records(const SettingsValues& values);

// Reads the records into values, which hold the defaults: each record only while every record
// before it was read; the first that fails (end of file or a bad field) ends the reading.  A
// spectrum count outside 1..16 fails its record, with a warning that names the file.  Returns the
// number of records read; -1 when the file cannot be opened (nothing is changed then).
int read_settings_file(const std::string& path, SettingsValues& values);
// The same from an open file (closed at the end).
int read_settings_records(RecordFile& file, SettingsValues& values);

// Writes the file (after waiting while another program holds it).  A file that cannot be
// created is reported with "File <path> cannot be created! Disk full?".  Returns 1 when written.
int write_settings_file(const std::string& path, const SettingsValues& values);

// The values from the program's records, and back.
SettingsValues settings_from_records();
void apply_settings(const SettingsValues& values);

}  // namespace pelmar
