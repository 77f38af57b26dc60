#include "common/fixed_array.h"

#include <gtest/gtest.h>

#include <set>

#include "common/parameter_table.h"

namespace pelmar {
namespace {

// Each (row, column) has an entry of its own, and one column's entries follow each other: a
// spectrum of the parameter table is one run of slots, so a small task touches a small part.
TEST(ColumnArray2, EveryEntryIsItsOwnAndAColumnLiesTogether) {
  ColumnArray2<int, 5, 3> a;
  std::set<const int*> seen;
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 5; ++r) {
      EXPECT_TRUE(seen.insert(&a(r, c)).second) << r << "," << c;
      if (r > 1) {
        EXPECT_EQ(&a(r, c), &a(r - 1, c) + 1);
      }
    }
  EXPECT_EQ(seen.size(), a.data.size());
  a(4, 2) = 7;
  EXPECT_EQ(a.data[1 * 5 + 3], 7);

  const ParameterTable& t = parameter_table;
  EXPECT_EQ(&t.values(kMaxSlots, 1), &t.values(1, 1) + (kMaxSlots - 1));
  EXPECT_EQ(&t.series_link(1, 2), &t.series_link(kMaxSlots, 1) + 1);
}

}  // namespace
}  // namespace pelmar
