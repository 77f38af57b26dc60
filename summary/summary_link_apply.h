// Turning the links edited in a summary table into parameter names when the table is applied in
// links mode: the relation column that differs from the table as it was opened is rewritten in
// every member's column of the parameter table (the names are one list for the whole series):
// names renumbered to the display order, intensities converted between absolute values and
// ratios to their determining component, parameters that are to go blanked and dropped, new ratio,
// width and quadrupole-shift parameters appended behind the component parameters.
#pragma once

namespace pelmar {

// The relation column whose links differ from those at opening (the sextet, doublet or singlet
// column number of its pass), 0 when none does.
int changed_link_column();

// Rewrites the parameter table for the changed column.  False when the new parameters would not
// fit into the table: the message "Cannot be set! Too many parameters!" is shown and the
// parameter table is as it was.
bool apply_summary_links();

}  // namespace pelmar
