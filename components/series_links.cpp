/*
 * Moves one slot's series links between parameter_table.series_link and the working copy in
 * series_link_work. load_link_work fills the copy; commit_series_links writes it back and then
 * spreads the common value or the leaders' values. Each function ignores slots outside
 * 1..fit_control.params().
 */
#include "components/series_links.h"

#include <algorithm>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "components/component_records.h"

namespace pelmar {

namespace {

bool valid_slot(int slot) { return slot >= 1 && slot <= fit_control.params(); }

}  // namespace

void load_link_work(int slot) {
  if (!valid_slot(slot)) return;
  for (int k = 1; k <= fit_control.series(); ++k)
    series_link_work.link_work(slot, k) = parameter_table.series_link(slot, k);
}

int saved_determining_spectrum(int slot) {
  if (!valid_slot(slot)) return 0;
  for (int k = 1; k <= fit_control.series(); ++k)
    if (parameter_table.series_link(slot, k) == -1) return k;
  return 0;
}

void commit_series_links(int slot, SeriesCommonValue common) {
  if (!valid_slot(slot)) return;
  ParameterTable& t = parameter_table;
  const int n = fit_control.series();
  for (int k = 1; k <= n; ++k) t.series_link(slot, k) = series_link_work.link_work(slot, k);
  // The links are written first, so this loop reads the committed ones; a follower copies both
  // value and error from its leader, and a self-link is skipped.
  for (int k = 1; k <= n; ++k) {
    const int link = t.series_link(slot, k);
    if (common.set) {
      if (link != 0) t.values(slot, k) = common.value;
    } else if (link > 0 && link <= n && link != k) {
      t.values(slot, k) = t.values(slot, link);
      t.errors(slot, k) = t.errors(slot, link);
    }
  }
}

}  // namespace pelmar
