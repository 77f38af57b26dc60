/*
 * Writes, checks and reads the two-record calibration file of a velocity scale: the constant with
 * its error, then the zero channel with its error, each number in a nine-character field. Writers
 * and calibration_write_refusal build the records through the same two formatters, so the refusal
 * can scan back exactly the text a reader will get. Reading goes through read_calibration_values
 * and read_calibration_records. read_velocity_calibration adds the usability check with a reason,
 * and read_calibration_file turns any failure into a warning box, returning 1 on success and 0
 * otherwise.
 */
#include "treatment/calibration_file.h"

#include <cmath>
#include <cstdio>

#include "common/record_file.h"
#include "common/record_format.h"
#include "platform/hooks.h"
#include "treatment/file_replacement.h"

namespace pelmar {

std::string calibration_record_1(const CalibrationValues& v) {
  // Six decimals in nine characters: a constant of 0.04 is written as 0.040000, padded on the
  // left.
  return fmt("(3X,F9.6,F9.6)", v.constant, v.constant_error);
}

std::string calibration_record_2(const CalibrationValues& v) {
  // Four decimals: a zero channel of 257 is written as 257.0000, padded to nine characters.
  return fmt("(3X,F9.4,F9.4)", v.zero_channel, v.zero_channel_error);
}

int write_calibration_file(const std::string& path, const CalibrationValues& v) {
  // Written beside the file and renamed over it, so that a failed write keeps the old file.
  ReplacementFile file(path);
  int status = file.open();
  if (status != kIoOk) return status;
  status = file.file().write_record(calibration_record_1(v));
  if (status == kIoOk) status = file.file().write_record(calibration_record_2(v));
  // The file is closed even after a failed write, but the first failing status is the one
  // returned.
  const int closed = file.close();
  if (status == kIoOk) status = closed;
  // Commit runs only when every write and the close succeeded, so any earlier failure leaves the
  // old file in place.
  if (status == kIoOk) status = file.commit();
  return status;
}

namespace {

// Empty when the four numbers give a velocity scale: a constant above 0 and every number finite,
// the two errors not below 0.  Otherwise what the file holds that does not.
std::string calibration_unusable_reason(const CalibrationValues& v) {
  std::string why;
  if (!std::isfinite(v.constant) || !std::isfinite(v.constant_error) || !std::isfinite(v.zero_channel) ||
      !std::isfinite(v.zero_channel_error))
    why = "a number that is not finite.";
  else if (v.constant == 0.0)
    why = "the calibration constant 0 (or a blank field): it gives no velocity scale.";
  else if (v.constant < 0.0)
    why =
        "a negative calibration constant: the velocity scale of this calibration runs the other way. "
        "Reverse the calibration spectrum and calibrate again.";
  else if (v.constant_error < 0.0 || v.zero_channel_error < 0.0)
    why = "a negative error.";
  return why;
}

}  // namespace

std::string calibration_write_refusal(const CalibrationValues& v) {
  // The numbers as the file holds them, read back as every reader reads them.
  CalibrationValues written;
  // A record that does not scan back leaves written at its default values, so the checks below
  // judge those.
  if (scan(calibration_record_1(v), "(3X,2F9.0)", written.constant, written.constant_error) != 0 ||
      scan(calibration_record_2(v), "(3X,2F9.0)", written.zero_channel, written.zero_channel_error) != 0)
    written = CalibrationValues{};
  const struct {
    const char* what;
    const char* pattern;
    double value, read_back;
  } fields[] = {
      {"calibration constant", "(F9.6)", v.constant, written.constant},
      {"error of the calibration constant", "(F9.6)", v.constant_error, written.constant_error},
      {"zero channel", "(F9.4)", v.zero_channel, written.zero_channel},
      {"error of the zero channel", "(F9.4)", v.zero_channel_error, written.zero_channel_error},
  };
  const auto text_of = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return std::string(text);
  };
  for (const auto& f : fields) {
    // A field filled with asterisks marks a number too wide for it, and the first such field is
    // reported.
    if (fmt(f.pattern, f.value).find('*') == std::string::npos) continue;
    return std::string("The ") + f.what + " " + text_of(f.value) +
           " does not fit its field of nine characters in the calibration file: nothing is written.";
  }
  // A number its field rounds to 0 is lost in the file (a constant of 0 gives no scale at all).
  for (const auto& f : fields) {
    // A nonzero value that reads back as 0 is refused: an error of 0.0000004 under F9.6 becomes
    // 0.000000. A value that is exactly 0 is let through here.
    if (f.value == 0.0 || f.read_back != 0.0) continue;
    const std::string field = fmt(f.pattern, f.value);
    return std::string("The ") + f.what + " " + text_of(f.value) + " is written as " +
           field.substr(field.find_first_not_of(' ')) +
           " in its field of the calibration file, which reads back as 0: nothing is written.";
  }
  // The check is made on the read-back numbers, so the reason describes what a reader of the file
  // would find.
  const std::string why = calibration_unusable_reason(written);
  // An empty result means the values may be written.
  return why.empty() ? why : "The calibration file would hold " + why + " Nothing is written.";
}

int read_calibration_values(const std::string& path, CalibrationValues& v) {
  RecordFile file;
  // A file that cannot be opened gets its own status, separate from unreadable records.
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
  // The file is closed in either case. v is assigned only when both records scanned, so a failed
  // read leaves the caller's values unchanged.
  file.close();
  if (!ok) return kCalibrationBadRecords;
  v = read;
  return kCalibrationRead;
}

int read_velocity_calibration(const std::string& path, CalibrationValues& v, std::string& reason) {
  CalibrationValues read;
  const int status = read_calibration_values(path, read);
  if (status != kCalibrationRead) return status;
  // For an unusable file, reason names the path and the fault, and v keeps its old values.
  if (const std::string why = calibration_unusable_reason(read); !why.empty()) {
    reason = "The calibration file " + path + " holds " + why;
    return kCalibrationUnusable;
  }
  v = read;
  return kCalibrationRead;
}

int read_calibration_file(const std::string& path, CalibrationValues& v) {
  std::string reason;
  // An empty path counts as a file that cannot be opened, and no open is attempted.
  const int status = path.empty() ? kCalibrationCannotOpen : read_velocity_calibration(path, v, reason);
  if (status == kCalibrationRead) return 1;
  // Only an unusable file passes on its specific reason; both open and record failures share one
  // generic message.
  const std::string why = path.empty()                     ? "no calibration file was given!"
                          : status == kCalibrationUnusable ? reason
                                                           : "error in the calibration file!";
  platform::message_box("Calibration will not be done: " + why, "Error", platform::kOk, platform::kIconWarning);
  return 0;
}

}  // namespace pelmar
