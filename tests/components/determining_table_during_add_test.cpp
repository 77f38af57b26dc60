// The determining table of each kind opened by an Add: every row shows the component of its
// number, whatever the Add renumbered to make room for the new one (the doublets and sextets with
// a distribution move up before the choice) and whatever component was current or edited before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/doublet_insertion.h"
#include "components/sextet_insertion.h"
#include "components/singlet_insertion.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "support/scripted_boxes.h"
#include "component_fixture.h"
#include "determining_table_fixture.h"
#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;
using platform::Dialog;
using testing_support::ScriptedBoxes;

std::string two(int j) { return (j < 10 ? "0" : "") + std::to_string(j); }

// Three components of the kind in spectrum 1 of a series made by load_series (the value of slot
// i in spectrum 1 is 10·i + 1); for doublets and sextets the third has a distribution.
struct KindCase {
  int kind;
  const char* table;                  // the table's template name
  int cell_base, columns;             // the cell ids of the intensity column
  std::vector<std::string> names;     // the model's parameter names
  std::vector<int> intensity_slots;   // the slot of each component's intensity
  bool third_offered;                 // the third component may determine the new one
};

std::vector<std::string> names_of(const std::vector<std::vector<std::string>>& components) {
  std::vector<std::string> v = {"B1R1"};
  for (const auto& c : components) v.insert(v.end(), c.begin(), c.end());
  return v;
}

// The names of component j from codes of a quantity code and a mode letter ("HI1LN").
std::vector<std::string> plain(int j, const std::vector<const char*>& codes) {
  std::vector<std::string> v;
  for (const char* c : codes) v.push_back(std::string(c, 4) + two(j) + (c + 4));
  return v;
}

KindCase singlets() {
  const std::vector<const char*> codes = {"HI1LN", "P01LN", "S01LN"};
  return {kKindSinglet, "DeterminingSinglets", kTableCellBase, kSingletTableColumns,
          names_of({plain(1, codes), plain(2, codes), plain(3, codes)}), {2, 5, 8}, true};
}

KindCase doublets() {
  const std::vector<const char*> codes = {"HI1DS", "P01DS", "P01DQ", "S01DS"};
  std::vector<std::string> third = plain(3, codes);
  for (const std::string& n : plain(3, {"DS1DS", "DK1DS", "DK1DQ"})) third.push_back(n);
  return {kKindDoublet, "DeterminingDoublets", kDoubletTableCellBase, kDoubletTableColumns,
          names_of({plain(1, codes), plain(2, codes), third}), {2, 6, 10}, false};
}

KindCase sextets() {
  const std::vector<const char*> codes = {"HI1SI", "HP2SS", "HP3SS", "P01SI", "P01SF", "S01SI"};
  std::vector<std::string> third = {"DS1S03I", "DK1S03I", "DK1S03F"};
  for (const std::string& n : plain(3, codes)) third.push_back(n);
  return {kKindSextet, "DeterminingSextets", kSextetTableCellBase, kSextetTableColumns,
          names_of({plain(1, codes), plain(2, codes), third}), {2, 8, 17}, false};
}

// `slots`: the model filled up to that many parameter slots with parameters of no component.
void load(const KindCase& c, std::size_t slots = 0) {
  std::vector<std::string> names = c.names;
  if (names.size() < slots) names.resize(slots, "B2");
  load_series(names, c.kind == kKindSinglet ? 3 : 0, c.kind == kKindDoublet ? 3 : 0, false, false);
  component_counts.component_counts(kKindSextet) = c.kind == kKindSextet ? 3 : 0;
  total_components = 3;
  if (c.kind == kKindDoublet) distribution_fields.distribution_doublet = 3;
  if (c.kind == kKindSextet) distribution_fields.distribution_sextet = 3;
}

// Adds a component of the kind whose intensity is a ratio to a determining one (two or more
// candidates, so the table opens), choosing with the real table.
int add_by_ratio(int kind) {
  if (kind == kKindSinglet) {
    SingletRequest q;
    q.by_ratio = true;
    q.width.value = 0.25f;
    return add_singlet(q, 1, choose_determining_singlet);
  }
  if (kind == kKindDoublet) {
    DoubletRequest q;
    q.by_ratio = true;
    q.width = typed(0.25f);
    return add_doublet(q, 1, choose_determining_doublet);
  }
  SextetRequest q;
  q.by_ratio = true;
  q.ratio2 = typed(0.5f);
  q.ratio3 = typed(0.25f);
  q.width = typed(0.25f);
  return add_sextet(q, 1, choose_determining_sextet);
}

