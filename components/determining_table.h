// The determining-component tables: one row per component of a kind (sextets, doublets,
// singlets) with its values in the current spectrum, its number in front, boxed when that
// component may serve; a mouse press on a boxed number chooses it, Cancel (or Esc) chooses
// nothing.  The tables change no name and no value: the asking dialog renames the parameters.
// One launcher and one procedure serve every kind; each kind builds its rows and headings
// (determining_sextet_table.cpp, determining_doublet_table.cpp, determining_singlet_table.cpp).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/component_state.h"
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
  bool operator==(const TableLayout&) const = default;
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

// Control ids: the number box of row r is 899 + r; the highlight band of the asking row 808.
inline constexpr int kTableNumberBase = 899;
inline constexpr int kTableBand = 808;

// Colours of the cells (0x00BBGGRR).
inline constexpr platform::Colour kLightCyan = 0xFFFF7F;
inline constexpr platform::Colour kLightYellow = 0x7FFFFF;
inline constexpr platform::Colour kWhite = 0xFFFFFF;
inline constexpr platform::Colour kRed = 0x0000FF;
inline constexpr platform::Colour kBlack = 0x000000;
inline constexpr platform::Colour kGreyText = 0x7F7F7F;
inline constexpr platform::Colour kMenuColour = 0xF0F0F0;

// One value cell of a row.
struct TableCell {
  bool present = false;       // a cell is made
  bool editable = false;      // the quantity concerns the relation letter: white or cyan
  bool free = false;          // red text for a free parameter, black for a fixed one
  bool determining = false;   // light cyan: the row already determines the cell's quantity
  bool plain = false;         // nothing to show: a borderless read-only cell
  std::string text;
};

struct TableRow {
  std::vector<TableCell> cells;   // columns 1..columns (index 0 unused)
  bool offered = false;           // the number is boxed: the component may be chosen
};

// One table as a kind builds it.
struct TableSpec {
  std::string name;                    // the template's name
  std::string caption;
  int kind = 0;                        // the kind the table sets as current_kind
  int columns = 0;                     // value columns of the kind
  int cell_base = 0;                   // the cell of row r, column c: cell_base + (r-1)·columns + c
  std::vector<std::string> headings;   // columns 1..columns (index 0 unused); "" = hidden
  std::vector<TableRow> rows;          // rows 1..n (index 0 unused)
  int highlighted_row = 0;             // the asking component's row, 0 none
  int extra_rows = 3;                  // the template is n + extra_rows rows high
  bool narrow_headings = false;        // headings 10 characters wide, else a cell wide
  double instruction_rows = 3.25;      // height of the instruction in rows
};

// The template of the table (the layout, shown columns and highlight go to
// determining_choice_record).
platform::DialogTemplate determining_table_template(const TableSpec& spec);

// The procedure: the colours at opening; a press on a boxed number ends the table with 1 and the
// row in determining_choice_record; Cancel runs `on_cancel` (the kind's rebuild of its
// determiners) and ends it with 0, posting Modify (126) in component mode.  `build` builds the
// spec again at opening.
platform::DialogProc determining_table_proc(std::function<TableSpec()> build,
                                            std::function<void()> on_cancel);

// The relation letters that concern a row's intensity, line ratio and width cells.
inline bool intensity_letter(char l) { return l == 'H' || l == 'W' || l == 'Y' || l == 'Z'; }
inline bool ratio_letter(char l) { return l == 'R' || l == 'X' || l == 'Y' || l == 'Z'; }
inline bool width_letter(char l) { return l == 'S' || l == 'W' || l == 'X' || l == 'Y'; }
// A parameter's error entry marks it free (a NaN counts as free).
inline bool is_free(float error) { return !(error == 0.0f); }

