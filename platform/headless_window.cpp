/*
 * Paints the main window without a display. headless_invalidate merges every invalidated rectangle
 * into one bounding rectangle. headless_update hands that rectangle to the window procedure's
 * on_paint, on the shared recording canvas, after erasing it and clipping to it. headless_reset
 * forgets both the region and the recorded operations.
 */
#include "platform/headless_window.h"

#include <algorithm>

#include "platform/hooks.h"
#include "platform/window.h"

namespace pelmar::platform {
namespace {

bool g_dirty = false;
Rect g_region{};
bool g_painting = false;

Rect client() { return hooks().client_rect ? hooks().client_rect() : Rect{}; }

}  // namespace

RecordingCanvas& headless_surface() {
  static RecordingCanvas surface;
  return surface;
}

void headless_invalidate(const Rect* rect) {
  const Rect r = rect != nullptr ? *rect : client();
  if (!g_dirty) {
    g_region = r;
    g_dirty = true;
    return;
  }
  // A bounding box, not a true union: {0,0,10,10} and {20,20,30,30} give {0,0,30,30}, so the gap
  // between them is repainted too.
  g_region = {std::min(g_region.left, r.left), std::min(g_region.top, r.top),
              std::max(g_region.right, r.right), std::max(g_region.bottom, r.bottom)};
}

void headless_update() {
  // A paint asked for while painting waits for the next update, as a window's would.
  if (!g_dirty || g_painting) return;
  const WindowProcedure& procedure = window_procedure();
  // Without a paint handler the region stays dirty for a later update.
  if (!procedure.on_paint) return;
  const Rect clip = g_region;
  // The region is cleared before painting. An invalidate made inside on_paint therefore starts a
  // fresh region, which the next update paints.
  g_dirty = false;
  g_painting = true;
  RecordingCanvas& surface = headless_surface();
  surface.erase(clip);
  surface.set_clip(&clip);
  procedure.on_paint(surface, clip);
  surface.set_clip(nullptr);
  g_painting = false;
}

void headless_reset() {
  g_dirty = false;
  g_region = {};
  g_painting = false;
  headless_surface().clear();
}

}  // namespace pelmar::platform
