/*
 * Maps between relation letters and the sets of tied relations they name, checks whether a
 * component can serve as the determining one of a tie, and finds where a new tied component goes.
 * place_behind widens the letter's relations with run_relations before it walks the run after the
 * determining component.
 */
#include "components/component_ties.h"

#include "model/model_columns.h"

namespace pelmar {

namespace {

// The relations that decide how far the run of components tied to the determining one reaches.
TiedRelations run_relations(char letter) {
  TiedRelations r = tied_relations(letter);
  // A ratio-only tie also follows the widths when it measures the run, and a width-only tie also
  // follows the ratio, so the run ends where the other relation is no longer tied.
  if (letter == 'R') r.width = true;
  if (letter == 'S') r.ratio = true;
  return r;
}

}  // namespace

TiedRelations tied_relations(char letter) {
  switch (letter) {
    case 'H': return {true, false, false};
    case 'W': return {true, false, true};
    case 'X': return {false, true, true};
    case 'Y': return {true, true, true};
    case 'Z': return {true, true, false};
    case 'R': return {false, true, false};
    case 'S': return {false, false, true};
    // A blank or any other letter ties nothing.
    default: return {};
  }
}

// The inverse of tied_relations: for example, intensity and width without ratio give 'W'.
char relation_letter(bool intensity, bool ratio, bool width) {
  if (intensity) return ratio ? (width ? 'Y' : 'Z') : (width ? 'W' : 'H');
  if (ratio) return width ? 'X' : 'R';
  return width ? 'S' : ' ';
}

bool free_for_tie(int kind, int j, char letter) {
  const TiedRelations t = tied_relations(letter);
  const ComponentRelations& c = component_relations;
  return !((t.intensity && c.IntensityRef(j, kind) >= 1) || (t.ratio && c.RatioRef(j, kind) >= 1) ||
           (t.width && c.WidthRef(j, kind) >= 1));
}

// Example with an intensity tie, d = 2 and f = 6: components 3 and 4 have IntensityRef of 1 or
// more and component 5 has 0, so the result is 5. When component 3 were untied, the result would
// be 3.
int place_behind(int kind, int d, int f, char letter) {
  const TiedRelations r = run_relations(letter);
  const ComponentRelations& c = component_relations;
  auto tied_in_all = [&](int j) {
    return (!r.intensity || c.IntensityRef(j, kind) != 0) && (!r.ratio || c.RatioRef(j, kind) != 0) &&
           (!r.width || c.WidthRef(j, kind) != 0);
  };
  auto loose_in_one = [&](int j) {
    return (r.intensity && c.IntensityRef(j, kind) < 1) || (r.ratio && c.RatioRef(j, kind) < 1) ||
           (r.width && c.WidthRef(j, kind) < 1);
  };
  // tied_in_all accepts negative entries as well, while loose_in_one stops at any entry below 1,
  // so a determining component ends the run.
  if (d + 1 >= f || !tied_in_all(d + 1)) return d + 1;
  for (int j = d + 1; j < f; ++j)
    if (loose_in_one(j)) return j;
  return f;
}

}  // namespace pelmar
