// Links mode of the summary tables: a press on a value cell, a column head or a component-number
// box.  A press on a cell of a relation column ties the component to a determining component,
// unties it or releases a determining component with the components tied to it; when several
// components could determine, the user is asked ("Determining") to press the boxed number of one
// of them.  Tied components are shown directly behind their determining component, and that
// display order is the numbering that applying the table gives.  Nothing of the model changes
// before OK or Apply.  The sextet heads of the splitting and the distribution width switch
// between mm/s and tesla in either mode.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

// The relations a column of a table edits.
enum class Relation { kIntensity, kRatio, kWidth };

// A mouse press on control `id` of the open table.
void summary_link_press(platform::Dialog& d, int id);

// Helpers the switches and the structure columns share with the relation columns.
int& relation_entry(Relation x, int row);
// row_component := the inverse of new_component_number.
void recompute_row_component();
// The kind's determining list of the relation := its rows with entry -1 (global numbers), 0 after.
void rebuild_determining_list(Relation x);
// The columns locked or armed after a change in the column group of `column`: the others are
// armed, or, when that group's cells differ from those at opening, locked with the switches.
void lock_after(platform::Dialog& d, int column);
// saved_current_component: the new number of the component current at opening.
void follow_opening_component();
// The grid rebuilt, with the heads, buttons and size for the columns now shown.
void rebuild_table(platform::Dialog& d);

}  // namespace pelmar
