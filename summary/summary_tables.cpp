/*
 * Opens a summary table for one kind and one spectrum. show_summary_editor fills the working copy
 * from the parameter table and keeps the relations and determiner lists for Cancel. It sizes the
 * window from the platform's metrics and runs the dialog. On init the procedure builds, in order,
 * the buttons, heads, number boxes with row cells, and bands, then colours the table. Button
 * presses go to the OK/Apply, Cancel, mode and switch handlers; mouse presses go to link handling,
 * and edits reach the live update only in editing mode. relayout_summary_table rebuilds heads and
 * buttons and resizes when the number of shown columns changes.
 */
#include "summary/summary_tables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"
#include "summary/summary_bands.h"
#include "summary/summary_columns.h"
#include "summary/summary_grid.h"
#include "summary/summary_layout.h"
#include "summary/summary_links.h"
#include "summary/summary_switches.h"
#include "summary/summary_records.h"
#include "summary/summary_values.h"

namespace pelmar {

namespace {

using platform::ControlKind;
using platform::Dialog;

SummaryTable& t() { return summary_table; }

const char* caption_prefix(int kind) {
  return kind == kKindSextet ? "Sextets summary: " : kind == kKindDoublet ? "Doublets summary: " : "Singlets summary: ";
}

// 'I' reads the intensity list and 'W' the width list; any other letter reads the kind's ratio
// list, which singlets lack (0).
int first_list_entry(int kind, char relation) {
  const DeterminingList& l = determining_list;
  if (relation == 'I') return l.intensity_determining_list(1, kind);
  if (relation == 'W') return l.width_determining_list(1, kind);
  if (kind == kKindSextet) return l.sextet_ratio_determining_list(1);
  if (kind == kKindDoublet) return l.doublet_ratio_determining_list(1);
  return 0;
}

// Called here with 'W' or 'R'; any other letter also reads the ratio lists.
int second_list_entry(int kind, char relation) {
  const DeterminingList& l = determining_list;
  if (relation == 'W') return l.width_determining_list(2, kind);
  if (kind == kKindSextet) return l.sextet_ratio_determining_list(2);
  if (kind == kKindDoublet) return l.doublet_ratio_determining_list(2);
  return 0;
}

// The distribution component of the kind by its number within the kind, 0 when none.
int distribution_row(int kind) {
  if (kind == kKindSextet) return distribution_fields.distribution_sextet;
  if (kind == kKindDoublet && distribution_fields.distribution_doublet > 0)
    return distribution_fields.distribution_doublet - component_counts.sextets();
  return 0;
}

// Component 1 determines every other row of the block in the relation.
bool common_relation(int (*ref)(int)) {
  // E.g. a block of rows 1..3 with references -1, 1, 1 is common; a block of one row never is.
  if (t().block_last <= 1 || ref(1) >= 0) return false;
  for (int i = 2; i <= t().block_last; ++i)
    if (ref(i) != 1) return false;
  return true;
}

// The switch of a relation may be used: two components or more, and the kind's determiner list
// empty or just its first component.
bool switch_usable(char relation) {
  // The first entry may be the kind's component 1 by its global number, but then it must be the
  // only entry.
  const int first = first_list_entry(t().kind, relation);
  return t().rows > 1 &&
         (first == 0 || (first == summary_global(t().kind, 1) && second_list_entry(t().kind, relation) == 0));
}

void enable_switches(Dialog& d) {
  d.enable_item(kSummaryWidths, switch_usable('W'));
  if (t().kind == kKindSextet) d.enable_item(kSummaryRatios, switch_usable('R'));
}

void make_button(Dialog& d, int id, const char* text, int x, int y) {
  const TableLayout& l = t().layout;
  // Every button has the size of one cell.
  d.add_control({id, ControlKind::PushButton, text, x, y, l.cell_width, l.cell_height, 0});
}

// The status line beside the mode button: which mode the table is in and how to reach the other,
// in the free columns of the button row (a shorter text where the full one has no room).
std::string status_text(int room_chars) {
  const SummaryTable& s = t();
  // A view-only table shows no status text.
  if (s.view_only) return {};
  const std::string full = s.edit_mode ? "Press Links to change links." : "Press Edit to type values.";
  // E.g. with room for 20 characters, the 26-character full text does not fit and the 17-character
  // brief one does; with less than 17 the line is empty.
  if (static_cast<int>(full.size()) <= room_chars) return full;
  const std::string brief = s.edit_mode ? "Links: change links" : "Edit: type values";
  return static_cast<int>(brief.size()) <= room_chars ? brief : std::string();
}

// Set by make_status; switch_mode reuses it to refit the text without measuring again.
int status_room = 0;   // characters the status line holds

void make_status(Dialog& d, int y) {
  const SummaryTable& s = t();
  const TableLayout& l = s.layout;
  int free_columns = s.shown_column_count - 2;   // between the mode button and the widths button
  if (s.kind == kKindSextet) free_columns = s.shown_column_count - 5 - (distribution_fields.distribution_sextet > 0 ? 1 : 0);
  const int left = l.table_left + l.column_pitch;
  // The free columns' pitches less the gap after the last cell: 4 columns at pitch 80 with cells
  // 70 wide give 310 px, which holds 44 characters of width 7.
  const int width = std::max(free_columns * l.column_pitch - (l.column_pitch - l.cell_width), 0);
  // A zero character width gives no room, not a division by zero.
  status_room = s.char_width > 0 ? width / s.char_width : 0;
  d.add_control({kSummaryStatus, ControlKind::Static, status_text(status_room), left, y, width, l.cell_height,
                 platform::kStyleNoFocus});
}

void make_buttons(Dialog& d) {
  const SummaryTable& s = t();
  const TableLayout& l = s.layout;
  const int n = s.rows;
  // E.g. with a line height of 16, the base is 54 px for sextets and 51 px for the others.
  const int yb = static_cast<int>((s.kind == kKindSextet ? 3.4 : 3.2) * s.line_height);
  const int last_x = (s.shown_column_count - 1) * l.column_pitch + l.table_left;
  // OK, Apply and Cancel sit on the row below the last table row; the mode button and status line
  // sit on row n.
  make_button(d, platform::kIdOk, "OK", l.table_left, yb + (n + 1) * l.row_pitch);
  make_button(d, platform::kIdCancel, "Cancel", last_x, yb + (n + 1) * l.row_pitch);
  make_button(d, kSummaryApply, "Apply", (s.shown_column_count - 1) * l.column_pitch / 2 + l.table_left,
              yb + (n + 1) * l.row_pitch);
  make_button(d, kSummaryMode, s.edit_mode ? "Links" : "Edit", l.table_left, yb + n * l.row_pitch);
  make_status(d, yb + n * l.row_pitch);
  const char* widths = component_flags.width_link_mode ? "Individ. w." : "Common w.";
  if (s.kind == kKindSextet) {
    // The sextet's widths and ratios buttons sit higher, under the columns counted from the right
    // (one fewer with a distribution component), with ratios two columns left of widths.
    const int under = s.shown_column_count - 2 - (distribution_fields.distribution_sextet > 0 ? 1 : 0);
    const int y = static_cast<int>(2.9 * s.line_height) + n * l.row_pitch;
    make_button(d, kSummaryWidths, widths, under * l.column_pitch + l.table_left, y);
    make_button(d, kSummaryRatios, component_flags.ratio_link_mode ? "Individ. r." : "Common r.",
                (under - 2) * l.column_pitch + l.table_left, y);
  } else {
    make_button(d, kSummaryWidths, widths, last_x, yb + n * l.row_pitch);
  }
}

void make_heads(Dialog& d) {
  SummaryTable& s = t();
  for (int j = 1; j <= s.column_count; ++j) {
    s.head(j) = 0;
    // A column that is not shown keeps head 0 and gets no control.
    const int shown = table_shown_column(j);
    if (shown == 0) continue;
    s.head(j) = make_table_control(d, ControlKind::Static, column_head(s.kind, j),
                                   head_rect(s.layout, s.char_width, s.line_height, shown),
                                   platform::kStyleCentre | platform::kStyleNoFocus);
  }
}

// The buttons again at their places for the shown columns, each keeping its text and state.
void replace_buttons(Dialog& d) {
  struct Kept {
    int id;
    std::string text;
    bool enabled;
  };
  std::vector<Kept> kept;
  // Removed first, because make_buttons makes it again with the room of the new width.
  if (d.find(kSummaryStatus) != nullptr) d.remove_control(kSummaryStatus);   // made again for the new width
  for (int id : {static_cast<int>(platform::kIdOk), static_cast<int>(platform::kIdCancel), kSummaryApply, kSummaryMode,
                 kSummaryWidths, kSummaryRatios}) {
    const platform::ControlState* c = d.find(id);
    if (c == nullptr) continue;
    kept.push_back({id, c->text, c->enabled});
    d.remove_control(id);
  }
  make_buttons(d);
  for (const Kept& k : kept) {
    // Text and enabled state are restored over what make_buttons set; a button it did not make is
    // skipped.
    if (d.find(k.id) == nullptr) continue;
    d.set_item_text(k.id, k.text);
    d.enable_item(k.id, k.enabled);
  }
}

void set_caption(Dialog& d) {
  d.set_caption(std::string(caption_prefix(t().kind)) + (t().edit_mode ? "editing" : "links"));
}

void initialise(Dialog& d) {
  SummaryTable& s = t();
  const int kind = s.kind;
  current_component_state.current_kind = kind;
  s.edit_mode = false;
  s.choice_pending = false;
  component_flags.width_link_mode = false;
  component_flags.ratio_link_mode = false;
  const int dist = distribution_row(kind);
  s.block_first = 1;
  // The first block stops before the distribution component; singlets always take every row.
  s.block_last = kind != kKindSinglet && dist > 1 ? dist - 1 : s.rows;
  // A kind that was applied opens view-only, with every link column off.
  s.view_only = applied_flag(kind);
  const bool links = !s.view_only;
  s.link_column_intensity = s.link_column_width1 = links;
  s.link_column_quadrupole = s.link_column_ratio = s.link_column_width2 = kind == kKindSextet && links;
  s.link_column_line2 = s.link_column_doublet_ratio = kind == kKindDoublet && links;
  if (kind == kKindDoublet) s.link_column_width2 = links;
  if (links) {
    // The modes follow the relations as they are: common only when component 1 determines every
    // other row of the block.
    component_flags.width_link_mode = common_relation(width_ref);
    if (kind != kKindSinglet) component_flags.ratio_link_mode = common_relation(ratio_ref);
    s.opening_component = current_component_state.current_component;
  }
  s.tied_row_count = 0;
  // Display positions start out as the component numbers themselves.
  for (int i = 1; i <= kSummaryRows; ++i) {
    s.new_component_number(i) = i;
    s.row_component(i) = i;
  }
  s.separator_y.fill(0);
  s.selected_row = s.choice_row_y = s.link_class = 0;
  s.selected_column = 0;
  s.cell.fill(0);
  s.number_box.fill(0);
  s.head.fill(0);
  s.bands.clear();
  // Made control ids start again at every opening.
  s.next_control_id = 0;
  set_caption(d);
  // Kept here and put back after the grid is built, so the table opens with the current component
  // as it was.
  current_component_record.saved_current_component = current_component_state.current_component;
  // Positions, shifts and splittings get 6 decimals on a calibrated velocity scale, 4 in channels.
  s.value_decimals = state_flags.velocity_calibrated ? 6 : 4;

  make_buttons(d);
  enable_switches(d);
  // Disabled after enable_switches, so a view-only table keeps the switches off.
  if (s.view_only)
    for (int id : {kSummaryApply, kSummaryMode, kSummaryWidths, kSummaryRatios}) d.enable_item(id, false);
  make_heads(d);
  for (int i = 1; i <= s.rows; ++i) {
    make_number_box(d, i);
    open_row_cells(d, i);
  }
  open_band_boundaries();
  make_bands(d);
  colour_table(d);
  current_component_state.current_component = current_component_record.saved_current_component;
}

// The mode button: editing and links mode.  Back in links mode the switches follow the tests of
// the opening again.
void switch_mode(Dialog& d) {
  SummaryTable& s = t();
  s.edit_mode = !s.edit_mode;
  set_caption(d);
  d.set_item_text(kSummaryMode, s.edit_mode ? "Links" : "Edit");
  d.set_item_text(kSummaryStatus, status_text(status_room));
  if (s.edit_mode) {
    d.enable_item(kSummaryWidths, false);
    if (s.kind == kKindSextet) d.enable_item(kSummaryRatios, false);
  } else {
    // Back in links mode the switches are enabled by the same tests as at opening.
    enable_switches(d);
  }
  remake_cells_for_mode(d);
}

platform::DialogProc table_procedure() {
  platform::DialogProc p;
  p.on_init = [](Dialog& d) { initialise(d); };
  p.on_command = [](Dialog& d, int id, int notify) {
    if (notify == platform::kBnClicked) {
      if (id == platform::kIdOk || id == kSummaryApply) {
        // OK and Apply share one handler; the flag tells Apply, which keeps the dialog open.
        summary_ok_or_apply(d, id == kSummaryApply);
        return;
      }
      if (id == platform::kIdCancel) {
        summary_cancel(d);
        return;
      }
      if (id == kSummaryMode) {
        switch_mode(d);
        return;
      }
      if (id == kSummaryWidths) {
        summary_width_switch(d);
        return;
      }
      if (id == kSummaryRatios) {
        summary_ratio_switch(d);
        return;
      }
    }
    if (notify == platform::kMousePress) {
      summary_link_press(d, id);
      return;
    }
    // Typing reaches the live update only in editing mode.
    if (notify == platform::kEnChange && t().edit_mode) summary_live_update(d, id);
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) {
    const char* text = summary_help_text(id);
    // An empty text means no popup, which is what made controls other than the sextet heads get.
    if (text[0] != '\0') show_help_popup(text, screen);
  };
  return p;
}

}  // namespace

void relayout_summary_table(Dialog& d) {
  SummaryTable& s = t();
  // E.g. a doublet table with a distribution (9 columns), no intensity determiner and no
  // line-ratio parameter shows 7.
  const int shown = s.column_count - (s.ratio_column_shown ? 0 : 1) -
                    (s.kind == kKindDoublet && !s.doublet_ratio_present ? 1 : 0);
  // Nothing is made again while the count stays the same.
  if (shown == s.shown_column_count) return;
  s.shown_column_count = shown;
  for (int j = 1; j <= s.column_count; ++j)
    if (s.head(j) != 0) d.remove_control(s.head(j));
  make_heads(d);
  replace_buttons(d);
  const SummaryGeometry g = summary_geometry(s.char_width, s.line_height, shown, s.rows);
  s.client_width = g.window_width;
  // The window is resized after the heads and buttons are placed for the new count, then bands and
  // colours follow.
  d.resize(g.window_width, g.window_height);
  make_bands(d);
  colour_table(d);
}

const char* summary_help_text(int id) {
  switch (id) {
    case kSummaryApply:
      return "It makes the same changes as the \u201cOK\u201d button; however, the dialogue is not closed. "
             "The dialogue is closed after the subsequent pushing of the \u201cOK\u201d button, realizing the "
             "final changes. Again, after pushing the \u201cCancel\u201d button the proposed changes are "
             "discarded when closing the dialogue.";
    case kSummaryMode:
      return "Switches between the mode for editing of accessible items and the mode where links between "
             "components can be changed. The actual state is visible on the dialogue bar. The button shows "
             "the mode you can switch to.";
    case kSummaryWidths:
      return "Switches between width/widths being common for all components and width/widths being set "
             "individually for every of components.";
    case kSummaryRatios:
      if (t().kind == kKindSextet)
        return "Switches between ratios being common for all components and ratios being set individually "
               "for every of components.";
      break;
    case platform::kIdOk: return "Closes this dialogue window saving the realized changes.";
    case platform::kIdCancel: return "Closes this dialogue window without saving the realized changes.";
    default: break;
  }
  // The heads of the sextet table: columns 5 and 10 switch units; the others have no subject.  The
  // heads of the other tables, the cells and the number boxes show nothing.
  if (t().kind == kKindSextet) {
    for (int j = 1; j <= t().column_count; ++j) {
      if (t().head(j) == 0 || t().head(j) != id) continue;
      // The sextet's heads 5 and 10 are the ones whose presses switch units.
      if (j == 5 || j == 10) return "Switches between values expressed in mm/s units and Tesla units.";
      return "No help subject is associated with this item.";
    }
  }
  // Ids from kFirstMadeControl up are cells, number boxes or bands, which get no help.
  if (id >= kFirstMadeControl) return "";
  return "No help subject is associated with this item.";
}

int show_summary_editor(int kind, int k) {
  SummaryTable& s = t();
  s.kind = kind;
  // At most kSummaryRows components of the kind are shown.
  s.rows = std::min(component_counts.component_counts(kind), kSummaryRows);
  const bool distribution = kind == kKindSextet ? distribution_fields.distribution_sextet > 0
                                      : kind == kKindDoublet && distribution_fields.distribution_doublet > 0;
  // Sextets have 9 columns, doublets 8 and singlets 4; a distribution component adds one for
  // sextets and doublets.
  s.column_count = kind == kKindSextet ? (distribution ? 10 : 9) : kind == kKindDoublet ? (distribution ? 9 : 8) : 4;
  s.ratio_column_shown = first_list_entry(kind, 'I') != 0;
  // The working copy of spectrum k's component parameters.
  summary_view.current_spectrum = k;
  s.doublet_ratio_present = false;
  const int last = fit_control.params();
  // Only slots after the background coefficients are copied; param_count ends the copy at the
  // fit's parameter count.
  for (int i = std::max(background_model.background_param_count, 0) + 1; i <= last; ++i) {
    summary_view.view_value(i) = parameter_table.values(i, k);
    summary_view.view_error(i) = parameter_table.errors(i, k);
    summary_view.view_lower(i) = parameter_table.lower(i, k);
    summary_view.view_upper(i) = parameter_table.upper(i, k);
    summary_view.view_name(i) = parameter_table.names(i);
    // Any parameter of that quantity means the doublet line-ratio column is shown.
    if (quantity_code(parameter_table.names(i)) == "HP2D") s.doublet_ratio_present = true;
  }
  summary_view.param_count = last;
  s.shown_column_count = s.column_count - (s.ratio_column_shown ? 0 : 1) -
                         (kind == kKindDoublet && !s.doublet_ratio_present ? 1 : 0);
  // The typed-text record is emptied, and relations and lists are kept so that Cancel can go back
  // to them.
  s.made_text.clear();
  s.relations_at_open = component_relations;
  s.lists_at_open = determining_list;

  const platform::WindowMetrics m = platform::hooks().window_metrics();
  s.char_width = m.char_width;
  s.line_height = m.line_height;
  const SummaryGeometry g = summary_geometry(m.char_width, m.line_height, s.shown_column_count, s.rows);
  s.layout = g.cells;
  s.client_width = g.window_width;
  platform::DialogTemplate tpl;
  tpl.name = kind == kKindSextet ? kSextetSummaryName : kind == kKindDoublet ? kDoubletSummaryName : kSingletSummaryName;
  tpl.pixel_units = true;
  tpl.cx = g.window_width;
  tpl.cy = g.window_height;
  // Returns what run_dialog returns for this table.
  return platform::run_dialog(tpl, table_procedure());
}

// Kinds 1, 2 and 3 are sextets, doublets and singlets.
int show_sextet_summary_editor(int k) { return show_summary_editor(1, k); }
int show_doublet_summary_editor(int k) { return show_summary_editor(2, k); }
int show_singlet_summary_editor(int k) { return show_summary_editor(3, k); }

}  // namespace pelmar
