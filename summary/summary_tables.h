// The summary tables of sextets, doublets and singlets: the launchers the main window's Summary
// commands and the start of a run call, and the table procedure (its opening build, the mode
// button, help).  A table is a modal dialog over the main window; everything it works on lives
// in summary_view and summary_table while it is open.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

// Each returns the dialog's end code: 1 after OK and Apply, 0 after Cancel.
int show_sextet_summary_editor(int spectrum);
int show_doublet_summary_editor(int spectrum);
int show_singlet_summary_editor(int spectrum);
int show_summary_editor(int kind, int spectrum);

// The dialog names the headless runner knows the tables by.
inline constexpr const char* kSextetSummaryName = "SextetsSummary";
inline constexpr const char* kDoubletSummaryName = "DoubletsSummary";
inline constexpr const char* kSingletSummaryName = "SingletsSummary";

// After the intensity-ratio column (or the doublets' line-ratio column) was shown or hidden: the
// heads, the buttons and the size of the table for the columns now shown.
void relayout_summary_table(platform::Dialog& d);

// The help text of a control of the open table ("" when none is shown).
const char* summary_help_text(int control);

}  // namespace pelmar
