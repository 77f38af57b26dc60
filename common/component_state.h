// The component being shown or edited and the marks of the components per spectrum: the
// current component decides the curves, handles and commands of the main window, the marked
// components make up the partial model.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

#include "common/capacities.h"

namespace pelmar {

// Kinds of components, as `current_kind` holds them; the kind numbers also index the relation
// tables and the per-kind counts.
inline constexpr int kKindNone = -1;   // none, or the background
inline constexpr int kKindSextet = 1;
inline constexpr int kKindDoublet = 2;
inline constexpr int kKindSinglet = 3;

// Components are numbered globally: sextets first, then doublets, then singlets; 0 is the
// background.
struct CurrentComponent {
  int current_component = 0;
  int current_kind = 0;   // 1 sextet, 2 doublet, 3 singlet, 0 none, −1 the background
};

// Selection values per component (0..99) and spectrum (1..16): 0 neither current nor marked,
// 1 current, −1 current and marked, −2 marked.
inline constexpr int kSelectionRows = 99;
inline constexpr int kSelectedCurrent = 1;
inline constexpr int kSelectedCurrentMarked = -1;
inline constexpr int kSelectedMarked = -2;

struct ComponentSelection {
  std::array<int, static_cast<std::size_t>(kSelectionRows + 1) * kMaxSpectra> values{};
  int& operator()(int c, int k) {
    assert(c >= 0 && c <= kSelectionRows && k >= 1 && k <= kMaxSpectra);
    return values[static_cast<std::size_t>(c) * kMaxSpectra + static_cast<std::size_t>(k - 1)];
  }
};

extern CurrentComponent current_component_state;
extern ComponentSelection component_selection;

}  // namespace pelmar
