#include "app/settings_file.h"

#include <algorithm>
#include <span>

#include "app/shell_state.h"
#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/failed_writes.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/state_records.h"
#include "model/fit_control_check.h"
#include "platform/hooks.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

// A text record: the text and its NUL; a field filled to its end has no NUL to write.
template <std::size_t N>
std::string text_record(const CText<N>& field) {
  std::string record(field.view());
  if (record.size() < N) record.push_back('\0');
  return fmt("(A)", record);
}

// A text record read into its field: cut to the field; the NUL read back ends the text again.
template <std::size_t N>
void read_text(const std::string& record, CText<N>& field) {
  field = std::string_view(record).substr(0, std::min(record.size(), N));
}

// One record of a single integer read with (Iw).
bool read_int(const std::string& record, const char* pattern, int& target) {
  int value = 0;
  if (scan(record, pattern, value) != kReadOk) return false;
  target = value;
  return true;
}

// (L1): T or F, with an optional point before it.
bool read_logical(const std::string& record, bool& target) {
  std::size_t i = 0;
  if (i < record.size() && record[i] == '.') ++i;
  if (i >= record.size()) return false;
  const char c = record[i];
  if (c == 'T' || c == 't') target = true;
  else if (c == 'F' || c == 'f') target = false;
  else return false;
  return true;
}

class Reader {
 public:
  explicit Reader(RecordFile& file) : file_(file) {}
  // The next record; false once a record failed (no record is read after that).
  bool next(std::string& record) {
    if (failed_) return false;
    if (file_.read_record(record) != kIoOk) failed_ = true;
    return !failed_;
  }
  void fail() { failed_ = true; }
  bool failed() const { return failed_; }
  int count = 0;

 private:
  RecordFile& file_;
  bool failed_ = false;
};

template <std::size_t N>
void text(Reader& reader, CText<N>& field) {
  std::string record;
  if (!reader.next(record)) return;
  read_text(record, field);
  ++reader.count;
}

void integer(Reader& reader, const char* pattern, int& target) {
  std::string record;
  if (!reader.next(record)) return;
  if (!read_int(record, pattern, target)) {
    reader.fail();
    return;
  }
  ++reader.count;
}

// A number of Settings: a value its dialog refuses (a time limit of 0 written by an older version)
// is read as an absent one, and the field keeps its default; the record counts as read, so the
// records after it are read as usual.
void setting(Reader& reader, int low, int high, int& target) {
  int value = target;
  integer(reader, "(I6)", value);
  if (value >= low && value <= high) target = value;
}

}  // namespace

std::vector<std::string> settings_records(const SettingsValues& v) {
  std::vector<std::string> r;
  r.push_back(text_record(v.members(1).task));
  r.push_back(text_record(v.members(1).data));
  r.push_back(text_record(v.members(1).par));
  r.push_back(fmt("(I6)", v.timlim));
  r.push_back(fmt("(I6)", v.approximations_limit));
  r.push_back(fmt("(I6)", v.accuracy_q));
  r.push_back(fmt("(I6)", v.accuracy_alpha));
  r.push_back(text_record(v.calibration_file.empty() ? v.calibration_folder : v.calibration_file));
  r.push_back(text_record(v.editor_path));
  r.push_back(text_record(v.last_text_file));
  r.push_back(text_record(v.last_binary_file));
  r.push_back(text_record(v.members(1).title));
  r.push_back(fmt("(I3)", v.spectrometer_index));
  std::vector<FieldArg> points;
  for (float p : v.fold_points) points.emplace_back(p);
  r.push_back(format_record("(26F8.3)", points));
  r.push_back(fmt("(F8.4)", v.fold_step));   // as the folding dialog shows it
  r.push_back(fmt("(I5)", v.fold_step_count));
  r.push_back(v.decimal_comma ? "T" : "F");
  r.push_back(fmt("(I3)", v.spectrum_count));
  for (int k = 2; k <= v.spectrum_count && k <= kMaxSpectra; ++k) {
    r.push_back(text_record(v.members(k).task));
    r.push_back(text_record(v.members(k).data));
    r.push_back(text_record(v.members(k).par));
    r.push_back(text_record(v.members(k).title));
  }
  return r;
}

int read_settings_file(const std::string& path, SettingsValues& v) {
  RecordFile file;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return -1;
  return read_settings_records(file, v);
}

