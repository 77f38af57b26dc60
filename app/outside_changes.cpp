#include "app/outside_changes.h"

#include <filesystem>
#include <string>

#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/undo_store.h"
#include "platform/file_times.h"

namespace pelmar {

namespace {

int work_depth = 0;

FileStamp stamp_of(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return {platform::last_write_time(path), error ? -1 : static_cast<std::int64_t>(size)};
}

}  // namespace

void forget_states_changed_outside() {
  if (shell_state.editor_watch || !undo_store.holds_states()) return;
  for (const auto& [path, seen] : undo_store.task_files_seen) {
    if (stamp_of(path) == seen) continue;
    empty_undo_store();
    return;
  }
}

void note_task_files() {
  std::map<std::string, FileStamp>& seen = undo_store.task_files_seen;
  seen.clear();
  for (int k = 1; k <= fit_control.series(); ++k)
    for (const std::string& path : {series_files.par_files(k).str(), series_files.data_files(k).str()})
      if (!path.empty()) seen[path] = stamp_of(path);
}

WindowWork::WindowWork() {
  if (work_depth++ == 0) forget_states_changed_outside();
}

// The files are noted only while the store holds a state the note protects: a store that holds
// none has nothing to empty, and a state kept later is noted at the end of the work that keeps it.
WindowWork::~WindowWork() {
  if (--work_depth == 0 && undo_store.holds_states()) note_task_files();
}

}  // namespace pelmar
