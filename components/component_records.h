// The records the component dialogs, the determining-component tables, the mouse placement and
// the summary tables share: which component is current, the values an Add dialog hands to the
// mouse, the dialogs' choices, the working copy of the series links, the placement state, and the
// slots of the determining parameters of the current component.
#pragma once

#include "common/capacities.h"
#include "common/component_state.h"
#include "common/fixed_array.h"
#include "graphs/handle_positions.h"

namespace pelmar {

// Beside the current component (current_component_state): the copy restored after a cancelled
// choice or a refusal, and the component whose edit dialog is open.
struct ComponentEditing {
  int saved_current_component = 0;   // restored after a cancelled choice or a refusal
  int edited_component = 0;          // the component whose edit dialog is open, 0 when none
};

// The values a component dialog accepted.  A field left to the mouse holds kEmptyValue; a cell
// counts as empty when it is below kEmptyValueLimit.
inline constexpr float kEmptyValueLimit = -99998.0f;
inline bool is_empty_value(float v) { return v < kEmptyValueLimit; }

// The line width the component dialogs offer on a new task, by isotope and scale (mm/s on the
// velocity scale, channels on the channel scale).
float default_line_width_for(bool fe57, bool velocity_scale);

// The slots of component c (a global number) of a kind (kKindSextet, kKindDoublet, kKindSinglet)
// found into component_slots; for any other kind (none, the background) nothing is looked up.
void find_component_params(int kind, int c);

// The width in spectrum k a kind's first component starts from: the own width of the first
// component of the first other kind with components (sextets, doublets, singlets in this order);
// the default line width when that one has no own width or no other kind has components.
float first_component_width(int kind, int k);

struct ComponentDialogValues {
  float dialog_intensity = 0.0f;
  float dialog_second_intensity = 0.0f;   // second-line intensity or line ratio
  float dialog_position = 0.0f;
  float dialog_second_position = 0.0f;    // position of line 2, or the full splitting
  float default_line_width = 0.1954f;     // also the width cell of the singlet dialogs
  float dialog_second_width = 0.0f;
  float dialog_quadrupole_shift = 0.0f;
  float dialog_field_distribution_width = 0.0f;
  float dialog_qs_distribution_width = 0.0f;
  float dialog_shift_coefficient = 0.0f;
  float dialog_splitting_coefficient = 0.0f;
  float bound_lower = 0.0f;               // the pair exchanged with the bounds dialog
  float bound_upper = 0.0f;
};

// The choices of the Add dialogs that the mouse placement depends on.
struct AddDialogChoices {
  bool singlet_ratio_intensity = false;   // intensity given as a ratio to a determining singlet
  bool singlet_own_width = true;          // the new singlet has its own width parameter
  bool doublet_own_intensity = true;
  bool doublet_individual_intensities = false;
  bool doublet_relative_second = false;
  bool doublet_own_widths = true;
  bool doublet_own_positions = false;
  bool doublet_qs_distribution = false;
  bool sextet_own_intensity = true;
  bool sextet_own_widths = true;
  bool sextet_field_distribution = false;
};

// Flags between the dialogs, the tables and the main window.
struct ComponentFlags {
  bool width_link_mode = false;   // every component of the current kind has component 1's widths
  bool ratio_link_mode = false;   // ... or its line ratio
  bool table_for_add = false;     // the determining table is asked by an Add dialog
  bool doublet_individual_widths = false;   // the asking doublet has a width per line
  bool sextet_individual_widths = false;    // the asking sextet has a width for lines 2 to 5
  // The sextet dialogs show the splitting, and the distribution width, in tesla (velocity scale
  // only): the user's choice, kept from one dialog to the next; Settings clears both.
  bool splitting_in_tesla = false;
  bool dist_width_in_tesla = false;
  bool summary_choice_pending = false;
};

// The working copy of the series links that the edit dialogs change before OK commits it.
// Encoding, as in the parameter table: 0 own value, -1 determining spectrum of a group, n > 0
// follows spectrum n.  Indexed (slot 1..205, spectrum 1..16).
struct SeriesLinkWork {
  Array2<int, kMaxSlots, kMaxSpectra> link_work;
  int determining_spectrum = 0;   // of the parameter being linked, 0 when none
};

// Parameter slots (0 = none) of the determining component's parameters of the current
// component, and of the intensity found by the last placement click, per kind.
struct DeterminingSlots {
  int singlet_determining_intensity_slot = 0;
  int singlet_determining_width_slot = 0;
  int doublet_determining_intensity_slot = 0;
  int doublet_determining_intensity2_slot = 0;
  int doublet_determining_ratio_slot = 0;
  int doublet_determining_width_slot = 0;
  int doublet_determining_width2_slot = 0;
  int doublet_distribution_width_slot = 0;
  int sextet_determining_intensity_slot = 0;
  int sextet_determining_ratio2_slot = 0;
  int sextet_determining_ratio3_slot = 0;
  int sextet_determining_width_slot = 0;
  int sextet_determining_width2_slot = 0;
  Array1<int, 3> determining_intensity_slot;   // (kind): found by the placement click
};

extern ComponentEditing current_component_record;
extern ComponentDialogValues component_dialog_values;
extern AddDialogChoices add_dialog_choices;
extern ComponentFlags component_flags;
extern SeriesLinkWork series_link_work;
extern DeterminingSlots determining_slots;

// All of the records above back to their start.
void reset_component_records();

}  // namespace pelmar
