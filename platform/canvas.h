// The drawing surface every graph and painter draws on, in the platform's conventions: colours
// as 0x00BBGGRR values, pens, brushes and fonts selected into the surface and selected back,
// lines that leave out their end pixel, rectangles that cover [left, right) × [top, bottom), text
// placed by its alignment with an opaque or transparent background.  The window, pictures,
// paper and the recording surface of the tests implement it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace pelmar::platform {

// 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red_of(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int green_of(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

enum class PenStyle { Solid, Dash, Dot, Null };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;   // 0 draws as 1
  Colour colour = 0x000000;
};

struct Brush {
  bool hollow = false;   // draws nothing inside
  Colour colour = 0xFFFFFF;
};

// A font request.  An empty face is the surface's own default font.  height < 0 is the em size
// in pixels, > 0 the cell height, 0 the default size.  escapement in tenths of a degree,
// counter-clockwise (900 writes upwards).
struct Font {
  std::string face;
  int height = 0;
  int weight = 400;   // 700 bold
  int escapement = 0;
};

// Text alignment flags, combined: one horizontal, one vertical.
enum TextAlign { kAlignLeft = 0, kAlignRight = 2, kAlignCenter = 6, kAlignTop = 0, kAlignBottom = 8,
                 kAlignBaseline = 24 };
enum BackgroundMode { kTransparent = 1, kOpaque = 2 };

struct TextMetrics {
  int height = 16;             // ascent + descent
  int ascent = 13;
  int descent = 3;
  int external_leading = 0;
  int average_char_width = 7;
};

// A block of pixels copied off a surface (0x00RRGGBB per pixel, rows top first).
struct SavedPixels {
  Rect rect;
  std::vector<std::uint32_t> pixels;
  bool operator==(const SavedPixels&) const = default;
};

// Pictures the surfaces know by number.
enum Picture { kStartPicture = 1 };

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Selections return what was selected before, to be selected back.
  Pen select_pen(const Pen& pen);
  Brush select_brush(const Brush& brush);
  Font select_font(const Font& font);
  const Pen& pen() const { return pen_; }
  const Brush& brush() const { return brush_; }
  const Font& font() const { return font_; }

  int set_text_align(int align);
  int text_align() const { return align_; }
  int set_background_mode(int mode);
  int background_mode() const { return background_mode_; }
  Colour set_background_colour(Colour colour);
  Colour background_colour() const { return background_colour_; }
  Colour set_text_colour(Colour colour);
  Colour text_colour() const { return text_colour_; }

  // The current position; line_to draws from it to (x, y) without the end pixel and moves it.
  void move_to(int x, int y) { position_ = {x, y}; }
  Point position() const { return position_; }
  void line_to(int x, int y);
  // Lines through the points, without the last pixel; the current position is unchanged.
  virtual void polyline(std::span<const Point> points) = 0;
  // Filled with the brush and outlined with the pen: the pixels [left, right) × [top, bottom).
  virtual void rectangle(int left, int top, int right, int bottom) = 0;
  // Filled with a colour, no outline: the pixels [left, right) × [top, bottom).
  virtual void fill_rect(const Rect& rect, Colour colour) = 0;
  // Text placed at (x, y) by the alignment, in the text colour; in opaque mode on a box of the
  // background colour, one advance wide and one character cell high.
  virtual void text_out(int x, int y, std::string_view text) = 0;
  // A known picture stretched onto the rectangle; nothing when the surface has none.
  virtual void draw_picture(int picture, const Rect& target) = 0;

  // Drawing is limited to the rectangle (nullptr: no limit).
  virtual void set_clip(const Rect* rect) = 0;

  // Copies the pixels of the rectangle off the surface, and puts them back; false (and nothing
  // done) on a surface without pixels.
  virtual bool save_pixels(const Rect& rect, SavedPixels& saved) = 0;
  virtual bool restore_pixels(const SavedPixels& saved) = 0;

  // Metrics of the selected font on this surface, and the advance of a text.
  virtual TextMetrics metrics() const = 0;
  virtual int text_width(std::string_view text) const = 0;
  // The text as it fits into `width` pixels: whole, else cut at a character and ended by "..."
  // (nothing when not even that fits).
  std::string text_within(std::string_view text, int width) const;
  // Pixels per inch of the surface (96 on the screen).
  virtual int pixels_per_inch() const { return 96; }

 protected:
  virtual void draw_line(Point from, Point to) = 0;
  // Called after a selection changed, for surfaces that keep their own tools.
  virtual void selection_changed() {}

 private:
  Pen pen_{};
  Brush brush_{};
  Font font_{};
  int align_ = kAlignLeft | kAlignTop;
  int background_mode_ = kOpaque;   // as a window's device context starts
  Colour background_colour_ = 0xFFFFFF;
  Colour text_colour_ = 0x000000;
  Point position_{};
};

// Selects a pen for a scope and selects the previous one back at its end.
class PenScope {
 public:
  PenScope(Canvas& canvas, const Pen& pen) : canvas_(canvas), previous_(canvas.select_pen(pen)) {}
  ~PenScope() { canvas_.select_pen(previous_); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  Canvas& canvas_;
  Pen previous_;
};

class BrushScope {
 public:
  BrushScope(Canvas& canvas, const Brush& brush)
      : canvas_(canvas), previous_(canvas.select_brush(brush)) {}
  ~BrushScope() { canvas_.select_brush(previous_); }
  BrushScope(const BrushScope&) = delete;
  BrushScope& operator=(const BrushScope&) = delete;

 private:
  Canvas& canvas_;
  Brush previous_;
};

class FontScope {
 public:
  FontScope(Canvas& canvas, const Font& font) : canvas_(canvas), previous_(canvas.select_font(font)) {}
  ~FontScope() { canvas_.select_font(previous_); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  Canvas& canvas_;
  Font previous_;
};

// The text alignment for a scope.
class AlignScope {
 public:
  AlignScope(Canvas& canvas, int align) : canvas_(canvas), previous_(canvas.set_text_align(align)) {}
  ~AlignScope() { canvas_.set_text_align(previous_); }
  AlignScope(const AlignScope&) = delete;
  AlignScope& operator=(const AlignScope&) = delete;

 private:
  Canvas& canvas_;
  int previous_;
};

}  // namespace pelmar::platform
