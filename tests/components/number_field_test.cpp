// Reading a number field of a dialog: pattern, admissibility test, bounds and the messages.
#include "components/number_field.h"

#include <gtest/gtest.h>

#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

// The default field takes 12 characters with six decimals, so 123456 (13 characters written) is
// out of range. Under bound_box, 999.999999 (10 characters) fits while 1000 and −100 (11
// characters) do not.
TEST(NumberFieldTest, PoliciesOfTheFields) {
  using T = NumberField::Test;
  struct Case {
    const char* text;
    NumberField field;
    FieldStatus status;
    float value;
  };
  const NumberField intensity{};
  // kPositive refuses 0 as well as negatives.
  const NumberField width{12, 12, 4, T::kPositive};
  const NumberField position{12, 12, 6, T::kWithin, -10.0f, 10.0f};
  NumberField bounded{};
  // These bounds are inclusive, and a value past them gets kFieldOutsideBounds rather than
  // kFieldOutOfRange.
  bounded.lower = 0.5f;
  bounded.upper = 2.0f;
  const NumberField bound_box{12, 10, 6};
  const Case cases[] = {
      {"0.5", intensity, kFieldAccepted, 0.5f},
      {"1,5", intensity, kFieldAccepted, 1.5f},
      {"", intensity, kFieldEmpty, 0.0f},
      {"abc", intensity, kFieldBadNumber, 0.0f},
      {"123456", intensity, kFieldOutOfRange, 0.0f},    // 123456.000000 is 13 characters
      {"12345.5", intensity, kFieldAccepted, 12345.5f},
      {"0", width, kFieldOutOfRange, 0.0f},
      {"-0.1", width, kFieldOutOfRange, 0.0f},
      {"2.94", width, kFieldAccepted, 2.94f},
      {"10.5", position, kFieldOutOfRange, 0.0f},
      {"-10", position, kFieldAccepted, -10.0f},
      {"0.5", bounded, kFieldAccepted, 0.5f},            // equal to the lower bound passes
      {"2", bounded, kFieldAccepted, 2.0f},
      {"0.49", bounded, kFieldOutsideBounds, 0.0f},
      {"2.01", bounded, kFieldOutsideBounds, 0.0f},
      {"999.999999", bound_box, kFieldAccepted, 999.999999f},
      {"1000", bound_box, kFieldOutOfRange, 0.0f},
      {"-100", bound_box, kFieldOutOfRange, 0.0f},
      {"-99.999999", bound_box, kFieldAccepted, -99.999999f},
      {"0.5123456789012", intensity, kFieldAccepted, 0.51234567f},   // read as 12 characters
  };
  for (const Case& c : cases) {
    // Starting at 0 lets every refused case expect 0 in value.
    float value = 0.0f;
    std::string written;
    EXPECT_EQ(read_number_field(c.text, c.field, value, written), c.status) << c.text;
    EXPECT_FLOAT_EQ(value, c.value) << c.text;
    // Accepted text is rewritten to exactly the field width.
    if (c.status == kFieldAccepted) {
      EXPECT_EQ(written.size(), static_cast<std::size_t>(c.field.width));
    }
  }
}

TEST(NumberFieldTest, WrittenTextAndMessages) {
  float value = 0.0f;
  std::string written;
  // A comma is read as a decimal point, and the number is written back right-aligned in 12
  // characters with six decimals.
  ASSERT_EQ(read_number_field("1,5", NumberField{}, value, written), kFieldAccepted);
  EXPECT_EQ(written, "    1.500000");
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "Must hold: 'Lower bound' < 'Value' < 'Upper bound'!");
  show_field_message(kFieldOutsideBounds);
  // kFieldEmpty shows no box, so only the bounds message is counted, and it carries the warning
  // icon.
  show_field_message(kFieldEmpty);   // nothing to say
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::kIconWarning);
}

}  // namespace
}  // namespace pelmar
