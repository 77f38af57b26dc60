#include "common/record_reset.h"

#include <algorithm>
#include <vector>

namespace pelmar {
namespace {

struct RegisteredReset {
  RecordReset reset;
  RecordScope scope;
};

std::vector<RegisteredReset>& registered_resets() {
  static std::vector<RegisteredReset> resets;
  return resets;
}

struct RegisteredListing {
  RecordListing listing;
  RecordScope scope;
};

std::vector<RegisteredListing>& registered_listings() {
  static std::vector<RegisteredListing> listings;
  return listings;
}

// Every record listed for the scope, or for both scopes when none is given.
RecordList listed_records(const RecordScope* scope) {
  RecordList list;
  for (const RegisteredListing& l : registered_listings())
    if (scope == nullptr || l.scope == *scope) l.listing(list);
  return list;
}

// True once a task was started since the records were last reset.
bool task_begun = false;

void reset_scope(RecordScope scope) {
  const RecordList list = listed_records(&scope);
  for (const RecordList::Entry& e : list.entries()) e.operations->reset(e.record);
  for (const RegisteredReset& r : registered_resets())
    if (r.scope == scope) r.reset();
}

}  // namespace

bool register_record_reset(RecordReset reset, RecordScope scope) {
  auto& resets = registered_resets();
  const bool known = std::any_of(resets.begin(), resets.end(), [&](const RegisteredReset& r) {
    return r.reset == reset && r.scope == scope;
  });
  if (reset != nullptr && !known) resets.push_back({reset, scope});
  return true;
}

bool register_records(RecordListing listing, RecordScope scope) {
  auto& listings = registered_listings();
  const bool known = std::any_of(listings.begin(), listings.end(), [&](const RegisteredListing& l) {
    return l.listing == listing && l.scope == scope;
  });
  if (listing != nullptr && !known) listings.push_back({listing, scope});
  return true;
}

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
