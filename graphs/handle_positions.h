// The drag handles of the main spectrum graph: per component (0 the background, then every
// sextet, doublet and singlet by its global number), handle and spectrum the device position and
// the signed pixel length from the local background, and the marker count and size of the
// component being placed.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

#include "common/capacities.h"

namespace pelmar {

// Every global component: 99 sextets, 99 doublets and 99 singlets.
inline constexpr int kMaxHandleComponents = 3 * kMaxComponentsOfKind;
inline constexpr int kHandlesPerComponent = 5;

// Handles of a sextet, a doublet and a singlet.
inline constexpr int kDragHandlesPerKind[3] = {5, 3, 1};

struct HandlePositions {
  using Table = std::array<int, static_cast<std::size_t>(kMaxHandleComponents + 1) * kHandlesPerComponent *
                                    kMaxSpectra>;
  Table x{};
  Table y{};
  Table length{};
  int mean_background_row = 0;   // pixel row of the mean background level

  // Component 0..297, handle 1..5, spectrum 1..16.
  static std::size_t index(int c, int h, int k) {
    assert(c >= 0 && c <= kMaxHandleComponents && h >= 1 && h <= kHandlesPerComponent && k >= 1 &&
           k <= kMaxSpectra);
    return (static_cast<std::size_t>(c) * kHandlesPerComponent + static_cast<std::size_t>(h - 1)) *
               kMaxSpectra +
           static_cast<std::size_t>(k - 1);
  }
  int& handle_x(int c, int h, int k) { return x[index(c, h, k)]; }
  int& handle_y(int c, int h, int k) { return y[index(c, h, k)]; }
  int& handle_length(int c, int h, int k) { return length[index(c, h, k)]; }
};

// The markers of the component being placed or dragged.
// The component being placed by clicks on the graph and its markers.
struct PlacementState {
  int clicks_pending = 0;     // clicks still expected; 0: not in pick mode
  int pending_command = 0;    // 121 background, 123 sextet, 124 doublet, 125 singlet
  int marker_count = 0;
  int marker_size = 16;       // side of a marker square in pixels
  float first_pick_x = 0.0f;
  float first_pick_y = 0.0f;
  int first_pick_point = 0;
  bool transmission_corrected = false;
  int press_x = 0;            // pixel of the last left-button press (or of the zoom corner)
  int press_y = 0;
  int drag_handle = 0;        // the handle held in Modify mode, 0 none
  bool preview_active = false;   // a line-width preview follows the pointer
};

extern HandlePositions handle_positions;
extern PlacementState placement_state;

}  // namespace pelmar
