/*
 * Carries the platform's drawing calls over to a QPainter, through one PainterCanvas built per
 * painter. The canvas keeps the painter's pen, brush, font and background in step with the base
 * canvas's selected tools, re-deriving them each time a tool changes. Text, rectangles and
 * pictures are converted from the platform's pixel extents to Qt's. Pixel saving and restoring
 * work only when the canvas was given the image it paints on. Font metrics are always read on the
 * painter's device, so the same font measures in printer pixels on a page.
 */
#include "platform/qt/painter_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPolygon>
#include <vector>

namespace pelmar::platform::qt {

namespace {

QString to_qt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QColor to_qcolor(Colour c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

QFont to_qfont(const Font& font, const QFont& default_font) {
  QFont f = default_font;
  if (!font.face.empty()) {
    // A fixed-pitch face gets the typewriter hint as well, so that Qt's substitution still picks a
    // monospaced family when this face is absent.
    if (font.face == "Courier New") {
      f = QFont("Courier New");
      f.setStyleHint(QFont::TypeWriter);
      f.setFixedPitch(true);
    } else {
      f = QFont(QString::fromStdString(font.face == "MS Shell Dlg" ? std::string("Sans Serif") : font.face));
      f.setStyleHint(QFont::SansSerif);
    }
  }
  // A negative height asks for the em size itself, in device pixels.
  if (font.height < 0) f.setPixelSize(-font.height);
  if (font.height > 0) {
    // A cell height: the em size that gives it.
    f.setPixelSize(font.height);
    const int cell = QFontMetrics(f).height();
    // Worked example: a request for a 16-pixel cell whose font measures 19 pixels is set to 16 *
    // 16 / 19 = 13 pixels. The result never drops below 1.
    if (cell > font.height) f.setPixelSize(std::max(1, font.height * font.height / cell));
  }
  // A weight of 600 gives Medium and 400 gives Normal; only 700 and above are bold.
  f.setWeight(font.weight >= 700 ? QFont::Bold : font.weight >= 500 ? QFont::Medium : QFont::Normal);
  return f;
}

PainterCanvas::PainterCanvas(QPainter& painter, QImage* image, const QFont& default_font)
    : painter_(painter), image_(image), default_font_(default_font) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  // Without this call the painter would draw with Qt's defaults until the first tool change.
  selection_changed();
}

void PainterCanvas::set_picture(int picture, const QImage* image) {
  if (picture == kStartPicture) start_picture_ = image;
}

QPen PainterCanvas::qt_pen() const {
  const Pen& p = pen();
  if (p.style == PenStyle::Null) return QPen(Qt::NoPen);
  QPen q(to_qcolor(p.colour));
  q.setWidth(std::max(1, p.width));
  q.setCapStyle(Qt::FlatCap);
  q.setJoinStyle(Qt::MiterJoin);
  // The dash patterns of styled pens, in pixels of a screen (a pattern counts in pen widths), so
  // that dots stay visible on a printer's page.
  const qreal w = std::max(1, p.width);
  // The unit is at least 1. On a 600 dpi printer it is 600 / 96 = 6, so a dotted pen of width 2
  // gets 3 * 6 / 2 = 9 widths, that is 18 device pixels, on and off. On a 96 dpi screen a width-1
  // dot is 3 on and 3 off.
  const qreal unit = painter_.device() != nullptr ? std::max(1, painter_.device()->logicalDpiY() / 96) : 1;
  if (p.style == PenStyle::Dot) q.setDashPattern({3 * unit / w, 3 * unit / w});
  if (p.style == PenStyle::Dash) q.setDashPattern({18 * unit / w, 6 * unit / w});
  return q;
}

void PainterCanvas::selection_changed() {
  painter_.setPen(qt_pen());
  painter_.setBrush(brush().hollow ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(brush().colour)));
  QFont f = to_qfont(font(), default_font_);
  // Set here and not in set_aliased_text itself, so that every font change afterwards keeps the
  // setting.
  if (aliased_text_) f.setStyleStrategy(QFont::NoAntialias);
  painter_.setFont(f);
  // The gaps of styled pens take the background colour in opaque mode.
  painter_.setBackgroundMode(background_mode() == kOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
  painter_.setBackground(QBrush(to_qcolor(background_colour())));
}

void PainterCanvas::draw_line(Point from, Point to) {
  if (pen().style == PenStyle::Null) return;
  painter_.drawLine(from.x, from.y, to.x, to.y);
}

void PainterCanvas::polyline(std::span<const Point> points) {
  if (points.size() < 2 || pen().style == PenStyle::Null) return;
  QPolygon polygon(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
  painter_.drawPolyline(polygon);
}

void PainterCanvas::rectangle(int left, int top, int right, int bottom) {
  // An empty or inverted rectangle draws nothing, neither fill nor outline.
  if (right <= left || bottom <= top) return;
  if (!brush().hollow) painter_.fillRect(QRect(left, top, right - left, bottom - top), to_qcolor(brush().colour));
  if (pen().style == PenStyle::Null) return;
  // A pen of width 1 outlines the outermost pixels; a wider one is centred on them as well.
  painter_.save();
  painter_.setBrush(Qt::NoBrush);
  // QRect's one-pixel-smaller size keeps the outline inside the half-open extent. For left 10 and
  // right 20 the outline falls on x = 10 and x = 19.
  painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
  painter_.restore();
}

void PainterCanvas::fill_rect(const Rect& r, Colour colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  painter_.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), to_qcolor(colour));
}

void PainterCanvas::text_out(int x, int y, std::string_view text) {
  const QString s = to_qt(text);
  const QFontMetrics fm(painter_.font(), painter_.device());
  const int advance = fm.horizontalAdvance(s);
  const int align = text_align();
  int left = 0;
  switch (align & 6) {
    case kAlignCenter: left = -advance / 2; break;
    case kAlignRight: left = -advance; break;
    default: left = 0; break;
  }
  int top = 0;   // the top of the cell relative to y
  // With no vertical flag, y is the top of the cell.
  if ((align & kAlignBaseline) == kAlignBaseline) top = -fm.ascent();
  else if (align & kAlignBottom) top = -(fm.ascent() + fm.descent());
  painter_.save();
  painter_.translate(x, y);
  // The escapement counts tenths of a degree counter-clockwise. Qt rotates clockwise with y
  // pointing down, so the sign flips. Rotating after the translation turns the text about its
  // anchor.
  if (font().escapement != 0) painter_.rotate(-font().escapement / 10.0);
  if (background_mode() == kOpaque)
    painter_.fillRect(QRect(left, top, advance, fm.ascent() + fm.descent()), to_qcolor(background_colour()));
  painter_.setPen(to_qcolor(text_colour()));
  // The opaque box was already filled by hand, so Qt must not paint its own background behind the
  // glyphs.
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.drawText(QPoint(left, top + fm.ascent()), s);
  // Restoring puts back the drawing pen and background mode that text drawing replaced.
  painter_.restore();
}

void PainterCanvas::draw_picture(int picture, const Rect& t) {
  if (picture != kStartPicture || start_picture_ == nullptr || start_picture_->isNull()) return;
  painter_.drawImage(QRect(t.left, t.top, t.right - t.left, t.bottom - t.top), *start_picture_);
}

void PainterCanvas::set_clip(const Rect* r) {
  if (r == nullptr) {
    painter_.setClipping(false);
    return;
  }
  painter_.setClipRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
}

bool PainterCanvas::save_pixels(const Rect& r, SavedPixels& saved) {
  // Without the image there are no pixels to read, so the call fails.
  if (image_ == nullptr || r.right <= r.left || r.bottom <= r.top) return false;
  const QImage block = image_->copy(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
                           .convertToFormat(QImage::Format_RGB32);
  saved.rect = r;
  saved.pixels.resize(static_cast<std::size_t>(block.width()) * static_cast<std::size_t>(block.height()));
  for (int y = 0; y < block.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(block.constScanLine(y));
    for (int x = 0; x < block.width(); ++x)
      saved.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(block.width()) + static_cast<std::size_t>(x)] =
          row[x] & 0xFFFFFF;
  }
  return true;
}

bool PainterCanvas::restore_pixels(const SavedPixels& saved) {
  const int w = saved.rect.right - saved.rect.left;
  const int h = saved.rect.bottom - saved.rect.top;
  // The pixel count must match the rectangle exactly; otherwise nothing is drawn.
  if (image_ == nullptr || w <= 0 || h <= 0 ||
      saved.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    return false;
  QImage block(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(block.scanLine(y));
    for (int x = 0; x < w; ++x)
      row[x] = 0xFF000000u | saved.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  // Drawn through the painter, so the current clip applies to the restored block.
  painter_.drawImage(QPoint(saved.rect.left, saved.rect.top), block);
  return true;
}

TextMetrics PainterCanvas::metrics() const {
  const QFontMetrics fm(painter_.font(), painter_.device());
  TextMetrics m;
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.height = fm.ascent() + fm.descent();
  // Qt can report a negative leading, which is reported as 0.
  m.external_leading = std::max(0, fm.leading());
  m.average_char_width = fm.averageCharWidth();
  return m;
}

int PainterCanvas::text_width(std::string_view text) const {
  return QFontMetrics(painter_.font(), painter_.device()).horizontalAdvance(to_qt(text));
}

int PainterCanvas::pixels_per_inch() const {
  // Without a device, screen resolution is assumed.
  return painter_.device() != nullptr ? painter_.device()->logicalDpiY() : 96;
}

}  // namespace pelmar::platform::qt
