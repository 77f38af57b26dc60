// The series parameter-link dialog: for one parameter slot of the component being edited, one row
// per spectrum of the series (its title and its value of the parameter).  Mouse presses on the
// value fields form, change and dissolve a group around a determining spectrum; "Mean value for
// all spectra" ties every spectrum to the current one with the mean of their values.  It edits
// only the slot's column of the working links (series_link_work) and hands back a common value;
// the edit dialog that opened it applies both when it is itself confirmed.
#pragma once

#include <string_view>

#include "components/series_links.h"
#include "platform/dialog.h"

namespace pelmar {

// Control ids: the title of spectrum k is 899 + k, its value field 809 + k.
inline constexpr int kLinkTitleBase = 899;
inline constexpr int kLinkValueBase = 809;
inline constexpr int kLinkMeanButton = 799;

// The template for a series of n spectra, laid out from the window font's metrics.
platform::DialogTemplate series_link_template(int n);

// The procedure for the parameter slot edited from spectrum `current`; `common` is read at
// opening and written at OK (unset at Cancel).  Help requests go to `owner_help` (the edit
// dialog's texts).  The fields show `scale` times the stored values (a quadrupole splitting
// stored as its half is shown whole); the common value is kept as stored.
platform::DialogProc series_link_dialog_proc(int current, int slot, SeriesCommonValue* common,
                                             std::string_view (*owner_help)(int id), float scale = 1.0f);

// Runs the dialog modally: 1 after OK (the slot's links of spectra 1..spectrum_count in
// series_link_work.link_work, the group's determining spectrum in
// series_link_work.determining_spectrum, the common value in `common`), 0 after Cancel (the
// working links untouched, `common` unset).  The caller sets determining_spectrum before.
int series_link_dialog(int current, int slot, SeriesCommonValue& common,
                       std::string_view (*owner_help)(int id), float scale = 1.0f);

}  // namespace pelmar
