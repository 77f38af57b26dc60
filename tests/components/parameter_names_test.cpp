// The parts of component parameter names and the global numbering of components.
#include "components/parameter_names.h"

#include <gtest/gtest.h>

#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;

// Parts are read by position: the code from the first four characters, the kind from the fourth,
// the number from characters five and six and the mode from the seventh. The number is −1 when
// those characters are not digits, and a space before 7 is allowed; the mode is a space past the
// end of SCORR.
TEST(ParameterNamesTest, PartsOfNames) {
  struct Case {
    const char* name;
    const char* code;
    char kind;
    int number;
    char mode;
  };
  const Case cases[] = {
      {"HI1L01O", "HI1L", 'L', 1, 'O'}, {"HR1L12N", "HR1L", 'L', 12, 'N'},
      {"P01D99Q", "P01D", 'D', 99, 'Q'}, {"S01S 7J", "S01S", 'S', 7, 'J'},
      {"HI1LxxN", "HI1L", 'L', -1, 'N'}, {"SCORR", "SCOR", 'R', -1, ' '},
  };
  for (const Case& c : cases) {
    const ParameterName name(c.name);
    EXPECT_EQ(quantity_code(name), c.code) << c.name;
    EXPECT_EQ(kind_letter(name), c.kind) << c.name;
    EXPECT_EQ(name_number(name), c.number) << c.name;
    EXPECT_EQ(mode_letter(name), c.mode) << c.name;
  }
}

TEST(ParameterNamesTest, WritingNumbersAndModes) {
  // Names are written with a two-digit number and padded with a trailing space to eight
  // characters.
  EXPECT_EQ(component_name("HR1L", 3, 'N').view(), "HR1L03N ");
  EXPECT_EQ(component_name("S01S", 42, 'J').view(), "S01S42J ");
  ParameterName name("HI1L09N");
  set_name_number(name, 10);
  set_mode_letter(name, determining_mode(mode_letter(name)));
  EXPECT_EQ(name.view(), "HI1L10O ");
}

TEST(ParameterNamesTest, DeterminingFormsOfModeLetters) {
  const char plain[] = {'N', 'S', 'I', 'Q', 'F'};
  const char determining[] = {'O', 'T', 'J', 'Q', 'F'};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(determining_mode(plain[i]), determining[i]);
    EXPECT_EQ(plain_mode(determining[i]), plain[i]);
  }
}

TEST(ParameterNamesTest, GlobalNumbersAndFindingAParameter) {
  load_singlet_series();
  component_counts.component_counts(1) = 2;   // two sextets in front
  // With two sextets and the fixture's one doublet in front, singlet 1 is global component 4 and
  // doublet 1 is 3; kind_of_component maps back, giving −1 for 0.
  EXPECT_EQ(global_component(3, 1), 4);
  EXPECT_EQ(global_component(2, 1), 3);
  EXPECT_EQ(kind_of_component(2), 1);
  EXPECT_EQ(kind_of_component(3), 2);
  EXPECT_EQ(kind_of_component(4), 3);
  EXPECT_EQ(kind_of_component(0), -1);
  EXPECT_EQ(find_component_parameter("HI1L", 1, "O"), 2);
  // The stored name ends in O, so asking for mode N finds nothing and returns 0.
  EXPECT_EQ(find_component_parameter("HI1L", 1, "N"), 0);
  EXPECT_EQ(find_component_parameter("P01L", 3), 9);
  // The trailing parameters are never component parameters.
  EXPECT_EQ(component_slot_range().first, 2);
  EXPECT_EQ(component_slot_range().last, 10);
}

}  // namespace
}  // namespace pelmar