// The relation entries of component j (a number within the kind) of a kind: 0 independent, -1
// determining, n > 0 tied to component n; 0 for a j outside the tables (beyond the last
// component, for instance).
struct KindRelations {
  int kind = 0;
  int in(int j) const;   // IntensityRef
  int ra(int j) const;   // RatioRef
  int wr(int j) const;   // WidthRef
};
// One of the three relations, for the helpers that take any of them.
using KindRelation = int (KindRelations::*)(int) const;
inline constexpr KindRelation kIntensityRef = &KindRelations::in;
inline constexpr KindRelation kRatioRef = &KindRelations::ra;
inline constexpr KindRelation kWidthRef = &KindRelations::wr;

// The value written as the tables write it (F12.6, or decimals given).
std::string table_value_text(float v, int decimals = 6);

// What a kind's table needs of the model while its rows are built.
struct TableContext : KindRelations {
  int k = 1;
  char letter = ' ';
  int asking = 0;        // the asking component's global number
  bool adding = false;   // the table is asked by an Add dialog
  int offset = 0;        // the global number of component 0 of the kind
  int count = 0;         // components of the kind
  int q = 0;             // global number of the first distribution component, 0 none
  int position_decimals = 6;

  // The global number of the component of row r.  While a component is added, the asking
  // component is the new one's place: the components from there on were renumbered already to
  // make room for it, so row r shows the component behind its old number.
  int global(int r) const {
    const int c = offset + r;
    return adding && asking <= c ? c + 1 : c;
  }
  int number(int r) const { return global(r) - offset; }   // in the parameter names
  // The slot of parameter `code` (with a mode among `modes`) of the component that row r is tied
  // to by `relation`; 0 when row r is not tied by it.
  int determining_slot(KindRelation relation, int r, std::string_view code, std::string_view modes) const;
  // The asking component's row, highlighted while it is edited; 0 none.
  int highlighted_row() const {
    return !adding && asking > offset && asking <= offset + count ? asking - offset : 0;
  }
};

// A row being built from a context: its cells (columns 1..columns) and the writing of the values
// of the spectrum shown.
class RowBuilder {
 public:
  RowBuilder(const TableContext& x, int columns) : x_(x) { row.cells.resize(static_cast<std::size_t>(columns) + 1); }
  TableRow row;
  float v(int slot) const;   // the slot's value in the spectrum shown, 0 for no slot
  // A cell made with its text, editable when the quantity concerns the relation letter.
  void set(int column, const std::string& text, bool editable);
  static std::string text(double value) { return table_value_text(static_cast<float>(value)); }
  std::string position(double value) const {
    return table_value_text(static_cast<float>(value), x_.position_decimals);
  }
  // The row's component made the current one, and its slots found by `find_params`; its global
  // number.
  int enter(int r, void (*find_params)(int)) const;
  // The two width columns from `column` on.  A row with its own first width shows it and carries
  // it down to the rows without one, which show `carried`; a row without its own second width
  // shows the kind's common second width (the parameter `common_code` with a mode among
  // `common_modes`), else its first.
  void widths(int column, int own, int own2, std::string_view common_code, std::string_view common_modes,
              std::string& carried);
  // A cell the row has nothing for: borderless and read-only.
  void plain(int column);
  // The free flags of the editable cells in the spectrum shown, and the light cyan of those whose
  // quantity row r already determines: a cell's relation (IntensityRef, RatioRef, WidthRef) is
  // -1 there; a cell with no relation is never light cyan.
  struct Mark {
    int column = 0;
    int slot = 0;
    KindRelation relation = nullptr;
  };
  void mark(int r, std::initializer_list<Mark> cells);
  // The finished row r, boxed when offered_row allows it (the columns of its cells given).
  TableRow offer(int r, int intensity_column, int ratio_column, int width_column);

 private:
  const TableContext& x_;
};

// A doublet or sextet table with its rows 1..x.count, each built by `build` (the carried width
// goes from row to row): `columns` wide, one column less with no distribution component, with
// the highlight and layout these two tables share; the caller sets the headings.
TableSpec line_table_spec(const TableContext& x, std::string name, std::string caption, int columns, int cell_base,
                          TableRow (*build)(const TableContext& x, int r, std::string& carried_width));

