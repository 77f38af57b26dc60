#include "driver/run_files.h"

#include <algorithm>
#include <cstdio>

#include "common/file_wait.h"
#include "common/model_description.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/undo_store.h"
#include "common/state_records.h"

namespace pelmar {

namespace {

// A folder and a name; a separator is put between them when the folder does not end with one.
std::string in_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + std::string(name);
}

std::string data_folder_file(int k, std::string_view suffix) {
  return in_folder(series_files.data_folder.view(), series_files.task_names(k).str() + std::string(suffix));
}

// The largest count the three columns of a counter of record 1 hold.  A longer sequence keeps it
// there: a field of stars would make the next run refuse the file and lose the sequence.  The
// approximation limit of the settings then counts at most this many approximations of the earlier
// runs, and a run counter past it names no history copy anyway.
constexpr int kLargestSequenceCount = 999;

}  // namespace

std::string task_work_file(int k, std::string_view suffix) {
  return in_folder(series_files.par_folder.view(), series_files.task_names(k).str() + std::string(suffix));
}

std::string protocol_path(int k) {
  return data_folder_file(k, model_description.approximations_limit > 0 ? ".pr" : ".pr1");
}

std::string results_table_path(int k) { return data_folder_file(k, ".gr"); }

std::string model_file_path() { return data_folder_file(1, ".m"); }

std::string paging_file_path() { return in_folder(series_files.data_folder.view(), "qxwork.$$$"); }

std::string history_copy_path(int k) {
  const int number = run_state.run_counter - 1;
  if (number < 0 || number > 99) return {};
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".p%02d", number);
  return task_work_file(k, suffix);
}

std::string backup_path(int k, int level) { return task_work_file(k, level == 1 ? ".bak" : ".bk1"); }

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
  md.sequence_run_count = 0;
  md.approximation_total = 0;
  std::string record;
  if (unit(unit_no).read_record(record) != kIoOk) record.clear();
  md.model_code = std::string_view(record).substr(0, 20);
  int runs = 0, approximations = 0;
  if (scan(record, "(20X,2I3)", runs, approximations) == 0) {
    md.sequence_run_count = runs;
    md.approximation_total = approximations;
  }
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
