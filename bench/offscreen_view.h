// The view the drawing benchmarks draw into: a 1920 x 1080 off-screen
// buffer, a port on it and three trace layers, rendered as the shell's view
// renders (the invalid rectangle grown by the box margin). On a screen of
// ratio 2, the same view pixels are 3840 x 2160 device pixels.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>

#include "draw/render/band_render.h"
#include "draw/port/color_utilities.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/render/drag_pictures.h"
#include "draw/render/pixel_buffer.h"
#include "draw/render/view_render.h"
#include "model/update/draw_pass.h"

namespace trellion::bench {

inline constexpr int kViewWidth = 1920;
inline constexpr int kViewHeight = 1080;
inline constexpr int kViewMargin = 8;

struct OffscreenView {
    explicit OffscreenView(int ratio = 1)
        : ratio(ratio), buffer(kViewWidth * ratio, kViewHeight * ratio, QImage::Format_ARGB32_Premultiplied) {
        buffer.fill(Qt::white);
        auto surface = std::make_shared<Surface>(&buffer);
        surfaceRatio = std::make_unique<SurfacePixelRatio>(surface.get(), ratio);
        dc = std::make_unique<DeviceContext>(surface);
        dc->setWindowScale(ratio);
        port.targetDC = dc.get();
        port.memoryDC = dc.get();
        port.bufferExtent = {0, 0, kViewWidth, kViewHeight};
        // The client area widened by its own size on every side.
        port.pageRect = {-kViewWidth, -kViewHeight, 2 * kViewWidth, 2 * kViewHeight};
        initContrastColors(&port, 0xFFFFFF, makeColorRef(255, 0, 255));
        for (std::size_t i = 0; i < layers.size(); ++i) {
            setPixelBufferScale(&layers[i], ratio);
            coverPixelBufferRect(0, 0, kViewWidth, kViewHeight, &layers[i]);
            port.layers[i].bitmap = &layers[i];
        }
    }
    ~OffscreenView() { dc->surface()->finish(); }

    // With pictures, the sketch is drawn from what they keep of a drag;
    // without, in `bands` bands on the worker pool.
    void render(const Rect16& invalid, DragPictures* pictures = nullptr, int bands = 1) {
        const auto grow = [](int v, int by) { return static_cast<std::int16_t>(v + by); };
        const Rect16 rect{grow(invalid.left, -kViewMargin), grow(invalid.top, -kViewMargin),
                          grow(invalid.right, kViewMargin), grow(invalid.bottom, kViewMargin)};
        port.deviceContext = dc.get();
        port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        const DeviceRect clip{rect.left * ratio, rect.top * ratio, rect.right * ratio,
                              rect.bottom * ratio};
        beginViewRender(rect, &clip, &port);
        DrawContext context;
        context.port = &port;
        if (pictures != nullptr) {
            pictures->drawSketchScreen(rect, &context);
        } else if (bands > 1) {
            drawSketchScreenInBands(rect, &context, bands);
        } else {
            drawSketchScreen(rect, &context);
        }
        endViewRender(&port);
        dc->surface()->finish();
    }

    int ratio = 1;
    QImage buffer;
    std::unique_ptr<SurfacePixelRatio> surfaceRatio;
    std::unique_ptr<DeviceContext> dc;
    DrawPort port;
    std::array<VQDPixelBuffer, 3> layers;
};

}  // namespace trellion::bench
