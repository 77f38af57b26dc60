/*
 * Records each drawing call as a DrawOp that carries a copy of every tool in force, for tests to
 * inspect in order with of_kind and texts_containing. Pixel saves succeed without storing any
 * pixels. Metrics and text widths come from fixed constants, so layouts are the same on any
 * machine.
 */
#include "platform/recording_canvas.h"

namespace pelmar::platform {

// Each operation takes a snapshot of the current pen, brush, font, alignment and colours, so later
// tool changes do not alter recorded operations.
DrawOp RecordingCanvas::make(DrawOp::Kind kind) const {
  DrawOp op;
  op.kind = kind;
  op.pen = pen();
  op.brush = brush();
  op.font = font();
  op.align = text_align();
  op.background_mode = background_mode();
  op.background_colour = background_colour();
  op.text_colour = text_colour();
  return op;
}

void RecordingCanvas::draw_line(Point from, Point to) {
  DrawOp op = make(DrawOp::Kind::Line);
  op.points = {from, to};
  ops_.push_back(std::move(op));
}

void RecordingCanvas::polyline(std::span<const Point> points) {
  DrawOp op = make(DrawOp::Kind::Polyline);
  op.points.assign(points.begin(), points.end());
  ops_.push_back(std::move(op));
}

void RecordingCanvas::rectangle(int left, int top, int right, int bottom) {
  DrawOp op = make(DrawOp::Kind::Rectangle);
  op.rect = {left, top, right, bottom};
  ops_.push_back(std::move(op));
}

void RecordingCanvas::fill_rect(const Rect& rect, Colour colour) {
  DrawOp op = make(DrawOp::Kind::Fill);
  op.rect = rect;
  op.fill = colour;
  ops_.push_back(std::move(op));
}

void RecordingCanvas::erase(const Rect& rect) {
  DrawOp op = make(DrawOp::Kind::Erase);
  op.rect = rect;
  // Erasing is recorded as a fill with white.
  op.fill = 0xFFFFFF;
  ops_.push_back(std::move(op));
}

void RecordingCanvas::text_out(int x, int y, std::string_view text) {
  DrawOp op = make(DrawOp::Kind::Text);
  op.points = {{x, y}};
  op.text = std::string(text);
  ops_.push_back(std::move(op));
}

void RecordingCanvas::draw_picture(int picture, const Rect& target) {
  DrawOp op = make(DrawOp::Kind::Picture);
  op.picture = picture;
  op.rect = target;
  ops_.push_back(std::move(op));
}

void RecordingCanvas::set_clip(const Rect* rect) {
  DrawOp op = make(DrawOp::Kind::Clip);
  // Lifting the clip records clip_off and leaves the rectangle at its default value.
  if (rect != nullptr) op.rect = *rect;
  op.clip_off = rect == nullptr;
  ops_.push_back(std::move(op));
}

bool RecordingCanvas::save_pixels(const Rect& rect, SavedPixels& saved) {
  DrawOp op = make(DrawOp::Kind::Save);
  op.rect = rect;
  ops_.push_back(std::move(op));
  saved.rect = rect;
  // The saved block holds no pixels, so tests see only its rectangle.
  saved.pixels.clear();
  return true;
}

bool RecordingCanvas::restore_pixels(const SavedPixels& saved) {
  DrawOp op = make(DrawOp::Kind::Restore);
  op.rect = saved.rect;
  ops_.push_back(std::move(op));
  return true;
}

TextMetrics RecordingCanvas::metrics() const {
  TextMetrics m;
  m.height = kCellHeight;
  m.ascent = kAscent;
  // With the constants, descent is 16 - 13 = 3.
  m.descent = kCellHeight - kAscent;
  m.external_leading = 0;
  m.average_char_width = kCharWidth;
  return m;
}

int RecordingCanvas::text_width(std::string_view text) const {
  int characters = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;   // UTF-8 lead bytes
  return characters * kCharWidth;
}

std::vector<DrawOp> RecordingCanvas::of_kind(DrawOp::Kind kind) const {
  std::vector<DrawOp> out;
  // The matching operations are returned as copies, so clearing the record later does not affect
  // them.
  for (const DrawOp& op : ops_)
    if (op.kind == kind) out.push_back(op);
  return out;
}

std::vector<DrawOp> RecordingCanvas::texts_containing(std::string_view fragment) const {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops_)
    if (op.kind == DrawOp::Kind::Text && op.text.find(fragment) != std::string::npos) out.push_back(op);
  return out;
}

}  // namespace pelmar::platform
