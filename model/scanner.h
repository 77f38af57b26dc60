// The free-form scanner of the model language: reads records of 80 columns, skips blanks and
// delivers items (names, numbers, quoted strings, operators, the end marker "@"); its diagnostics
// go into the listing.  Also the comma-separated name lists used for keyword lookup.
#pragma once

#include <span>
#include <string_view>

#include "common/text_field.h"
#include "model/diagnostics.h"
#include "model/text_routines.h"

namespace pelmar {

// Item types (the character class of the item's first character, with the composite operators).
enum ItemType {
  kItemNone = 0,           // no valid item
  kItemName = 1,
  kItemInteger = 2,
  kItemReal = 3,
  kItemPower = 4,          // **
  kItemStar = 5,
  kItemSlash = 6,
  kItemPlus = 7,
  kItemMinus = 8,
  kItemLess = 9,
  kItemEqual = 10,
  kItemGreater = 11,
  kItemLessEqual = 12,     // <= or =<
  kItemHash = 13,
  kItemGreaterEqual = 14,  // >= or =>
  kItemAmpersand = 15,
  kItemQuestion = 16,
  kItemLeftParen = 17,
  kItemRightParen = 18,
  kItemString = 19,        // quoted, without its apostrophes
  kItemEnd = 20,           // @
  kItemColon = 21,
  kItemComma = 22,
  kItemSemicolon = 23,
  kItemExclamation = 24,
  kItemQuote = 25,         // "
  kItemDollar = 26,
};

// Character class of a code (0 for every code outside 33..96 and for % [ \ ] ^ _ `).
int character_class(int code);

inline constexpr int kNewRecordColumn = 81;   // the next character needs a new record
inline constexpr int kInputEndedColumn = 82;  // the input has ended
inline constexpr int kMaxItemLength = 80;

struct ScannerState {
  int first_column = 1;
  int current_column = kNewRecordColumn;
  int input_unit = 0;              // <= 0: the unit of that magnitude is read through read_record
  BlankText<kRecordLength> record;
  bool in_quote = false;
  int listing_unit = 0;            // > 0 copy every record; < 0 only with an error; 0 nothing
  DiagnosticCounters diag_count;
  int item_length = 0;
  BlankText<kMaxItemLength> item_text;
  int integer_value = 0;
  float real_value = 0.0f;
  int item_type = kItemNone;
  int current_code = 0;            // the character after the current item
  char current_char = ' ';
  int echo_unit = 0;               // where read_record copies its records; 0 none
  // Set once the model compiler has opened a supplementary specification file in this run:
  // from then on the end of a file is no longer reported with a comment in the listing.
  bool supplementary_opened = false;
  bool item_overflow = false;      // the current item has already refused a character
};

extern ScannerState scanner;

// Detail texts of the scanner's and the name lists' diagnostics.
inline constexpr std::string_view kDetailEndOfInput =
    "END OF FILE OR MORE THAN 10 EMPTY RECORDS HAVE BEEN FOUND";
inline constexpr std::string_view kDetailItemTooLong = "AN ITEM HAS MORE THAN 80 CHARACTERS";
inline constexpr std::string_view kDetailInadmissible = "INADMISSIBLE CHARACTER";
inline constexpr std::string_view kDetailNonDigitAfterPoint =
    "A NON-DIGIT CHARACTER AFTER DECIMAL POINT";
inline constexpr std::string_view kDetailEmptyString = "EMPTY STRING";
inline constexpr std::string_view kDetailIntegerTooLong = "INTEGER CONSTANT HAS MORE THAN 10 DIGITS";
inline constexpr std::string_view kDetailRealTooLong = "MORE THAN 76 DIGITS BEFORE DECIMAL POINT";
inline constexpr std::string_view kDetailNumericExpected = "NUMERIC VALUE WAS EXPECTED";
inline constexpr std::string_view kDetailNameInList = "THE NAME IS ALREADY IN THE LIST";
inline constexpr std::string_view kDetailNameHasComma = "THE NAME CONTAINS COMMA";
inline constexpr std::string_view kDetailNameTruncated = "THE NAME WAS TRUNCATED TO XX BYTES";
inline constexpr std::string_view kDetailListFull = "THE NAME LIST IS FULL";

// Clears the item and the last-message cell; first column := max(|p|, 1).  p <= 0 also clears the
// current character and the quote flag and reads the first character of a new record.
void start_scanner(int p);

// Makes the next significant character current (blanks are skipped outside quotes).
void next_char();

// Adds the current character to the item; an 81st character is refused (diagnostic 61).
void append_item_char();

// start_scanner(p), then reads one item from the current character.
void next_item(int p);

// Reads an optionally signed number with an optional exponent.  Result 0, or 67 when no number
// was found (the diagnostic has been issued).
int read_numeric_value(int p);

// Echoes the record (negative listing unit), writes the marker line, then print_diagnostic.
void scanner_error(int number, std::string_view detail, int detail_length);
inline void scanner_error(int number, std::string_view detail) {
  scanner_error(number, detail, static_cast<int>(detail.size()));
}

// Name lists: entries of width w, each preceded by a comma; entry k starts at 2 + (k-1)(w+1).
inline constexpr std::string_view kControlKeywordList =
    ",CNTRL1,CNTRL2,CNTRL3,CNTRL4,DLIM  ,QLIM  ,RLIM  ,ALIM  ,NQLIM ,A0    ,NRLIM ,TIMLIM,NC    ,"
    "OPTION  ";
inline constexpr int kControlKeywordWidth = 6;
inline constexpr std::string_view kBoundKeywordList = ",FROM,TO  ";
inline constexpr int kBoundKeywordWidth = 4;

// The index of the first entry of list(p1 .. p2) that begins with the current item (at most its
// first w characters; a longer item gives diagnostic 70), or 0.
int find_in_name_list(std::string_view list, int p1, int p2, int w);

// Adds the current item, blank-padded to w, at the end e of the list (e updated); refuses a full
// list (71), an item with a comma (69) and an entry already present (68).
void add_to_name_list(std::span<char> list, int& e, int capacity, int w);

}  // namespace pelmar
