// The scanner: items and their types and values, the numeric edge cases, the end of the input,
// the listing it writes, and the comma-separated name lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/scanner.h"
#include "model_test_support.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::crlf;
using testing_support::TempDir;

// Unit numbers the fixture opens: kInput carries the scanner's records and kListing receives what
// the scanner writes.
constexpr int kInput = 60;
constexpr int kListing = 61;

// Each test opens its own units on files in a fresh temporary folder, and TearDown closes every
// unit, so no open file carries over into the next test.
class ScannerTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }

  // Makes the records the scanner's input; listing_sign chooses the listing mode.
  void input(const std::vector<std::string>& records, int listing_sign = 0) {
    // Each record is written with CRLF endings and the file is then opened as an existing file,
    // read only.
    write_bytes_to(dir.file("in.txt"), crlf(records));
    unit(kInput).open(dir.file("in.txt"), FileStatus::Old, FileAction::Read);
    scanner.input_unit = kInput;
    // A sign of 0 leaves listing_unit as it was; a sign of 1 or -1 gives 61 or -61. With the
    // positive unit every record is echoed, while with -61 the listing stays empty unless a
    // diagnostic is written.
    if (listing_sign != 0) {
      unit(kListing).open(dir.file("listing.txt"), FileStatus::Replace, FileAction::Write);
      scanner.listing_unit = listing_sign * kListing;
    }
  }
  static void write_bytes_to(const std::string& path, const std::string& bytes) {
    testing_support::write_bytes(path, bytes);
  }
  std::vector<std::string> listing() {
    // Closing the unit is what lets the file be read back, so call this only once the scanner has
    // written everything.
    unit(kListing).close();
    return testing_support::split_records(testing_support::read_bytes(dir.file("listing.txt")));
  }
  std::string item() const {
    // item_text can hold more than the current item; only its first item_length characters belong
    // to it.
    return std::string(scanner.item_text.view().substr(0, static_cast<std::size_t>(scanner.item_length)));
  }
  // Types of all items up to the end marker.
  std::vector<int> item_types() {
    std::vector<int> types;
    // next_item(0) starts the scan and next_item(1) moves to the next item. The cap of 100 ends
    // the loop even if the end marker never comes.
    next_item(0);
    while (scanner.item_type != kItemEnd && types.size() < 100) {
      types.push_back(scanner.item_type);
      next_item(1);
    }
    return types;
  }

  TempDir dir;
};

TEST_F(ScannerTest, RecordWithExponentGivesNameEqualsAndNumber) {
  input({"A=1.5E-3"});
  next_item(0);
  EXPECT_EQ(scanner.item_type, kItemName);
  EXPECT_EQ(item(), "A");
  next_item(1);
  EXPECT_EQ(scanner.item_type, kItemEqual);
  // With 1 the call reads the item after "=" as a number; a result of 0 means a number was taken.
  EXPECT_EQ(read_numeric_value(1), 0);
  EXPECT_EQ(scanner.item_type, kItemReal);
  EXPECT_FLOAT_EQ(scanner.real_value, 0.0015f);
  EXPECT_EQ(scanner.integer_value, -3);   // the exponent
}

TEST_F(ScannerTest, OperatorsAndSingleCharacterItems) {
  // Blanks do not separate: "< =" would be one item, so single characters are placed where the
  // next one cannot combine with them.
  input({"<= =< >= => ** < * > / = + - # & ? ( ) : , ; ! \" $ @"});
  // The final "@" is the end marker, so it is not collected: 23 items give 23 types. "=<" and "=>"
  // give the same types as "<=" and ">=".
  const std::vector<int> expected = {
      kItemLessEqual, kItemLessEqual, kItemGreaterEqual, kItemGreaterEqual, kItemPower,
      kItemLess, kItemStar, kItemGreater, kItemSlash, kItemEqual, kItemPlus, kItemMinus,
      kItemHash, kItemAmpersand, kItemQuestion, kItemLeftParen, kItemRightParen, kItemColon,
      kItemComma, kItemSemicolon, kItemExclamation, kItemQuote, kItemDollar};
  EXPECT_EQ(item_types(), expected);
}

