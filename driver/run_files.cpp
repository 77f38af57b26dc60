#include "driver/run_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/file_wait.h"
#include "common/member_folders.h"
#include "common/model_description.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/undo_store.h"
#include "common/state_records.h"

namespace pelmar {

namespace {

// The runs and approximations of the fit sequence in record 1, pattern (20X,2I3): both 0 when the
// columns are blank, hold no numbers or a first counter of 0 or less.
void sequence_counters(std::string_view record, int& runs, int& approximations) {
  runs = 0;
  approximations = 0;
  int read_runs = 0, read_approximations = 0;
  // A first counter of 0 (or blank) is a new task: its sequence has no runs and no approximations.
  if (scan(record, "(20X,2I3)", read_runs, read_approximations) != 0 || read_runs <= 0) return;
  runs = read_runs;
  approximations = read_approximations;
}

// The history copy of member k for the run counter given; empty when the counter names none.
std::string history_copy_for(int k, int run_counter) {
  const int number = run_counter - 1;
  if (number < 0 || number > 99) return {};
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".p%02d", number);
  return task_work_file(k, suffix);
}

}  // namespace

std::string task_work_file(int k, std::string_view suffix) { return member_par_side_file(k, suffix); }

std::string protocol_path(int k) {
  return member_data_side_file(k, model_description.approximations_limit > 0 ? ".pr" : ".pr1");
}

std::string results_table_path(int k) { return member_data_side_file(k, ".gr"); }

std::string model_file_path() { return member_data_side_file(1, ".m"); }

std::string paging_file_path() { return in_folder(series_files.data_folder.view(), "qxwork.$$$"); }

std::string history_copy_path(int k) { return history_copy_for(k, run_state.run_counter); }

int next_run_counter() {
  RecordFile par;
  std::string record;
  if (par.open(series_files.par_files(1).str(), FileStatus::Old, FileAction::Read) != kIoOk ||
      par.read_record(record) != kIoOk)
    record.clear();
  int runs = 0, approximations = 0;
  sequence_counters(record, runs, approximations);
  return runs + 1;
}

std::string backup_path(int k, int level) { return task_work_file(k, level == 1 ? ".bak" : ".bk1"); }

namespace {

namespace fs = std::filesystem;

// A file as the disk knows it: the real path of its folder (links, "." and ".." resolved as far
// as the folder exists) and its name, so that two spellings of one file compare equal.
std::string disk_path(std::string_view folder, std::string_view name) {
  std::error_code ec;
  const fs::path given = folder.empty() ? fs::path(".") : fs::path(folder);
  const fs::path real = fs::weakly_canonical(given, ec);
  return ((ec ? given : real) / fs::path(name)).lexically_normal().string();
}

// A file's path without its extension, as the disk knows it.
std::string disk_stem(std::string_view path) {
  const fs::path p(path);
  return disk_path(p.parent_path().string(), p.stem().string());
}

// The work files of member k on one side: their common path without extension as shown and as
// the disk knows it.
struct WorkStem {
  std::string shown, disk;
};

WorkStem par_side_stem(int k) {
  return {member_par_side_file(k, ""), disk_path(member_par_folder(k), series_files.task_names(k).view())};
}

WorkStem data_side_stem(int k) {
  return {member_data_side_file(k, ""), disk_path(member_data_folder(k), series_files.task_names(k).view())};
}

// The file of another task that the work files at `stem` belong to: a data or parameter file of
// their name when neither of member k's own files has that name; empty when there is none.
std::string other_task_file(int k, const WorkStem& stem) {
  const std::string par = series_files.par_files(k).str();
  const std::string data = series_files.data_files(k).str();
  if (stem.disk == disk_stem(par) || stem.disk == disk_stem(data)) return {};
  for (const char* extension : {".exp", ".par"})
    if (is_regular_file(stem.shown + extension)) return stem.shown + extension;
  return {};
}

}  // namespace

