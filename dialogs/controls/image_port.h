// A drawing port over a QImage for the time of one drawing or measuring, in
// the desktop's window and highlight colours; the image holds the result once
// the port is gone.
#pragma once

#include <QImage>
#include <memory>

#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface.h"

namespace trellion {

class ImagePort {
  public:
    explicit ImagePort(QImage* image) : surface_(std::make_shared<Surface>(image)), dc_(surface_) {
        openPortOnDC(&port_, &dc_);
        port_.pageRect = {0, 0, image->width(), image->height()};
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
    DeviceContext dc_;
    DrawPort port_;
};

}  // namespace trellion
