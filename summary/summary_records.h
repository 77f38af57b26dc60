// What an open summary table works on: the working copy of one spectrum's component parameters,
// the table's layout and per-row values, the controls it made (kept by their ids, which stand
// for the windows of the cells; an id is never used twice in one opening), and the host that
// owns the applied flags of the three kinds.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/parameter_table.h"
#include "components/determining_table.h"
#include "model/model_columns.h"

namespace pelmar {

inline constexpr int kSummaryRows = 99;      // components of one kind
inline constexpr int kSummaryColumns = 12;   // room of the cell tables

// One spectrum's component parameters as the table shows and edits them.
struct SummaryView {
  int current_spectrum = 1;
  int param_count = 0;   // the table's own count until OK or Apply writes the copy back
  Array1<float, kMaxSlots> view_value;
  Array1<float, kMaxSlots> view_error;
  Array1<float, kMaxSlots> view_lower;
  Array1<float, kMaxSlots> view_upper;
  Array1<ParameterName, kMaxSlots> view_name;
};

// A value with its error estimate and bounds.
struct RowValue {
  float value = 0.0f, error = 0.0f, lower = 0.0f, upper = 0.0f;
  bool operator==(const RowValue&) const = default;
};

// The units of the sextet table's hyperfine induction and distribution width, switched by clicks
// on their column heads (on a velocity scale).  They are the table's own: a task starts with the
// induction in tesla and the distribution width in mm/s, whatever units the sextet dialogs show.
struct SummaryUnits {
  bool tesla_field_display = true;
  bool tesla_distribution_display = false;
};

enum class CellStyle { kEditable, kReadOnly, kLabel };

// The table that is open (one at a time).
struct SummaryTable {
  int kind = 0;                 // 1 sextets, 2 doublets, 3 singlets
  int rows = 0;                 // components of the kind
  int column_count = 0;
  int shown_column_count = 0;
  TableLayout layout;           // cell size, pitches, left and top margin (pixels)
  int char_width = 7;
  int line_height = 16;
  int client_width = 0;
  int value_decimals = 6;       // positions, shifts, splittings: 6 in mm/s, 4 in channels
  bool view_only = false;       // reopened at the start of the run an Apply caused
  bool edit_mode = false;       // editing mode; links mode when false
  bool choice_pending = false;
  bool link_column_intensity = false, link_column_quadrupole = false, link_column_ratio = false,
       link_column_width1 = false, link_column_width2 = false, link_column_line2 = false,
       link_column_doublet_ratio = false;
  bool doublet_ratio_present = false;
  bool ratio_column_shown = false;   // the kind has an intensity-determining component
  int block_first = 1, block_last = 0;
  int tied_row_count = 0;
  int link_class = 0;
  int selected_row = 0, selected_column = 0, choice_row_y = 0;
  int selected_intensity_determiner = 0, selected_width_determiner = 0,
      selected_ratio_determiner = 0;
  int opening_component = 0;
  int first_editable_ratio_row = 0;   // doublets: the first row with its own line ratio
  Array1<int, kSummaryRows + 1> row_component;
  Array1<int, kSummaryRows + 1> new_component_number;
  Array1<int, kSummaryRows + 2> separator_y;   // band boundaries, ended by 0
  Array1<float, kSummaryRows + 1> row_intensity;
  Array1<float, kSummaryRows + 1> row_intensity2;
  Array1<RowValue, kSummaryRows + 1> row_ratio2;
  Array1<RowValue, kSummaryRows + 1> row_ratio3;
  Array1<RowValue, kSummaryRows + 1> row_width;
  Array1<RowValue, kSummaryRows + 1> row_width2;
  // Controls: heads by column, number boxes by display position (negated: boxed for a choice),
  // cells by (column, row) (negated: read-only, 0: none).
  Array1<int, kSummaryColumns> head;
  Array1<int, kSummaryRows> number_box;
  Array2<int, kSummaryColumns, kSummaryRows> cell;
  Array2<int, kSummaryColumns, kSummaryRows> cell_free;
  Array2<CellStyle, kSummaryColumns, kSummaryRows> cell_style;
  Array2<int, kSummaryColumns, kSummaryRows> cell_state_snapshot;
  std::vector<int> bands;       // the band controls behind the rows
  int next_control_id = 0;
  // The text each editable cell was made with, by control id: a cell that still shows it was not
  // typed into, and its parameter keeps the value it had (the cell shows it rounded).
  std::map<int, std::string> made_text;
  // State at opening that Cancel returns to.
  ComponentRelations relations_at_open;
  DeterminingList lists_at_open;
  bool operator==(const SummaryTable&) const = default;
};

extern SummaryView summary_view;
extern SummaryTable summary_table;
extern SummaryUnits summary_units;

// One width from two: the mean, the errors combined, the outer bounds when both sides are set.
RowValue merged(const RowValue& a, const RowValue& b);

// The working copy's value, error and bounds of a slot; nothing for slot 0 (no parameter).
RowValue quad_of(int slot);

// The main window's side of the tables: the applied flag of each kind (set by Apply, read and
// cleared by the Summary commands and the start of a run).
struct SummaryHost {
  std::function<bool&(int kind)> applied;
};
SummaryHost& summary_host();
void reset_summary_host();   // flags of its own, all false
bool& applied_flag(int kind);

// Control ids of the table: the buttons keep the system's ids; heads, number boxes, cells and
// bands get new ids from kFirstMadeControl on at every opening.
inline constexpr int kSummaryStatus = 794;   // the line that tells the mode and how to leave it
inline constexpr int kSummaryApply = 795;
inline constexpr int kSummaryWidths = 796;
inline constexpr int kSummaryRatios = 797;
inline constexpr int kSummaryMode = 798;
inline constexpr int kFirstMadeControl = 1000;

// The component section of the parameter list: after the background coefficients, before the
// source and width-correction parameters.
int component_first_slot();
int component_last_slot();

// Kind helpers: the global number of component i of the table's kind, and the relations.
int summary_global(int kind, int i);
int intensity_ref(int i);
int ratio_ref(int i);
int width_ref(int i);

}  // namespace pelmar
