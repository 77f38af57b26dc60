// The subspectrum of every component of a fitted spectrum on a flat background, and the data
// positions of the component's drag handles.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

#include "common/capacities.h"
#include "fit/line_request.h"

namespace pelmar {

// Every global component: 99 sextets, 99 doublets and 99 singlets.
inline constexpr int kMaxComponentCurves = 3 * kMaxComponentsOfKind;

// (point 1..2048, spectrum 1..16, component 0..297); entry 0, the sum of the selected
// components, belongs to the window.  Stored component after component, so a curve lies together.
struct ComponentCurves {
  std::array<float, static_cast<std::size_t>(kMaxComponentCurves + 1) * kMaxSpectra * kMaxPoints> values{};
  float& operator()(int j, int k, int c) {
    assert(j >= 1 && j <= kMaxPoints && k >= 1 && k <= kMaxSpectra && c >= 0 && c <= kMaxComponentCurves);
    return values[(static_cast<std::size_t>(c) * kMaxSpectra + static_cast<std::size_t>(k - 1)) * kMaxPoints +
                  static_cast<std::size_t>(j - 1)];
  }
};

extern ComponentCurves component_curves;

// The mean of the background factor B1 over the points of the spectrum of the last results table.
extern float mean_background_level;

// Handle factors of a sextet: outer lines (1, 6) and middle lines (2, 5) by the isotope.
inline constexpr float kSextetOuterFactorFe57 = 1.35667f;
inline constexpr float kSextetMiddleFactorFe57 = 0.78556f;
inline constexpr float kSextetOuterFactorSn119 = 0.82594f;
inline constexpr float kSextetMiddleFactorSn119 = 0.60865f;

// The subspectrum of component c of spectrum k: the intensity parameters of every component are
// set to 0 in spectrum k's values except those of c, which take their values from `saved`; then
// the model's line part F is evaluated at every point and the curve is
// mean_background_level·(1 − F).  The intensities stay as set (the caller restores them).  A
// component beyond the relation tables keeps all intensities at 0.
void compute_component_curve(int k, int c, const ParameterValues& saved);

// The line part F of the model of the components whose entry of `selected` (index: global
// number) is true, at every point of spectrum k (f[j − 1] for point j): their intensities from
// `saved`, every other component's intensities set to 0 in spectrum k's values (they stay so: the
// caller restores them).
void selected_line_part(int k, const std::vector<bool>& selected, const ParameterValues& saved,
                        std::vector<double>& f);

// The line part F of the model of component c alone at every point of spectrum k (f[j − 1] for
// point j), its intensities from `saved` and every other component's intensities set to 0 in
// spectrum k's values (they stay so: the caller restores them).
void component_line_part(int k, int c, const ParameterValues& saved, std::vector<double>& f);

// The data positions of the handles of component c (global number) of spectrum k, by its kind:
// 5 for a sextet, 3 for a doublet, 1 for a singlet; returns their number.
int component_handle_values(int k, int c, std::array<float, 5>& positions);

}  // namespace pelmar
