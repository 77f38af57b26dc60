// A drawing surface that draws nothing and records every operation with the tools in force, so
// that headless tests can check what a painter drew and where.  Its font metrics are fixed: every
// character 7 pixels wide, the cell 16 pixels high (ascent 13), at 96 pixels per inch.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace pelmar::platform {

struct DrawOp {
  enum class Kind { Line, Polyline, Rectangle, Fill, Text, Picture, Clip, Save, Restore, Erase };
  Kind kind = Kind::Line;
  std::vector<Point> points;   // Line: from and to; Polyline: every point; Text: the anchor
  Rect rect;                   // Rectangle, Fill, Picture, Clip, Save, Restore, Erase
  bool clip_off = false;       // Clip: the limit was lifted
  std::string text;
  int picture = 0;
  Pen pen;
  Brush brush;
  Font font;
  Colour fill = 0;             // Fill and Erase
  int align = 0;
  int background_mode = 0;
  Colour background_colour = 0;
  Colour text_colour = 0;
};

class RecordingCanvas : public Canvas {
 public:
  static constexpr int kCharWidth = 7;
  static constexpr int kCellHeight = 16;
  static constexpr int kAscent = 13;

  void polyline(std::span<const Point> points) override;
  void rectangle(int left, int top, int right, int bottom) override;
  void fill_rect(const Rect& rect, Colour colour) override;
  void text_out(int x, int y, std::string_view text) override;
  void draw_picture(int picture, const Rect& target) override;
  void set_clip(const Rect* rect) override;
  bool save_pixels(const Rect& rect, SavedPixels& saved) override;
  bool restore_pixels(const SavedPixels& saved) override;
  TextMetrics metrics() const override;
  int text_width(std::string_view text) const override;

  // Records the erasing of a region to white before a paint (the host does it).
  void erase(const Rect& rect);

  const std::vector<DrawOp>& ops() const { return ops_; }
  void clear() { ops_.clear(); }
  // The operations of one kind, in order.
  std::vector<DrawOp> of_kind(DrawOp::Kind kind) const;
  // The text operations whose text contains the fragment.
  std::vector<DrawOp> texts_containing(std::string_view fragment) const;

 protected:
  void draw_line(Point from, Point to) override;

 private:
  DrawOp make(DrawOp::Kind kind) const;
  std::vector<DrawOp> ops_;
};

}  // namespace pelmar::platform
