// Points and rectangles in the platform's conventions (right and bottom exclusive), and the
// integer scaling that converts dialog units and font sizes to pixels.
#pragma once

#include <cstdint>

namespace pelmar::platform {

struct Point { int x = 0; int y = 0; };
struct Rect { int left = 0; int top = 0; int right = 0; int bottom = 0; };   // right/bottom exclusive

inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// a * b / c with the product in 64 bits, rounded half away from zero; -1 when c is 0.
inline int mul_div(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t p = static_cast<std::int64_t>(a) * b;
  const bool negative = (p < 0) != (c < 0);
  if (p < 0) p = -p;
  std::int64_t d = c < 0 ? -static_cast<std::int64_t>(c) : c;
  const std::int64_t q = (p + d / 2) / d;
  return static_cast<int>(negative ? -q : q);
}

// Dialog units to pixels, with the base units of the dialog's font: bx is the average character
// width, by the character height.
inline Rect dialog_units_to_pixels(int x, int y, int cx, int cy, int bx, int by) {
  const int left = mul_div(x, bx, 4);
  const int top = mul_div(y, by, 8);
  return {left, top, left + mul_div(cx, bx, 4), top + mul_div(cy, by, 8)};
}

}  // namespace pelmar::platform