TEST_F(ScannerTest, BlanksAreInsignificantInsideItems) {
  // Blanks are dropped, so "1 2.5 E 1" reads as 12.5E1 = 125.
  input({"AB C1 = 1 2.5 E 1"});
  next_item(0);
  EXPECT_EQ(item(), "ABC1");
  next_item(1);
  EXPECT_EQ(read_numeric_value(1), 0);
  EXPECT_FLOAT_EQ(scanner.real_value, 125.0f);
}

// One row per numeric text: what read_numeric_value returns and what it leaves in the scanner.
struct NumberCase {
  const char* text;
  int result;        // of read_numeric_value
  int type;          // item type afterwards
  int integer;       // integer value (when an integer)
  float real;        // real value (when a number)
  int last_number;   // the diagnostic printed first (0 none)
};

class NumericItems : public ScannerTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumericItems, ValueTypeAndDiagnostic) {
  const NumberCase& c = GetParam();
  // The second record "@" ends the input after the number. The negative listing unit keeps the
  // listing empty unless a diagnostic is written.
  input({c.text, "@"}, -1);
  start_scanner(0);
  EXPECT_EQ(read_numeric_value(1), c.result);
  EXPECT_EQ(scanner.item_type, c.type);
  if (c.type == kItemInteger) {
    EXPECT_EQ(scanner.integer_value, c.integer);
  }
  if (c.result == 0) {
    EXPECT_FLOAT_EQ(scanner.real_value, c.real);
  }
  const auto lines = listing();
  if (c.last_number == 0) {
    EXPECT_TRUE(lines.empty());
  } else {
    ASSERT_GE(lines.size(), 3u);
    // The third listing line holds the message number in columns 10 to 12, right-aligned: 65 is
    // compared as " 65".
    EXPECT_EQ(lines[2].substr(9, 3), (c.last_number < 100 ? " " : "") + std::to_string(c.last_number));
  }
}

