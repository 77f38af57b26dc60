// The registry's copies of the records: a snapshot names every record changed since it was taken,
// those holding strings, sets and vectors as well as the plain ones, and puts each back.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/undo_store.h"

namespace pelmar {
namespace {

// A record with a string, a set and a vector, registered for this test program.
struct NamedState {
  std::string name;
  std::set<std::string> files;
  std::vector<int> counts;
  bool operator==(const NamedState&) const = default;
};
NamedState named_state;

void list_named_state(RecordList& list) { list.add(named_state); }

TEST(RecordSnapshot, NamesEveryChangedRecordAndPutsItBack) {
  register_records(list_named_state, RecordScope::kProgram);
  struct Case {
    const char* what;
    const void* record;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a string", &named_state, [] { named_state.name = "second"; }},
      {"a set", &named_state, [] { named_state.files.insert("b.$$1"); }},
      {"a vector", &named_state, [] { named_state.counts[1] = 3; }},
      {"the states to undo", &undo_store, [] { undo_store.behind[2].push(KeptState::kFile); }},
      {"the redo files made", &undo_store, [] { undo_store.redo_files_made["task.$$$"] = {}; }},
      {"a plain record", &series_files, [] { series_files.par_files(1) = "other.par"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    named_state = {"first", {"a.$$$"}, {1, 2}};
    const RecordSnapshot before;
    EXPECT_TRUE(before.changed().empty());
    c.change();
    EXPECT_EQ(before.changed(), std::vector<const void*>{c.record});
    before.restore();
    EXPECT_TRUE(before.changed().empty());
  }
  EXPECT_EQ(named_state, (NamedState{"first", {"a.$$$"}, {1, 2}}));
  EXPECT_TRUE(undo_store.behind[2].empty());
  EXPECT_TRUE(undo_store.redo_files_made.empty());
}

}  // namespace
}  // namespace pelmar
