// Edits of the list of parameter slots that the component dialogs and tables share.
//
// The names are one list for every spectrum of the series, so each edit here moves a slot's
// whole content: the name and, for every spectrum, the value, the error entry, the bounds, the
// series link and the working copy of the link (series_link_work).  Edits that touch only the
// current spectrum's column would leave the other spectra's values under wrong names.
//
// The slots are ordered: background coefficients 1..NBG, component parameters NBG+1..L, then the
// trailing global parameters (SCORR, then SRCS, SRCWG, SRCWL).  New component parameters go
// behind L and the trailing ones move up; the slots of SCORR and of the source parameters in
// model_description follow every edit.
#pragma once

#include "common/parameter_table.h"

namespace pelmar {

// What one slot holds for one spectrum.
struct SlotValues {
  float value = 0.0f;
  float error = 1.0f;   // 0 fixed, above 0 free
  float lower = 0.0f;   // 0: no bound on that side
  float upper = 0.0f;
};

// Opens `count` slots behind the last component parameter L: the trailing global parameters
// move up by `count`, param_count grows by `count`, the new slots L+1..L+count have blank names,
// zero values, error entries and bounds, and no links.  Returns L+1, or 0 (nothing changed) when
// param_count + count would exceed kMaxSlots or count is not positive.
int open_component_slots(int count);

// Opens `count` empty slots at `at` (1..param_count+1): the slots from `at` on move up by
// `count`, param_count grows by `count`, the new slots have blank names, zero values, error
// entries and bounds, and no links.  False (nothing changed) when the table would overflow.
bool open_slots_at(int at, int count);

// Removes the slots at..at+count−1, the later slots moving down; param_count shrinks by count.
void remove_slots(int at, int count);

// Slot `slot` := the name and, in every spectrum, `values` with no series link.  A new
// component's parameter takes the current spectrum's values in every spectrum of the series.
void write_new_parameter(int slot, const ParameterName& name, const SlotValues& values);

// Opens one slot behind the last component parameter L (as open_component_slots) holding the
// name `name` and, in every spectrum, the value, error entry and bounds of slot `source`, with no
// series link.  Returns the new slot, or 0 (nothing changed) when the table is full.
int open_copy_of_slot(int source, const ParameterName& name);

// Moves the content of slot `from` to slot `to` (1..param_count); the slots in between move one
// place towards `from`.
void move_slot(int from, int to);

// The name of the slot becomes eight blanks; compact_slots then drops it.
void blank_slot(int slot);

// Drops every slot of 1..param_count whose name is blank, the slots behind moving down;
// param_count becomes the number of slots left.  Returns the number dropped.
int compact_slots();

// Renumbering within a kind (letter S, D or L) among the component parameters: every name whose
// number m is at least `first` gets m + delta.
void renumber_components(char kind, int first, int delta);
// Components a and b of a kind exchange their numbers.
void swap_component_numbers(char kind, int a, int b);

// The relation tables of a kind (IntensityRef, RatioRef, WidthRef) after a component was
// inserted as number p of a kind that had n components: entries p..n move to p+1..n+1, a
// reference to a component at or behind p follows it (m -> m+1), and entry p becomes 0.
void insert_relation_entries(int kind, int p, int n);

// Columns 1-2 (sextets), 3-4 (doublets) or 5-6 (singlets) of the model code := count as two
// digits with a leading zero.
void write_component_count(int kind, int count);

// The slots of SCORR and of SRCS, SRCWG, SRCWL in model_description, found again by name.
void refresh_trailing_slots();

}  // namespace pelmar
