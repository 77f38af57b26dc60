// The table in which the user picks the determining singlet of a new tie: one row per singlet
// with its values in the current spectrum, its number in front, boxed when that singlet may
// serve; a mouse press on a boxed number chooses it.  The table changes no name and no value;
// the asking dialog renames the parameters.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace pelmar {

// The layout cells of the determining tables (shared with the summary tables), in pixels.
struct TableLayout {
  int cell_width = 0;
  int cell_height = 0;
  int column_pitch = 0;
  int row_pitch = 0;
  int table_left = 0;
  int table_top = 0;
};

// What the determining tables leave for their caller.
struct DeterminingChoice {
  char choice_letter = ' ';     // the relation letter of the last table
  int determining_choice = 0;   // the chosen row: a number within the kind
  int shown_columns = 0;
  int highlight_top = 0;        // top of the highlighted row's band, 0 none
  TableLayout layout;
};

extern DeterminingChoice determining_choice_record;

// The layout from the average character width and the line height of the window's font.
TableLayout table_layout(int char_width, int line_height);

// Control ids of the singlet table.
inline constexpr int kTableCellBase = 809;     // cell of row r, column c: 809 + (r-1)·4 + c
inline constexpr int kTableNumberBase = 899;   // number box of row r: 899 + r
inline constexpr int kTableBand = 808;         // the highlight band of the asking row
inline constexpr int kSingletTableColumns = 4;

// Colours of the cells (0x00BBGGRR).
inline constexpr platform::Colour kLightCyan = 0xFFFF7F;
inline constexpr platform::Colour kLightYellow = 0x7FFFFF;
inline constexpr platform::Colour kWhite = 0xFFFFFF;
inline constexpr platform::Colour kRed = 0x0000FF;
inline constexpr platform::Colour kBlack = 0x000000;
inline constexpr platform::Colour kGreyText = 0x7F7F7F;
inline constexpr platform::Colour kMenuColour = 0xF0F0F0;

// The template and procedure of the singlet table for spectrum k and a relation letter (H
// intensity, S width, W or Y intensity and width).  The row of edited_component is never offered.
platform::DialogTemplate determining_singlet_table_template(int k, char letter);
platform::DialogProc determining_singlet_table_proc(int k, char letter);

// Runs the table: 1 with the chosen singlet's number in determining_choice_record, 0 when it was
// cancelled.  Cancel in component mode gives the main window the focus and posts Modify (126).
int choose_determining_singlet(int k, char letter);

// Rebuilds the singlets' determining slots and the first entries of their determiner lists from
// the parameter names (what a cancelled table leaves).
void rebuild_singlet_determiners();

}  // namespace pelmar
