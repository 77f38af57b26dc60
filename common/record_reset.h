// The start state of the shared records.  Each folder with shared records registers their resets
// here when the folder is linked, in two groups: the records of a task (the spectra, the model,
// the fit, the results, the component and summary work, the graph's marks), which a new task
// starts without, and the records of the program (settings, folders, the window and its command
// handlers), which only a program that starts over within one process resets (the tests' main
// does so before every test).
#pragma once

#include <concepts>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace pelmar {

// Puts a record back into its start state in place: records are too large for a temporary copy.
template <class Record>
void reset_record(Record& record) {
  std::destroy_at(&record);
  std::construct_at(&record);
}

using RecordReset = void (*)();

enum class RecordScope { kTask, kProgram };

// Adds a folder's reset of one group (once); returns true, for the registering constant of the
// folder.  For what a reset does besides putting records into their start state (handlers,
// single fields); the records themselves are listed with register_records.
bool register_record_reset(RecordReset reset, RecordScope scope);

// The records of one group of a folder, each named once: the registry resets them and takes and
// puts back copies of them (RecordSnapshot).
class RecordList {
 public:
  struct Operations {
    void (*reset)(void* record);
    void* (*copy)(const void* record);               // a copy on the heap
    void (*assign)(void* record, const void* copy);  // the copy back into the record
    void (*destroy)(void* copy);
    bool (*same)(const void* record, const void* copy);  // byte for byte, or field by field
  };
  template <class Record>
  void add(Record& record) {
    entries_.push_back({&record, &operations_of<Record, true>, true});
  }
  // A record that only a fit run writes and every run computes anew (its curves, its
  // covariances): reset with the others, but not copied into snapshots, whose copies would take
  // most of their time and memory for state no refused step touches.
  template <class Record>
  void add_run_output(Record& record) {
    entries_.push_back({&record, &operations_of<Record, false>, false});
  }
  struct Entry {
    void* record;
    const Operations* operations;
    bool in_snapshots;
  };
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  // A plain record is compared byte for byte; one that holds strings, sets or vectors field by
  // field (every such record that is copied says how, with its operator==).  A work buffer that
  // is not copied, and an output of a run, have nothing to compare.
  template <class Record, bool kInSnapshots>
  static bool same_state(const void* record, const void* copy) {
    const Record& r = *static_cast<const Record*>(record);
    const Record& c = *static_cast<const Record*>(copy);
    if constexpr (!kInSnapshots || !std::is_copy_constructible_v<Record>) {
      return true;
    } else if constexpr (std::is_trivially_copyable_v<Record>) {
      return std::memcmp(&r, &c, sizeof(Record)) == 0;
    } else {
      static_assert(std::equality_comparable<Record>, "a record copied into snapshots is compared");
      return r == c;
    }
  }
  template <class Record, bool kInSnapshots>
  static constexpr Operations operations_of = {
      [](void* r) { reset_record(*static_cast<Record*>(r)); },
      [](const void* r) -> void* {
        if constexpr (std::is_copy_constructible_v<Record>) return new Record(*static_cast<const Record*>(r));
        else return nullptr;  // a work buffer that owns its memory: no state to put back
      },
      [](void* r, const void* c) {
        if constexpr (std::is_copy_assignable_v<Record>) *static_cast<Record*>(r) = *static_cast<const Record*>(c);
      },
      [](void* c) {
        if constexpr (std::is_copy_constructible_v<Record>) delete static_cast<Record*>(c);
      },
      &same_state<Record, kInSnapshots>,
  };
  std::vector<Entry> entries_;
};
using RecordListing = void (*)(RecordList& list);

// Adds the listing of a folder's records of one group (once); returns true.
bool register_records(RecordListing listing, RecordScope scope);

// A copy of every registered record of both groups (the outputs of a run aside), taken when it is
// made; restore() puts them all back, so that a step that is refused leaves no record changed,
// whichever it wrote.
class RecordSnapshot {
 public:
  RecordSnapshot();
  ~RecordSnapshot();
  RecordSnapshot(const RecordSnapshot&) = delete;
  RecordSnapshot& operator=(const RecordSnapshot&) = delete;
  void restore() const;
  // The registered records copied that differ from their copies; empty when none does.
  std::vector<const void*> changed() const;

 private:
  std::vector<RecordList::Entry> entries_;
  std::vector<void*> copies_;
};

// Resets the records of both groups of every folder linked into the program.
void reset_shared_records();

// Called where the program starts a new task: resets the task records of every folder linked,
// unless nothing was begun since the last reset (a fresh process has them in their start state,
// and a task's capacity-sized records are left untouched then).
void start_new_task();

}  // namespace pelmar
