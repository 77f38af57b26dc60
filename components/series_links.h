// The series links of one parameter between the working copy the edit dialogs change
// (series_link_work.link_work) and the parameter table, where OK commits them.
#pragma once

namespace pelmar {

// The value every member of a group takes when the edit dialog is confirmed (the mean chosen in
// the series-link dialog).  `set` tells a chosen mean from none, so that a mean of 0 or below
// (negative shifts are common) is applied too.
struct SeriesCommonValue {
  bool set = false;
  float value = 0.0f;
};

// link_work of the slot := its series_link, for spectra 1..spectrum_count.
void load_link_work(int slot);

// The first spectrum of the series whose saved link of the slot is -1 (the determining spectrum
// of its group), 0 when none.
int saved_determining_spectrum(int slot);

// Commits the working links of the slot: series_link := link_work for every spectrum of the
// series.  Then, with a common value set, every spectrum with a link (followers and the
// determining one) takes that value; otherwise a spectrum that follows spectrum n takes the value
// and error entry of spectrum n.  A slot outside 1..param_count is skipped.
void commit_series_links(int slot, SeriesCommonValue common);

}  // namespace pelmar
