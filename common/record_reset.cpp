#include "common/record_reset.h"

#include <algorithm>
#include <vector>

namespace pelmar {
namespace {

// A registered function with the scope it serves.
template <typename Function>
struct Registered {
  Function function;
  RecordScope scope;
};

template <typename Function>
std::vector<Registered<Function>>& registered() {
  static std::vector<Registered<Function>> functions;
  return functions;
}

// Registers a function once for its scope (a second registration of the same pair is ignored).
template <typename Function>
bool register_once(Function function, RecordScope scope) {
  auto& functions = registered<Function>();
  const bool known = std::any_of(functions.begin(), functions.end(), [&](const Registered<Function>& r) {
    return r.function == function && r.scope == scope;
  });
  if (function != nullptr && !known) functions.push_back({function, scope});
  return true;
}

// Every record listed for the scope, or for both scopes when none is given.
RecordList listed_records(const RecordScope* scope) {
  RecordList list;
  for (const Registered<RecordListing>& l : registered<RecordListing>())
    if (scope == nullptr || l.scope == *scope) l.function(list);
  return list;
}

// True once a task was started since the records were last reset.
bool task_begun = false;

void reset_scope(RecordScope scope) {
  const RecordList list = listed_records(&scope);
  for (const RecordList::Entry& e : list.entries()) e.operations->reset(e.record);
  for (const Registered<RecordReset>& r : registered<RecordReset>())
    if (r.scope == scope) r.function();
}

}  // namespace

bool register_record_reset(RecordReset reset, RecordScope scope) { return register_once(reset, scope); }

bool register_records(RecordListing listing, RecordScope scope) { return register_once(listing, scope); }

RecordSnapshot::RecordSnapshot() : entries_(listed_records(nullptr).entries()) {
  copies_.reserve(entries_.size());
  for (const RecordList::Entry& e : entries_) copies_.push_back(e.in_snapshots ? e.operations->copy(e.record) : nullptr);
}

RecordSnapshot::~RecordSnapshot() {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (copies_[i] != nullptr) entries_[i].operations->destroy(copies_[i]);
}

void RecordSnapshot::restore() const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (copies_[i] != nullptr) entries_[i].operations->assign(entries_[i].record, copies_[i]);
}

std::vector<const void*> RecordSnapshot::changed() const {
  std::vector<const void*> records;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (copies_[i] != nullptr && !entries_[i].operations->same(entries_[i].record, copies_[i]))
      records.push_back(entries_[i].record);
  return records;
}

void reset_shared_records() {
  reset_scope(RecordScope::kProgram);
  reset_scope(RecordScope::kTask);
  task_begun = false;
}

void start_new_task() {
  if (task_begun) reset_scope(RecordScope::kTask);
  task_begun = true;
}

}  // namespace pelmar
