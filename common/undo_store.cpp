#include "common/undo_store.h"

#include <algorithm>

namespace pelmar {

UndoStore undo_store;

bool KeptStates::holds_file() const {
  return std::any_of(states.begin(), states.begin() + count, [](KeptState s) { return s == KeptState::kFile; });
}

void KeptStates::push(KeptState s) {
  if (count == static_cast<int>(states.size())) {
    std::rotate(states.begin(), states.begin() + 1, states.end());
    --count;
  }
  states[static_cast<std::size_t>(count++)] = s;
}

KeptState KeptStates::pop() { return states[static_cast<std::size_t>(--count)]; }

bool UndoStore::holds_states() const {
  const auto any = [](const auto& sides) {
    return std::any_of(sides.begin(), sides.end(), [](const KeptStates& s) { return !s.empty(); });
  };
  return any(behind) || any(in_front);
}

namespace {

bool member(int k) { return k >= 1 && k <= kMaxSpectra; }

UndoStoreWatcher store_watcher = nullptr;

}  // namespace

void note_backup(int k) {
  if (!member(k)) return;
  undo_store.behind[static_cast<std::size_t>(k)].push(KeptState::kFile);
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

}  // namespace pelmar