// The context of a kind's table for spectrum k: `first_distribution` is the number within the
// kind of the first component with a distribution (0 none).
TableContext table_context(int kind, int k, char letter, int asking, int first_distribution);

// Row r may be chosen: not the asking component, the cells of the letter's relations editable
// (columns given), and the rules below on the side of the distribution components the asking
// one stands; while a component is added the row must also have a second width exactly when the
// new one has (doublet_individual_widths, sextet_individual_widths).
bool offered_row(const TableContext& x, const TableRow& row, int r, int intensity_column,
                 int ratio_column, int width_column);

// The offer rules of a row r (a number within the kind) that the doublet and sextet tables
// share.  While a component is edited: the letter's condition on the row's relations and the
// runs of components tied to it up to g (the last of the group).  While one is added in front of
// the distribution components: the letter's condition on the last component p before them.
bool editing_rule(int kind, char letter, int r, int g);
bool adding_rule(int kind, char letter, int p);


// The asking component of a kind's table as it opens: the doublet and sextet tables take the
// current component (the new one's place while one is added); the singlet table takes the edited
// singlet, and while a singlet is added (no edited one) the place behind the last singlet, since
// the Add singlet dialog renumbers nothing before the choice.
int asking_component(int kind);

// The table of a kind (kKindSextet, kKindDoublet, kKindSinglet) for spectrum k and a relation
// letter: its template (the layout, shown columns and highlight go to determining_choice_record)
// and its procedure.  The asking component's row is never offered; the doublet and sextet tables
// make it the edited component.
platform::DialogTemplate determining_kind_template(int kind, int k, char letter);
platform::DialogProc determining_kind_proc(int kind, int k, char letter);

// Runs a kind's table: 1 with the chosen component's number within the kind in
// determining_choice_record, 0 when it was cancelled.  Cancel puts back the kind's determiners
// (below) and in component mode gives the main window the focus and posts Modify (126).
int choose_determining_component(int kind, int k, char letter);

// The choosers the component dialogs hand on, one per kind.
inline int choose_determining_sextet(int k, char letter) { return choose_determining_component(kKindSextet, k, letter); }
inline int choose_determining_doublet(int k, char letter) { return choose_determining_component(kKindDoublet, k, letter); }
inline int choose_determining_singlet(int k, char letter) { return choose_determining_component(kKindSinglet, k, letter); }

// The head of the sextets' splitting column (here and in the sextets summary): on a channel scale
// the column holds the magnetic splitting in channels, not an induction.
const char* sextet_splitting_heading();

// The rows and headings of each kind's table for a context (the current component walks through
// the rows; the caller restores it).
TableSpec sextet_table_spec(const TableContext& x);
TableSpec doublet_table_spec(const TableContext& x);
TableSpec singlet_table_spec(const TableContext& x);

// Cells of row r, column c: base + (r-1)·columns + c (apart from every number box for any row
// count).  The sextet table has 10 columns with a distribution sextet, else 9; the doublet table
// 9 with a distribution doublet, else 8.
inline constexpr int kSextetTableCellBase = 3000;
inline constexpr int kSextetTableColumns = 10;
inline constexpr int kDoubletTableCellBase = 2000;
inline constexpr int kDoubletTableColumns = 9;
inline constexpr int kTableCellBase = 809;   // the singlet table's
inline constexpr int kSingletTableColumns = 4;

// What a cancelled doublet or singlet table leaves: the kind's determining intensity and width
// slots and the first entries of its determiner lists rebuilt from the parameter names with the
// determining mode letters (T and O for doublets, O for singlets).  A cancelled sextet table puts
// back the sextets' relation tables and determiner lists as they were when it opened.
void rebuild_doublet_determiners();
void rebuild_singlet_determiners();

}  // namespace pelmar
