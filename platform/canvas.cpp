#include "platform/canvas.h"

namespace pelmar::platform {

Pen Canvas::select_pen(const Pen& pen) {
  const Pen previous = pen_;
  pen_ = pen;
  selection_changed();
  return previous;
}

Brush Canvas::select_brush(const Brush& brush) {
  const Brush previous = brush_;
  brush_ = brush;
  selection_changed();
  return previous;
}

Font Canvas::select_font(const Font& font) {
  const Font previous = font_;
  font_ = font;
  selection_changed();
  return previous;
}

int Canvas::set_text_align(int align) {
  const int previous = align_;
  align_ = align;
  return previous;
}

int Canvas::set_background_mode(int mode) {
  const int previous = background_mode_;
  if (mode == kTransparent || mode == kOpaque) background_mode_ = mode;
  selection_changed();
  return previous;
}

Colour Canvas::set_background_colour(Colour colour) {
  const Colour previous = background_colour_;
  background_colour_ = colour & 0xFFFFFF;
  selection_changed();
  return previous;
}

Colour Canvas::set_text_colour(Colour colour) {
  const Colour previous = text_colour_;
  text_colour_ = colour & 0xFFFFFF;
  return previous;
}

void Canvas::line_to(int x, int y) {
  draw_line(position_, {x, y});
  position_ = {x, y};
}

}  // namespace pelmar::platform