class DeterminingTableDuringAddTest : public DeterminingTableTest,
                                      public ::testing::WithParamInterface<KindCase (*)()> {
 protected:
};

TEST_P(DeterminingTableDuringAddTest, EveryRowShowsTheComponentOfItsNumber) {
  const KindCase c = GetParam()();
  load(c);
  // The second component was edited last and is still current.
  const int second = first_global_of_kind(c.kind) + 2;
  current_component_state.current_component = second;
  current_component_record.edited_component = second;
  int opened = 0;
  platform::push_dialog_user(c.table, [&c, &opened](Dialog& d) {
    ++opened;
    for (int r = 1; r <= 3; ++r) {
      const platform::ControlState* cell = d.find(c.cell_base + (r - 1) * c.columns + 1);
      ASSERT_NE(cell, nullptr) << r;
      const float v = 10.0f * static_cast<float>(c.intensity_slots[static_cast<std::size_t>(r - 1)]) + 1.0f;
      EXPECT_EQ(cell->text, table_value_text(v)) << "row " << r;
    }
    EXPECT_TRUE(boxed(d, 1));
    EXPECT_TRUE(boxed(d, 2));   // the component current before the Add is no asking one
    EXPECT_EQ(boxed(d, 3), c.third_offered);
    EXPECT_EQ(d.find(kTableBand), nullptr);   // nothing is highlighted while adding
    d.user_press(kTableNumberBase + 2);
  });
  ASSERT_EQ(add_by_ratio(c.kind), 1);
  EXPECT_EQ(opened, 1);
  // The new component stands behind the second and takes its intensity from it.
  EXPECT_EQ(component_counts.component_counts(c.kind), 4);
  EXPECT_EQ(component_relations.IntensityRef(2, c.kind), -1);
  EXPECT_EQ(component_relations.IntensityRef(3, c.kind), 2);
  EXPECT_EQ(current_component_state.current_component, first_global_of_kind(c.kind) + 3);
}

// An Add that ends without a new component (the table cancelled, or the parameter limit reached
// after a choice) leaves the component current before it current, also for the Modify that a
// cancel posts, and the model as it was.
TEST_P(DeterminingTableDuringAddTest, AnAddEndedWithoutAComponentKeepsTheCurrentOne) {
  const KindCase c = GetParam()();
  struct Case {
    const char* what;
    std::size_t slots;    // the model's parameter slots
    bool choose;          // a number is pressed, else Cancel
    const char* message;  // the refusal after the choice
  };
  const Case cases[] = {
      {"cancelled", 0, false, nullptr},
      {"chosen, then too many parameters", kMaxModelParameters - 1, true, "Cannot be set! Too many parameters!"},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.what);
    load(c, x.slots);
    state_flags.component_mode = true;
    const int second = first_global_of_kind(c.kind) + 2;
    current_component_state.current_component = second;
    current_component_record.edited_component = second;
    std::vector<std::string> before;
    for (int i = 1; i <= fit_control.param_count; ++i) before.push_back(std::string(parameter_table.names(i).view()));
    platform::push_dialog_user(c.table, [&x](Dialog& d) {
      if (x.choose) d.user_press(kTableNumberBase + 1);
      else d.user_click(platform::kIdCancel);
    });
    {
      ScriptedBoxes boxes;
      if (x.message != nullptr) boxes.expect("Error", x.message);
      EXPECT_EQ(add_by_ratio(c.kind), 0);
      int posted = 0;
      const bool modify = platform::take_posted_command(posted);
      EXPECT_EQ(modify, !x.choose);
      if (modify) {
        EXPECT_EQ(posted, kCommandModify);
      }
    }
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    EXPECT_EQ(current_component_state.current_component, second);
    EXPECT_EQ(current_component_record.saved_current_component, second);   // where Modify goes back to
    EXPECT_EQ(component_counts.component_counts(c.kind), 3);
    std::vector<std::string> after;
    for (int i = 1; i <= fit_control.param_count; ++i) after.push_back(std::string(parameter_table.names(i).view()));
    EXPECT_EQ(after, before);
    state_flags.component_mode = false;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeterminingTableDuringAddTest, ::testing::Values(singlets, doublets, sextets),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Singlets" : info.index == 1 ? "Doublets" : "Sextets");
                         });

}  // namespace
}  // namespace pelmar