// Leading zeros do not count against the length of an integer. 2147483647 is taken but 2147483648
// gives 67. 1E39 is above the float range and gives 67, while 1E-50 becomes 0 without a
// diagnostic. "12345678901" reports 65 first and then returns 67.
INSTANTIATE_TEST_SUITE_P(
    Table, NumericItems,
    ::testing::Values(
        NumberCase{"00000000001234567890", 0, kItemInteger, 1234567890, 1234567890.0f, 0},
        NumberCase{"12345678901", 67, kItemNone, 0, 0, 65},
        NumberCase{"2147483647", 0, kItemInteger, 2147483647, 2147483647.0f, 0},
        NumberCase{"2147483648", 67, kItemNone, 0, 0, 67},
        NumberCase{"-42", 0, kItemInteger, -42, -42.0f, 0},
        NumberCase{"+ 7", 0, kItemInteger, 7, 7.0f, 0},
        NumberCase{".5", 0, kItemReal, 0, 0.5f, 0},
        NumberCase{"-.25", 0, kItemReal, 0, -0.25f, 0},
        NumberCase{".A", 67, kItemNone, 0, 0, 63},
        NumberCase{"3.", 0, kItemReal, 0, 3.0f, 0},
        NumberCase{"2.5E+2", 0, kItemReal, 0, 250.0f, 0},
        NumberCase{"4E-1", 0, kItemReal, 0, 0.4f, 0},
        NumberCase{"3.4E38", 0, kItemReal, 0, 3.4e38f, 0},
        NumberCase{"1E39", 67, kItemNone, 0, 0, 67},
        NumberCase{"-1E2000000000", 67, kItemNone, 0, 0, 67},
        NumberCase{"1E-50", 0, kItemReal, 0, 0.0f, 0},
        NumberCase{"0E99", 0, kItemReal, 0, 0.0f, 0},
        NumberCase{"1.5EX", 67, kItemName, 0, 0, 67},
        NumberCase{"1E2.5", 67, kItemNone, 0, 0, 67},
        NumberCase{"ABC", 67, kItemName, 0, 0, 67},
        NumberCase{"'1'", 67, kItemString, 0, 0, 67}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ScannerTest, QuotedStringsKeepBlanksAndLowerCase) {
  input({"'a b,c' x"}, -1);
  next_item(0);
  EXPECT_EQ(scanner.item_type, kItemString);
  EXPECT_EQ(item(), "a b,c");
  // The lower-case x gives no item type and counts as one error.
  next_item(1);   // lower case outside a quote
  EXPECT_EQ(scanner.item_type, kItemNone);
  EXPECT_EQ(scanner.diag_count(kCountErrors), 1);
  EXPECT_EQ(scanner.diag_count(kLastSeverity), kSeverityError);
}

TEST_F(ScannerTest, QuotedStringContinuesOnTheNextRecord) {
  // 78 blanks put the quote and A in columns 79 and 80, so the closing part of the string is on
  // the next record.
  input({std::string(78, ' ') + "'A", "B'"});
  next_item(0);
  EXPECT_EQ(scanner.item_type, kItemString);
  EXPECT_EQ(item(), "AB");
}

TEST_F(ScannerTest, NulCharacterIsTheEndMarker) {
  // The NUL in column 3 ends the input, so the B after it is never read.
  input({std::string("A ") + '\0' + " B"});
  next_item(0);
  next_item(1);
  EXPECT_EQ(scanner.item_type, kItemEnd);
  next_item(1);   // "@" stays current
  EXPECT_EQ(scanner.item_type, kItemEnd);
}

TEST_F(ScannerTest, EndOfFileMakesTheEndMarkerCurrentForGood) {
  input({"A"}, 1);
  next_item(0);
  next_item(1);
  EXPECT_EQ(scanner.item_type, kItemEnd);
  EXPECT_EQ(scanner.current_column, kInputEndedColumn);
  next_item(1);
  EXPECT_EQ(scanner.item_type, kItemEnd);
  // Reaching the end of the file records message 60 and counts it as a comment.
  EXPECT_EQ(scanner.diag_count(kLastMessage), 60);
  EXPECT_EQ(scanner.diag_count(kCountComments), 1);
  // A positive listing unit copies each record as it is read; the end comes with its marker.
  const std::vector<std::string> expected = {
      testing_support::echo("A"), testing_support::marker(80),
      testing_support::entry_line("COMMENT ", " 60", "  FROM SCANNER"),
      testing_support::detail_line("END OF FILE OR MORE THAN 10 EMPTY RECORDS HAVE BEEN FOUND")};
  EXPECT_EQ(listing(), expected);
}

TEST_F(ScannerTest, EndOfFileIsQuietOnceASupplementaryFileWasOpened) {
  input({"A"}, 1);
  // After a supplementary file was opened, message 60 is still recorded as the last message but is
  // neither counted nor listed.
  scanner.supplementary_opened = true;
  next_item(0);
  next_item(1);
  EXPECT_EQ(scanner.item_type, kItemEnd);
  EXPECT_EQ(scanner.diag_count(kCountComments), 0);
  EXPECT_EQ(scanner.diag_count(kLastMessage), 60);
  EXPECT_EQ(listing(), std::vector<std::string>{testing_support::echo("A")});
}

TEST_F(ScannerTest, InputUnitZeroOrBelowIsReadThroughReadRecord) {
  input({"B1 = 2"});
  // A negative input unit is read through read_record, and here gives the same item as the plain
  // unit.
  scanner.input_unit = -kInput;
  next_item(0);
  EXPECT_EQ(item(), "B1");
  scanner.input_unit = 0;   // nothing to read: the input ends at once
  next_item(0);
  EXPECT_EQ(scanner.item_type, kItemEnd);
}

TEST_F(ScannerTest, FirstColumnSkipsTheStartOfEveryRecord) {
  input({"XXXXA", "YYYYB"});
  // A first column of -5 drops columns 1 to 4 of every record: "XXXXA" and "YYYYB" leave A and B,
  // which join into one name.
  next_item(-5);
  EXPECT_EQ(item(), "AB");   // a name runs on into the next record, again from column 5
}

TEST_F(ScannerTest, MarkerNeverLeavesTheRecord) {
  // "%" in column 80; the next character is the first of the next record, which is echoed.
  input({std::string(79, ' ') + "%", "A"}, -1);
  next_item(0);
  const auto lines = listing();
  // The four lines are the echo of the record, the marker at column 1 of that record, and a
  // two-line diagnostic.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], testing_support::echo("A"));
  EXPECT_EQ(lines[1], testing_support::marker(1));
}

TEST_F(ScannerTest, NameListLookupTakesTheFirstEntryThatBeginsWithTheItem) {
  struct Case {
    const char* item;
    int index;
  };
  // Lookup works on entries 1 to last with a width of 6. An item that begins no entry, such as "X"
  // or "ALIMX", gives 0.
  const Case cases[] = {{"TIM", 12}, {"A", 8}, {"A0", 10}, {"NC", 13}, {"N", 9}, {"OPTION", 14},
                        {"CNTRL4", 4}, {"Q", 6}, {"X", 0}, {"ALIMX", 0}};
  const int last = static_cast<int>(kControlKeywordList.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    scanner.item_text = std::string_view(c.item);
    scanner.item_length = static_cast<int>(std::string_view(c.item).size());
    EXPECT_EQ(find_in_name_list(kControlKeywordList, 1, last, 6), c.index);
  }
  EXPECT_EQ(scanner.diag_count(kCountErrors), 0);
}

TEST_F(ScannerTest, NameLongerThanTheEntryIsCutWithDiagnostic70) {
  unit(kListing).open(dir.file("listing.txt"), FileStatus::Replace, FileAction::Write);
  scanner.listing_unit = kListing;
  scanner.item_text = std::string_view("CNTRL10");
  scanner.item_length = 7;
  // "CNTRL10" has 7 characters and is cut to "CNTRL1", which matches entry 1 and also writes error
  // 70.
  EXPECT_EQ(find_in_name_list(kControlKeywordList, 1, static_cast<int>(kControlKeywordList.size()), 6), 1);
  const auto lines = listing();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], testing_support::entry_line("  ERROR ", " 70", ""));
  EXPECT_EQ(lines[2], testing_support::detail_line("THE NAME WAS TRUNCATED TO  6 BYTES"));
}

