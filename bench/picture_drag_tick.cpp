// One tick of a corner drag that rotates a 2000 × 2000 picture shown at its
// own size in a 1920 × 1080 view: the placement turns about the opposite
// corner, and the part of the view the picture covered before or covers now
// is erased and drawn again. Goal: under 10 ms a tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_engine.h"
#include "draw/device_context.h"
#include "draw/draw_port.h"
#include "draw/gdiplus_shapes.h"
#include "draw/gobj_draw_scope.h"
#include "draw/graphics.h"
#include "draw/image_table.h"
#include "draw/picture_image_drawing.h"
#include "gui_application.h"

namespace {

using namespace trellion;

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kSide = 2000;

QImage photoLikeImage() {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            row[x] = qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
        }
    }
    return image;
}

// translate(fixed) · rotate(angle) · translate(−fixed) · placement.
void rotateAbout(double (&m)[6], PointD fixed, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double r[6] = {c, -s, fixed.x - c * fixed.x + s * fixed.y,
                         s, c,  fixed.y - s * fixed.x - c * fixed.y};
    const double out[6] = {r[0] * m[0] + r[1] * m[3], r[0] * m[1] + r[1] * m[4],
                           r[0] * m[2] + r[1] * m[5] + r[2], r[3] * m[0] + r[4] * m[3],
                           r[3] * m[1] + r[4] * m[4], r[3] * m[2] + r[4] * m[5] + r[5]};
    std::copy_n(out, 6, m);
}

PointD applyPlacement(const double (&m)[6], double u, double v) {
    return {m[0] * u + m[1] * v + m[2], m[3] * u + m[4] * v + m[5]};
}

QRect boundsOf(const PictureToDraw& shape) {
    double left = shape.frame.corners[0].x, right = left;
    double top = shape.frame.corners[0].y, bottom = top;
    for (const PointD& p : shape.frame.corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const auto round = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    return QRect(QPoint(round(left) - 4, round(top) - 4), QPoint(round(right) + 4, round(bottom) + 4));
}

void placeCorners(PictureToDraw* shape) {
    const double corners[4][2] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
    for (int i = 0; i < 4; ++i) {
        shape->frame.corners[i] = applyPlacement(shape->placement, corners[i][0], corners[i][1]);
    }
}

void BM_PictureCornerRotateTick(benchmark::State& state) {
    bench::ensureGuiApplication();
    bench::BenchEngine engine;
    QImage view(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::white);
    auto dc = std::make_unique<DeviceContext>(std::make_shared<Surface>(&view));
    DrawPort port;
    openPortOnDC(&port, dc.get());
    port.pageRect = {0, 0, kViewWidth, kViewHeight};
    port.frameRect = port.pageRect;
    port.backgroundColor = 0xFFFFFF;

    const int index = addImageToStore(newImageRecordFromImage(photoLikeImage()), false);
    GObj picture{};
    picture.genus = genus::ImportedPicture;
    picture.opacity = 1.0f;
    picture.nextSelected = kUnlinked;
    PictureToDraw shape;
    shape.imageIndex = index;
    // Its top-left corner in the view, the rest beyond the bottom-right; the
    // top-left handle is dragged, turning it about the bottom-right corner.
    const double start[6] = {1, 0, 200, 0, 1, 100};
    std::copy_n(start, 6, shape.placement);
    placeCorners(&shape);
    const PointD fixed = shape.frame.corners[2];
    QRect previous = boundsOf(shape);
    double angle = 0.01;
    const QRect viewRect(0, 0, kViewWidth, kViewHeight);
    for (auto _ : state) {
        rotateAbout(shape.placement, fixed, angle);
        angle = -angle;
        placeCorners(&shape);
        const QRect now = boundsOf(shape);
        const QRect invalid = (previous | now) & viewRect;
        previous = now;
        Graphics* graphics = port.graphics->graphics.get();
        graphics->setClipRect(invalid);
        withGdiplusMode(&port, [&](GdiplusModeScope* scope) {
            fillRectangleF(scope, QBrush(Qt::white), invalid.left(), invalid.top(),
                           invalid.right() + 1, invalid.bottom() + 1);
        });
        drawPictureObject(&port, &picture, shape);
        graphics->resetClip();
        dc->surface()->finish();
        benchmark::DoNotOptimize(view.constBits());
    }
    closePortGraphics(&port);
    releaseImage(index);
}
BENCHMARK(BM_PictureCornerRotateTick)->Unit(benchmark::kMillisecond);

}  // namespace
