/*
 * Draws pictures offscreen on a white QImage with a PainterCanvas, and can hand the result back as
 * an image or as a flat pixel array. Text is aliased so that the picture keeps only the colours it
 * was drawn in.
 */
#include "platform/qt/picture_renderer.h"

#include <QApplication>
#include <QPainter>

#include "platform/qt/painter_canvas.h"

namespace pelmar::platform::qt {

namespace {

// 96 pixels per inch is 96 / 0.0254 = 3779.5 dots per metre, rounded to 3780.
constexpr int kDotsPerMeterAt96 = 3780;   // 96 pixels per inch

}  // namespace

QImage render_picture_image(int width, int height, const std::function<void(Canvas&)>& draw) {
  // A null image is also returned when allocation fails or the painter cannot begin on the image.
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.setDotsPerMeterX(kDotsPerMeterAt96);
  image.setDotsPerMeterY(kDotsPerMeterAt96);
  image.fill(Qt::white);
  QPainter painter;
  if (!painter.begin(&image)) return {};
  PainterCanvas canvas(painter, &image, QApplication::font());
  canvas.set_aliased_text(true);
  draw(canvas);
  // The painter ends before the image is returned, so all drawing is flushed into it.
  painter.end();
  return image;
}

bool render_picture(int width, int height, const std::function<void(Canvas&)>& draw,
                    std::vector<std::uint32_t>& pixels) {
  const QImage image = render_picture_image(width, height, draw);
  // On failure the pixel vector is left as it was.
  if (image.isNull()) return false;
  // Pixels are stored row by row, width * height in total, with the alpha byte dropped.
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          row[x] & 0xFFFFFFu;
  }
  return true;
}

}  // namespace pelmar::platform::qt
