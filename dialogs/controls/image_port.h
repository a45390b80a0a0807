// A drawing port over a QImage for the time of one drawing or measuring, in
// the desktop's window and highlight colours; the image holds the result once
// the port is gone.
//
// On a scaled screen the image is made at the screen's resolution
// (screenImage) and the port given its ratio: drawing stays in the widget's
// pixels, and text and lines land on device pixels instead of being drawn at
// 1 and blown up.
#pragma once

#include <QImage>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface.h"
#include "draw/port/surface_pixel_ratio.h"

namespace trellion {

// An image that covers `size` widget pixels at `ratio` device pixels each;
// its device pixel ratio is left at 1 until the drawing is done (ImagePort
// and QPainter scale by hand), then set by finishScreenImage.
inline QImage screenImage(QSize size, double ratio, QImage::Format format) {
    const double r = ratio > 0 ? ratio : 1.0;
    return QImage(std::max(1, static_cast<int>(std::ceil(size.width() * r - 1e-9))),
                  std::max(1, static_cast<int>(std::ceil(size.height() * r - 1e-9))), format);
}

inline void finishScreenImage(QImage* image, double ratio) {
    image->setDevicePixelRatio(ratio > 0 ? ratio : 1.0);
}

class ImagePort {
  public:
    explicit ImagePort(QImage* image, double ratio = 1.0)
        : surface_(std::make_shared<Surface>(image)), dc_(surface_) {
        // The scale first: the port's anti-aliased layer takes the context's
        // mapping when it is opened, and shapes drawn there (a triangle or a
        // ring among the text) would otherwise land at 1.
        if (ratio > 0 && ratio != 1.0) {
            ratio_.emplace(surface_.get(), ratio);
            dc_.setWindowScale(ratio);
        }
        openPortOnDC(&port_, &dc_);
        const double r = ratio > 0 ? ratio : 1.0;
        port_.pageRect = {0, 0, static_cast<int>(std::ceil(image->width() / r - 1e-9)),
                          static_cast<int>(std::ceil(image->height() / r - 1e-9))};
        port_.backgroundColor = systemColors().window;
        port_.highlightColor = systemColors().highlight;
    }
    ~ImagePort() {
        closePortGraphics(&port_);
        surface_->finish();
    }
    ImagePort(const ImagePort&) = delete;
    ImagePort& operator=(const ImagePort&) = delete;
    DrawPort* port() { return &port_; }

  private:
    SurfaceRef surface_;
    std::optional<SurfacePixelRatio> ratio_;
    DeviceContext dc_;
    DrawPort port_;
};

}  // namespace trellion