std::string shared_work_files(int count) {
  const auto member = [count](int k) {
    if (count == 1) return "The task of " + series_files.par_files(k).str();
    return "Spectrum " + std::to_string(k) + " of the series (" + series_files.par_files(k).str() + ")";
  };
  constexpr const char* kOwnFiles = ": each spectrum needs files of its own.";
  for (int k = 1; k <= std::min(count, kMaxSpectra); ++k) {
    const WorkStem sides[] = {par_side_stem(k), data_side_stem(k)};
    for (int j = 1; j < k; ++j) {
      if (sides[0].disk != par_side_stem(j).disk && sides[1].disk != data_side_stem(j).disk) continue;
      return member(k) + " would write its work files (" +
             (sides[0].disk == par_side_stem(j).disk ? sides[0].shown : sides[1].shown) + ".*) where spectrum " +
             std::to_string(j) + " (" + series_files.par_files(j).str() + ") writes its own" + kOwnFiles;
    }
    for (const WorkStem& side : sides)
      if (const std::string other = other_task_file(k, side); !other.empty())
        return member(k) + " would write its work files (" + side.shown + ".*) over those of the task of " + other +
               kOwnFiles;
  }
  return {};
}

namespace {

// Whether the file can be written now: its folder exists and may be written (a file is replaced
// through a new one beside it), and the file, when it exists, is a regular file that may be written.
bool writable_now(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0)) return false;
  const std::string folder = fs::path(path).parent_path().string();
  const std::string where = folder.empty() ? "." : folder;
  return ::stat(where.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(where.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string first_unwritable_run_file(int count) {
  // The run names its history copies by the counters of record 1 as it reads them at its start: after
  // a STOP the next number, not the copy of the run before.
  const int run_counter = model_description.approximations_limit > 0 ? next_run_counter() : 0;
  for (int k = 1; k <= std::min(count, kMaxSpectra); ++k) {
    std::vector<std::string> files = {protocol_path(k), results_table_path(k)};
    if (k == 1) files.push_back(model_file_path());
    // Only a run that fits turns the backups over, makes a history copy and rewrites the model.
    if (model_description.approximations_limit > 0) {
      for (int level : {1, 2}) files.push_back(backup_path(k, level));
      files.push_back(history_copy_for(k, run_counter));
      if (!state_flags.par_read_only_accepted) files.push_back(series_files.par_files(k).str());
    }
    for (const std::string& file : files)
      if (!file.empty() && !writable_now(file)) return file;
  }
  return {};
}

int make_history_copy(int k) {
  const std::string path = history_copy_path(k);
  if (path.empty()) return 0;
  if (wait_file_not_in_use(path) < 0) return -1;
  return copy_file_replacing(series_files.par_files(k).str(), path) == kIoError ? -2 : 0;
}

int rotate_run_backups(int k) {
  const std::string bak = backup_path(k, 1);
  const std::string bk1 = backup_path(k, 2);
  const int bak_state = wait_file_not_in_use(bak);   // 0: missing or unreadable, not copied
  if (bak_state < 0) return -1;
  if (bak_state > 0) {
    if (wait_file_not_in_use(bk1) < 0) return -1;
    if (copy_file_replacing(bak, bk1) == kIoError) return -2;
  }
  const int copied = copy_file_replacing(series_files.par_files(k).str(), bak);
  if (copied == kIoError) return -2;
  if (copied == kIoOk) note_backup(k);
  return 0;
}

void read_header_record(int unit_no) {
  ModelDescription& md = model_description;
  std::string record;
  if (unit(unit_no).read_record(record) != kIoOk) record.clear();
  md.model_code = std::string_view(record).substr(0, 20);
  sequence_counters(record, md.sequence_run_count, md.approximation_total);
}

bool read_sequence_counters(std::string_view record, int& runs, int& approximations) {
  runs = 0;
  approximations = 0;
  const std::string_view counters = record.substr(std::min<std::size_t>(record.size(), 20), 6);
  if (counters.find_first_not_of(' ') == std::string_view::npos) return true;
  int read_runs = 0, read_approximations = 0;
  if (scan(record, "(20X,2I3)", read_runs, read_approximations) != 0 || read_runs < 0 || read_approximations < 0)
    return false;
  if (read_runs == 0) return true;   // a first counter of 0 or blank: a new task
  runs = read_runs;
  approximations = read_approximations;
  return true;
}

void write_header_record(int unit_no, bool counters) {
  const ModelDescription& md = model_description;
  if (counters)
    unit(unit_no).write_record(fmt("(A20,2I3)", md.model_code, std::min(md.sequence_run_count, kLargestSequenceCount),
                                   std::min(md.approximation_total, kLargestSequenceCount)));
  else
    unit(unit_no).write_record(fmt("(A20)", md.model_code));
}

}  // namespace pelmar
