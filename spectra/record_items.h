// Items of the free-form data records of the text spectrum files: numbers separated by blanks,
// tabs or commas, taken one after another and converted with range checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmar {

// Longest record of a data or header text that the readers look at; longer records are cut.
inline constexpr std::size_t kDataRecordLength = 512;

// The next item from pos on (separators skipped); false when the record holds no more items.
bool next_item(std::string_view record, std::size_t& pos, std::string_view& item);

// An item that reads as a whole integer (optional sign and digits).
bool item_integer(std::string_view item, std::int64_t& value);

// An item that reads as a real that a 4-byte real can hold (no infinity, no NaN).
bool item_real(std::string_view item, float& value);

// The item without the tags that close it ("140</data>" gives "140").
std::string_view without_trailing_tags(std::string_view item);

// The value as a 4-byte real; false when it is no finite number within its range.
bool real_to_float(double value, float& result);

// The first item of the record as an integer.
bool first_integer(std::string_view record, std::int64_t& value);

// The comment of a WIS or WS5 header record (in lower case): the text between "<comment>" and
// "</comment>", when it has at least two characters.
bool wis_header_comment(std::string_view record, std::string& comment);

// The record as a lower-case copy (ASCII letters only).
std::string lower_case(std::string_view text);
std::string upper_case(std::string_view text);

// The file name without its folder and extension.
std::string bare_file_name(std::string_view path);

}  // namespace pelmar