int read_settings_records(RecordFile& file, SettingsValues& v) {
  Reader in(file);
  std::string record;
  text(in, v.members(1).task);
  text(in, v.members(1).data);
  text(in, v.members(1).par);
  setting(in, 1, kLargestSettingsLimit, v.timlim);
  setting(in, 0, kLargestSettingsLimit, v.approximations_limit);
  setting(in, 1, 8, v.accuracy_q);
  setting(in, 1, 8, v.accuracy_alpha);
  // Record 8: a text ending with a separator names the calibration folder, any other the file.
  PathText calibration;
  text(in, calibration);
  if (!calibration.empty()) {
    const char last = calibration.view().back();
    if (last == '/' || last == '\\') v.calibration_folder = calibration.view();
    else v.calibration_file = calibration.view();
  }
  text(in, v.editor_path);
  text(in, v.last_text_file);
  text(in, v.last_binary_file);
  text(in, v.members(1).title);
  // The spectrometer is a letter A..Z: an index outside 1..26 is a damaged record, like one that
  // is no number (it picks the folding point of that spectrometer).
  int spectrometer = v.spectrometer_index;
  integer(in, "(I3)", spectrometer);
  if (spectrometer >= 1 && spectrometer <= static_cast<int>(v.fold_points.size())) {
    v.spectrometer_index = spectrometer;
  } else if (!in.failed()) {
    in.fail();
    --in.count;
  }
  if (in.next(record)) {
    // Value by value: the values before a bad one are kept.
    for (std::size_t i = 0; i < v.fold_points.size(); ++i) {
      const std::size_t start = 8 * i;
      std::string field = start < record.size() ? record.substr(start, 8) : std::string();
      float value = 0.0f;
      if (read_real_field(field, 0, value) != kReadOk) {
        in.fail();
        break;
      }
      v.fold_points[i] = value;
    }
    if (!in.failed()) ++in.count;
  }
  if (in.next(record)) {
    float step = 0.0f;
    if (scan(record, "(F8.0)", step) == kReadOk) {
      v.fold_step = step;
      ++in.count;
    } else {
      in.fail();
    }
  }
  integer(in, "(I5)", v.fold_step_count);
  if (in.next(record)) {
    if (read_logical(record, v.decimal_comma)) ++in.count;
    else in.fail();
  }
  // A series count out of 1..16 is a damaged record: the reading ends there, with a message, and
  // the series keeps its default of one member.
  int count = v.spectrum_count;
  integer(in, "(I3)", count);
  if (const std::string fault = checked_series_count(count); fault.empty()) {
    v.spectrum_count = count;
  } else {
    in.fail();
    --in.count;
    platform::message_box("File " + file.path() + ":\n" + fault +
                              "\n\nThe measurement series of the last session is not restored.",
                          "Warning", platform::kOk, platform::kIconWarning);
  }
  for (int k = 2; k <= v.spectrum_count; ++k) {
    text(in, v.members(k).task);
    text(in, v.members(k).data);
    text(in, v.members(k).par);
    v.members(k).title = "";
    text(in, v.members(k).title);
  }
  file.close();
  return in.count;
}

int write_settings_file(const std::string& path, const SettingsValues& v) {
  return write_records_reporting(path, settings_records(v));   // a failed write keeps the old settings
}

SettingsValues settings_from_records() {
  SettingsValues v;
  for (int k = 1; k <= kMaxSpectra; ++k) {
    v.members(k).task = series_files.task_names(k).view();
    v.members(k).data = series_files.data_files(k).view();
    v.members(k).par = series_files.par_files(k).view();
    v.members(k).title = series_files.titles(k).view();
  }
  v.timlim = shell_state.settings_entries.time_limit;
  v.approximations_limit = shell_state.settings_entries.approximations_limit;
  v.accuracy_q = tool_settings.accuracy_q;
  v.accuracy_alpha = tool_settings.accuracy_alpha;
  v.calibration_file = series_files.calibration_file.view();
  v.calibration_folder = series_files.calibration_folder.view();
  v.editor_path = series_files.editor_path.view();
  v.last_text_file = series_files.last_text_file.view();
  v.last_binary_file = file_dialog_paths.last_binary_file.view();
  v.spectrometer_index = tool_settings.spectrometer_index;
  for (int i = 1; i <= 26; ++i) v.fold_points[static_cast<std::size_t>(i - 1)] = tool_settings.fold_points(i);
  v.fold_step = tool_settings.fold_step;
  v.fold_step_count = tool_settings.fold_step_count;
  v.decimal_comma = state_flags.decimal_comma;
  v.spectrum_count = fit_control.series();
  return v;
}

void apply_settings(const SettingsValues& v) {
  for (int k = 1; k <= kMaxSpectra; ++k) {
    series_files.task_names(k) = v.members(k).task.view();
    series_files.data_files(k) = v.members(k).data.view();
    series_files.par_files(k) = v.members(k).par.view();
    series_files.titles(k) = v.members(k).title.view();
  }
  fit_control.timlim = v.timlim;
  model_description.approximations_limit = v.approximations_limit;
  shell_state.settings_entries = {v.timlim, v.approximations_limit};
  tool_settings.accuracy_q = v.accuracy_q;
  tool_settings.accuracy_alpha = v.accuracy_alpha;
  series_files.calibration_file = v.calibration_file.view();
  series_files.calibration_folder = v.calibration_folder.view();
  series_files.editor_path = v.editor_path.view();
  series_files.last_text_file = v.last_text_file.view();
  file_dialog_paths.last_binary_file = v.last_binary_file.view();
  tool_settings.spectrometer_index = v.spectrometer_index;
  for (int i = 1; i <= 26; ++i) tool_settings.fold_points(i) = v.fold_points[static_cast<std::size_t>(i - 1)];
  tool_settings.fold_step = v.fold_step;
  tool_settings.fold_step_count = v.fold_step_count;
  state_flags.decimal_comma = v.decimal_comma;
  fit_control.spectrum_count = v.spectrum_count;
  series_files.member_count = v.spectrum_count;
}

}  // namespace pelmar
