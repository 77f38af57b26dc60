/*
 * Canvas's own bookkeeping: each setter stores the new pen, brush, font, alignment, mode or colour
 * and returns the previous one, which the scope classes select back. Pen, brush, font and
 * background changes then call selection_changed so surfaces with their own tools can follow.
 * text_within shortens text to a pixel width.
 */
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
  // Any other mode leaves the mode unchanged, but the previous mode is still returned and the
  // surface still notified.
  if (mode == kTransparent || mode == kOpaque) background_mode_ = mode;
  selection_changed();
  return previous;
}

Colour Canvas::set_background_colour(Colour colour) {
  const Colour previous = background_colour_;
  // Clearing the top byte keeps only the 0x00BBGGRR bytes.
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

std::string Canvas::text_within(std::string_view text, int width) const {
  if (text_width(text) <= width) return std::string(text);
  std::size_t end = text.size();
  while (end > 0) {
    do {
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut never splits one.
      --end;   // back to the start of a character
    } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    std::string cut(text.substr(0, end));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    cut += "...";
    if (text_width(cut) <= width) return cut;
  }
  return text_width("...") <= width ? std::string("...") : std::string();
}

}  // namespace pelmar::platform