TEST_F(ScannerTest, AddingNamesComparesTheFullWidth) {
  // Each entry takes a comma plus 4 characters. end is the next free position, starting at 1, and
  // the list can hold 20 characters.
  std::string list(20, '#');
  int end = 1;
  // Resetting the last message first lets each call report only its own diagnostic, with 0 meaning
  // none.
  auto add = [&](const char* name) {
    scanner.item_text = std::string_view(name);
    scanner.item_length = static_cast<int>(std::string_view(name).size());
    scanner.diag_count(kLastMessage) = 0;
    add_to_name_list(list, end, 20, 4);
    return scanner.diag_count(kLastMessage);
  };
  EXPECT_EQ(add("ABC"), 0);
  EXPECT_EQ(add("AB"), 0);         // "AB  " is not "ABC "
  EXPECT_EQ(list.substr(0, 10), ",ABC ,AB  ");
  EXPECT_EQ(end, 11);
  EXPECT_EQ(add("ABC"), 68);       // already in the list
  EXPECT_EQ(add("A,B"), 69);       // a quoted item may hold a comma
  // Unlike find_in_name_list, cutting a name when adding it writes no diagnostic.
  EXPECT_EQ(add("LONGNAME"), 0);   // cut to the width
  EXPECT_EQ(list.substr(10, 5), ",LONG");
  EXPECT_EQ(add("XY"), 0);         // fills the list exactly
  EXPECT_EQ(end, 21);
  EXPECT_EQ(add("Z"), 71);         // 21 + 4 > 20: full
  EXPECT_EQ(end, 21);
  // Messages 68, 69 and 71 each count as an error.
  EXPECT_EQ(scanner.diag_count(kCountErrors), 3);
}

}  // namespace
}  // namespace pelmar
