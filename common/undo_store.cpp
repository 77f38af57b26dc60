/*
 * Keeps each member's undo and redo states as two bounded stacks and tells the window's one
 * watcher after each change, through undo_store_changed. It also keeps stamps (last-write time and
 * size) of the task files as this program last read or wrote them. Writes are guarded by comparing
 * a file's stamp now with the kept one. task_files_ready checks every named file, waits for any
 * that another program holds, then checks again. A refusal stays in force until
 * end_outside_change_refusal clears it.
 */
#include "common/undo_store.h"

#include <algorithm>
#include <filesystem>

#include "common/file_wait.h"
#include "platform/file_times.h"

namespace pelmar {

UndoStore undo_store;

bool KeptStates::holds_file() const {
  return std::any_of(states.begin(), states.begin() + count, [](KeptState s) { return s == KeptState::kFile; });
}

void KeptStates::push(KeptState s) {
  if (count == static_cast<int>(states.size())) {
    // With both places taken, rotating left drops the oldest state and moves the newer one to
    // index 0, so the new state lands at index 1; e.g. [A,B] then push C gives [B,C].
    std::rotate(states.begin(), states.begin() + 1, states.end());
    --count;
  }
  states[static_cast<std::size_t>(count++)] = s;
}

// Precondition: the side holds at least one state.
KeptState KeptStates::pop() { return states[static_cast<std::size_t>(--count)]; }

bool UndoStore::holds_states() const {
  const auto any = [](const auto& sides) {
    return std::any_of(sides.begin(), sides.end(), [](const KeptStates& s) { return !s.empty(); });
  };
  return any(behind) || any(in_front);
}

namespace {

// Member numbers run 1..kMaxSpectra; index 0 of the arrays is never written by the notes, and any
// other k is ignored.
bool member(int k) { return k >= 1 && k <= kMaxSpectra; }

UndoStoreWatcher store_watcher = nullptr;
ChangedOutsideHandler outside_handler = nullptr;

}  // namespace

void note_backup(int k) {
  if (!member(k)) return;
  undo_store.behind[static_cast<std::size_t>(k)].push(KeptState::kFile);
  // A new state behind makes the old redo states unreachable, so the front side is emptied.
  undo_store.in_front[static_cast<std::size_t>(k)] = {};
  undo_store_changed();
}

void note_created(int k) {
  if (!member(k)) return;
  undo_store.behind[static_cast<std::size_t>(k)].push(KeptState::kNoFile);
  undo_store.in_front[static_cast<std::size_t>(k)] = {};
  undo_store_changed();
}

void empty_undo_store() {
  undo_store.behind = {};
  undo_store.in_front = {};
  undo_store_changed();
}

void forget_backups() {
  undo_store.behind = {};
  undo_store_changed();
}

void watch_undo_store(UndoStoreWatcher watcher) { store_watcher = watcher; }

void undo_store_changed() {
  if (store_watcher != nullptr) store_watcher();
}

FileStamp file_stamp(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // A failed size query gives size -1, which marks the file as absent; changed_since_known then
  // reports no change.
  return {platform::last_write_time(path), error ? -1 : static_cast<std::int64_t>(size)};
}

void note_file_known(const std::string& path) {
  if (!path.empty()) undo_store.task_files_known[path] = file_stamp(path);
}

void note_file_written(const std::string& path) {
  // Only paths already present in either map are refreshed; an unknown path is not added here.
  for (auto* files : {&undo_store.task_files_known, &undo_store.redo_files_made}) {
    const auto known = files->find(path);
    if (known != files->end()) known->second = file_stamp(path);
  }
}

bool changed_since_known(const std::string& path) {
  const auto known = undo_store.task_files_known.find(path);
  return known != undo_store.task_files_known.end() && changed_since_known(path, file_stamp(path));
}

bool changed_since_known(const std::string& path, const FileStamp& now) {
  const auto known = undo_store.task_files_known.find(path);
  if (known == undo_store.task_files_known.end()) return false;
  return now.size >= 0 && now != known->second;   // a file that is gone holds nothing to keep
}

void handle_changes_made_outside(ChangedOutsideHandler handler) { outside_handler = handler; }

bool unchanged_since_known(const std::string& path) {
  // Once one write of the piece of work was refused, every later check fails without calling the
  // handler again.
  if (undo_store.outside_change_refused) return false;
  if (!changed_since_known(path)) return true;
  // The refusal is set before the handler runs, so a write attempted from within the handler is
  // refused too.
  undo_store.outside_change_refused = true;
  if (outside_handler != nullptr) outside_handler(path);
  return false;
}

void end_outside_change_refusal() { undo_store.outside_change_refused = false; }

bool task_files_ready(const std::vector<std::string>& paths) {
  const auto all_unchanged = [&paths] {
    return std::all_of(paths.begin(), paths.end(), [](const std::string& path) { return unchanged_since_known(path); });
  };
  // A change made before the command is reported here, before any wait can show its message.
  if (!all_unchanged()) return false;
  for (const std::string& path : paths)
    if (!path.empty() && wait_file_not_in_use(path) < 0) return false;
  // Another program may have written any of the files while the window waited for one of them.
  return all_unchanged();
}

}  // namespace pelmar
