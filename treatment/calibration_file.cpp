#include "treatment/calibration_file.h"

#include "common/record_file.h"
#include "common/record_format.h"
#include "platform/hooks.h"
#include "treatment/file_replacement.h"

namespace pelmar {

std::string calibration_record_1(const CalibrationValues& v) {
  return fmt("(3X,F9.6,F9.6)", v.constant, v.constant_error);
}

std::string calibration_record_2(const CalibrationValues& v) {
  return fmt("(3X,F9.4,F9.4)", v.zero_channel, v.zero_channel_error);
}

int write_calibration_file(const std::string& path, const CalibrationValues& v) {
  // Written beside the file and renamed over it, so that a failed write keeps the old file.
  ReplacementFile file(path);
  int status = file.open();
  if (status != kIoOk) return status;
  status = file.file().write_record(calibration_record_1(v));
  if (status == kIoOk) status = file.file().write_record(calibration_record_2(v));
  const int closed = file.close();
  if (status == kIoOk) status = closed;
  if (status == kIoOk) status = file.commit();
  return status;
}

int read_calibration_values(const std::string& path, CalibrationValues& v) {
  RecordFile file;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return kCalibrationCannotOpen;
  return read_calibration_records(file, v);
}

int read_calibration_records(RecordFile& file, CalibrationValues& v) {
  CalibrationValues read;
  std::string record;
  bool ok = file.read_record(record) == kIoOk &&
            scan(record, "(3X,2F9.0)", read.constant, read.constant_error) == 0;
  ok = ok && file.read_record(record) == kIoOk &&
       scan(record, "(3X,2F9.0)", read.zero_channel, read.zero_channel_error) == 0;
  file.close();
  if (!ok) return kCalibrationBadRecords;
  v = read;
  return kCalibrationRead;
}

int read_calibration_file(const std::string& path, CalibrationValues& v) {
  if (read_calibration_values(path, v) == kCalibrationRead) return 1;
  platform::message_box("Calibration will not be done: error in the calibration file!", "Error",
                        platform::kOk, platform::kIconWarning);
  return 0;
}

}  // namespace pelmar
