// Pictures drawn offscreen on a QImage for the picture files: white, 96 pixels per inch, no
// smoothing of lines or text.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>

#include "platform/canvas.h"

namespace pelmar::platform::qt {

bool render_picture(int width, int height, const std::function<void(Canvas&)>& draw,
                    std::vector<std::uint32_t>& pixels);

// The picture as an image (null when it cannot be drawn).
QImage render_picture_image(int width, int height, const std::function<void(Canvas&)>& draw);

}  // namespace pelmar::platform::qt
