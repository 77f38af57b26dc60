// The drawing surface on a QPainter: the platform's pens, brushes, fonts, text placement and
// pixel extents carried over to Qt (colour 0x00BBGGRR, lines without their end pixel, rectangles
// over [left, right) × [top, bottom), text placed by its cell with an opaque box drawn by us).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "platform/canvas.h"

namespace pelmar::platform::qt {

// The one conversion of a 0x00BBGGRR colour.
QColor to_qcolor(Colour colour);
// A font request on a device: the face families mapped to the system's, sizes in device pixels.
QFont to_qfont(const Font& font, const QFont& default_font);

class PainterCanvas : public Canvas {
 public:
  // image: the surface's pixels when the painter draws on an image (saving and restoring pixels
  // need it); default_font: the font an empty request stands for.
  PainterCanvas(QPainter& painter, QImage* image, const QFont& default_font);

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
  int pixels_per_inch() const override;

  // Text drawn without smoothing, so that a picture keeps the few colours it was drawn in.
  void set_aliased_text(bool aliased) {
    aliased_text_ = aliased;
    selection_changed();
  }

  // The pictures this surface draws (kStartPicture), owned elsewhere.
  void set_picture(int picture, const QImage* image);

 protected:
  void draw_line(Point from, Point to) override;
  void selection_changed() override;

 private:
  QPen qt_pen() const;
  QPainter& painter_;
  QImage* image_;
  QFont default_font_;
  const QImage* start_picture_ = nullptr;
  bool aliased_text_ = false;
};

}  // namespace pelmar::platform::qt
