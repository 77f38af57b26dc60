// The drawing surface on QPainter, checked by pixels: colours as 0x00BBGGRR, lines without their
// end pixel, rectangle and fill extents, the opaque text cell and the alignment, the gaps of a
// dotted pen, saving and restoring pixels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/qt/painter_canvas.h"

namespace pelmar::platform::qt {
namespace {

class PainterCanvasQt : public testing::Test {
 protected:
  QImage image{120, 120, QImage::Format_RGB32};
  void SetUp() override { image.fill(Qt::white); }
  QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
  static QRgb rgb_of(Colour c) { return static_cast<QRgb>(red_of(c) << 16 | green_of(c) << 8 | blue_of(c)); }
  // The bounding box of the pixels that are not white, or an empty rectangle.
  QRect ink() const {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (at(x, y) != 0xFFFFFF) box = box.united(QRect(x, y, 1, 1));
    return box;
  }
};

TEST_F(PainterCanvasQt, ColoursLinesRectanglesAndFillsKeepTheirPixelExtents) {
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter, &image, QFont());
    canvas.fill_rect({0, 0, 4, 4}, 0x7F0000);   // dark blue, not dark red
    canvas.move_to(10, 10);
    canvas.line_to(20, 10);                     // the end pixel is left out
    canvas.select_pen(Pen{PenStyle::Solid, 1, 0x000000});
    canvas.select_brush(Brush{false, 0x0000FF});
    canvas.rectangle(30, 30, 40, 40);           // [30, 40) × [30, 40)
    canvas.fill_rect({50, 50, 60, 60}, 0x00FF00);
  }
  EXPECT_EQ(at(0, 0), 0x00007Fu);
  EXPECT_EQ(at(10, 10), 0x000000u);
  EXPECT_EQ(at(19, 10), 0x000000u);
  EXPECT_EQ(at(20, 10), 0xFFFFFFu);
  EXPECT_EQ(at(30, 30), 0x000000u);   // the outline covers the outermost pixels
  EXPECT_EQ(at(39, 39), 0x000000u);
  EXPECT_EQ(at(40, 39), 0xFFFFFFu);
  EXPECT_EQ(at(39, 40), 0xFFFFFFu);
  EXPECT_EQ(at(35, 35), 0xFF0000u);   // red inside
  EXPECT_EQ(at(59, 59), 0x00FF00u);
  EXPECT_EQ(at(60, 59), 0xFFFFFFu);
  EXPECT_EQ(at(59, 60), 0xFFFFFFu);
}

TEST_F(PainterCanvasQt, OpaqueTextFillsItsCellAndTheAlignmentPlacesIt) {
  QRect cell;
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter, &image, QFont());
    canvas.set_background_colour(0x00FFFF);   // yellow
    canvas.text_out(10, 20, "Hg");            // top left at (10, 20)
    const TextMetrics m = canvas.metrics();
    cell = QRect(10, 20, canvas.text_width("Hg"), m.ascent + m.descent);
  }
  EXPECT_EQ(ink(), cell);
  EXPECT_EQ(at(cell.left(), cell.top()), 0xFFFF00u);   // the box, in the background colour

  // Transparent, centred on x and with its bottom at y: ink only above y, around x.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter, &image, QFont());
    canvas.set_background_mode(kTransparent);
    canvas.set_text_align(kAlignCenter | kAlignBottom);
    canvas.text_out(60, 80, "WWW");
  }
  const QRect box = ink();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_LT(box.bottom(), 80);
  EXPECT_LE(std::abs((box.left() + box.right()) / 2 - 60), 2);
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) EXPECT_NE(at(x, y), 0xFFFF00u);
}

TEST_F(PainterCanvasQt, DottedPenGapsTakeTheBackgroundOnlyInOpaqueMode) {
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter, &image, QFont());
    canvas.fill_rect({0, 0, 120, 20}, 0x7FFFFF);
    canvas.select_pen(Pen{PenStyle::Dot, 1, 0xFF0000});
    canvas.move_to(0, 5);
    canvas.line_to(60, 5);   // opaque: the gaps become white
    canvas.set_background_mode(kTransparent);
    canvas.move_to(0, 10);
    canvas.line_to(60, 10);   // transparent: the band shows through
  }
  int dots = 0, white = 0, band = 0;
  for (int x = 0; x < 60; ++x) {
    dots += at(x, 5) == 0x0000FFu;
    white += at(x, 5) == 0xFFFFFFu;
    band += at(x, 10) == 0xFFFF7Fu;
  }
  EXPECT_EQ(dots + white, 60);
  EXPECT_GE(dots, 25);
  EXPECT_GE(white, 25);
  EXPECT_GE(band, 25);
}

TEST_F(PainterCanvasQt, SavedPixelsComeBackExactly) {
  image.setPixel(33, 34, qRgb(1, 2, 3));
  SavedPixels saved;
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter, &image, QFont());
    ASSERT_TRUE(canvas.save_pixels({30, 30, 46, 46}, saved));
    canvas.fill_rect({25, 25, 50, 50}, 0x00FF00);
    ASSERT_TRUE(canvas.restore_pixels(saved));
  }
  EXPECT_EQ(at(33, 34), 0x010203u);
  EXPECT_EQ(at(30, 30), 0xFFFFFFu);
  EXPECT_EQ(at(45, 45), 0xFFFFFFu);
  EXPECT_EQ(at(46, 46), 0x00FF00u);   // outside the saved square
  EXPECT_EQ(at(25, 25), 0x00FF00u);
}

}  // namespace
}  // namespace pelmar::platform::qt
