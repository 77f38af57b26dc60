#include "results/calibration_values.h"

#include <string>

#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/single_precision.h"

namespace pelmar {

int results_calibration(MissingCalibrationFile missing, CalibrationValues& v) {
  if (state_flags.velocity_calibrated) {
    v = CalibrationValues{1.0, 0.0, 0.0, 0.0};
    return 1;
  }
  const std::string path = series_files.calibration_file.str();
  if (missing == MissingCalibrationFile::Quiet) {
    RecordFile probe;
    if (probe.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return 0;
    probe.close();
  }
  CalibrationValues read;
  if (read_calibration_file(path, read) != 1) return 0;
  // The derivation keeps the four numbers in single precision (a number beyond its range, which
  // a 9-column field can hold, becomes big_value).
  v.constant = to_single(read.constant);
  v.constant_error = to_single(read.constant_error);
  v.zero_channel = to_single(read.zero_channel);
  v.zero_channel_error = to_single(read.zero_channel_error);
  return 1;
}

}  // namespace pelmar
