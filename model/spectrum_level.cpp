#include "model/spectrum_level.h"

#include <string>

#include "common/capacities.h"
#include "common/failed_writes.h"
#include "common/fit_control.h"
#include "common/fixed_array.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "spectra/exp_file.h"
#include "spectra/spectrum_data.h"

namespace pelmar {
namespace {

// The background shapes with one line for the whole spectrum (not 3 and 6, which have one for
// each half): the digit after B1 and the mode letter of the first parameter name.
bool single_background_line() {
  const char shape = parameter_table.names(1)[3];
  return shape == '1' || shape == '2' || shape == '4' || shape == '5' || shape == '7' ||
         shape == '8';
}

// A relative spectrum whose background level B1 lies between 1 and 2 is brought to level 1:
// the parameter file gets B1 = 1, the data file (and, as asked, the points in memory) the counts
// divided by B1.  Only an EXP data file is rewritten (a spectrometer text file keeps its own
// form), and only when every point fits the fields of the data file: a measurement is never
// written back as asterisks.  When the data file cannot be rewritten the parameter file gets its
// B1 back.
void rescale_to_level_one(int k, RescaledPoints points) {
  const float b1 = parameter_table.values(1, k);
  const int n = fit_control.point_count;
  Array1<float, kMaxPoints> divided;
  for (int j = 1; j <= n; ++j) divided(j) = spectrum_points.measured(k, j) / b1;
  RecordFile& data = unit(data_unit(k));
  const std::string path = data.path();
  if (!exp_weighted_fits(n, spectrum_points.x.row(k), divided.begin())) {
    platform::message_box("File " + path +
                              ": the points do not fit the fields of the data file; the spectrum "
                              "is not rescaled to the background level 1.",
                          "Attention!", platform::kOk, platform::kIconWarning);
    return;
  }

  parameter_table.values(1, k) = 1.0f;
  if (save_par_with_backup(k, false, false) != 1) {
    parameter_table.values(1, k) = b1;   // the model keeps the level of the data
    return;
  }
  bool written = data.open(path, FileStatus::Replace, FileAction::Write) == kIoOk;
  if (written) {
    data.sync_on_close();
    write_exp_weighted(data, series_files.titles(k), n, spectrum_points.x.row(k), divided.begin(),
                       spectrum_points.weight.row(k));
    data.write_record(exp_second_end_record(0.0));
    written = data.close() == kIoOk;
  }
  if (!written) {
    report_cannot_create(path);
    parameter_table.values(1, k) = b1;
    save_par_with_backup(k, false, false);
    return;
  }
  if (points == RescaledPoints::Divided)
    for (int j = 1; j <= n; ++j) spectrum_points.measured(k, j) = divided(j);
  state_flags.data_rescaled_after_model = true;
  // The data file changed: the models kept before were fitted to the data as it was.
  empty_undo_store();
}

}  // namespace

bool may_rescale_to_level_one(int k) {
  const float b1 = parameter_table.values(1, k);
  return !state_flags.experiment_only_mode && single_background_line() && b1 > 1.0f && b1 < 2.0f &&
         model_description.approximations_limit > 0;
}

void read_series_spectrum(int k, RescaledPoints points) {
  if (!read_spectrum_data(k)) return;
  const bool text = state_flags.data_kind_wis || state_flags.data_kind_text;
  if (!text && may_rescale_to_level_one(k)) rescale_to_level_one(k, points);
}

}  // namespace pelmar
