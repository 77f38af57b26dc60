// Small text routines of the model language, shared by the compiler, the results and the report
// code: substrings of blank-padded fields, numbers to and from fields, output lines, and opening
// and reading the units the scanner works on.  Positions are 1-based.
#pragma once

#include <span>
#include <string_view>

namespace pelmar {

inline constexpr int kRecordLength = 80;

// target(tp .. tp+n-1) := source(sp .. sp+n-1); n <= 0 copies nothing.  Columns outside either
// text are not copied.
void copy_substring(int n, std::span<char> target, int tp, std::string_view source, int sp);

// The length of text(p .. p+n-1) without its trailing blanks (columns past the text are blanks).
int trimmed_length(int n, std::string_view text, int p);

// n := the length of the longest equal leading part of text1(p1 ..) and text2(p2 ..), at most n.
void equal_prefix_length(int& n, std::string_view text1, int p1, std::string_view text2, int p2);

// The position of text2(p2 .. p2+l2-1) inside text1(p1 .. p1+l1-1), counted from p1 (1 = at p1);
// 0 when absent.
int substring_index(int l1, std::string_view text1, int p1, int l2, std::string_view text2, int p2);

// text(p .. p+width-1) read as an integer / real field (no implied decimals).  Result 0 or the
// conversion status; a value outside the target's range is refused with kReadOverflow.
int decode_integer(std::string_view text, int p, int width, int& value);
int decode_real(std::string_view text, int p, int width, float& value);

// Writes the value right-justified into text(p .. p+width-1).  Width 0: exactly as wide as the
// digits.  A field too narrow is widened to the digits (width updated) and the scanner's
// last-message cell is set to 1.
void insert_integer(std::span<char> text, int p, int& width, int value);

// Writes the value with d decimals (d >= 0) or in general form with |d| significant digits (d < 0).
// width > 0: right-justified, widened to the number when it is wider (width updated, last-message
// cell := 2).  width < 0: right-justified in |width| columns; a wider number is placed
// left-justified without its trailing blanks when that fits, else the field is all '*'.
// width 0: exactly as wide as the number (width updated).
void format_real_field(std::span<char> text, int p, int& width, int decimals, float value);

// Appends text(p .. p+n-1) to an output line at `column`.  When it does not fit, the part of the
// line begun so far is written, the text follows in full lines of line_width and its rest starts
// a new line (blank after it).  unit_no > 0: the line is then written and column returns to 1;
// unit_no <= 0: the line is kept, and written to unit |unit_no| only when a later append overflows.
void append_to_line(int unit_no, int& column, int line_width, std::span<char> line, int n,
                    std::string_view text, int p);

// Opens the named file on a unit: mode ' ' or NUL read and write, 'R'/'r' reading, 'W'/'w'
// writing (the file is replaced).  Nothing for a negative unit (status 0).  Result 0, or -1
// when nothing could be opened (also for another mode letter or a unit outside the table).
int open_unit(std::string_view file_name, int unit_no, char mode);

// Reads the next record of unit |unit_no| as 80 columns (cut or blank-padded).  Result 0, or -1
// at the end of the file (also for unit 0 and for a unit that is not open).  A record read is
// also written to the scanner's echo unit, when that is set, preceded by one blank.
int read_record(int unit_no, std::span<char, kRecordLength> record);

}  // namespace pelmar
