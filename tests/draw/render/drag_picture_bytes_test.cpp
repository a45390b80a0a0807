// What the drag's pictures hold on a large screen: the felt sketch of the
// drawing benchmarks (10,000 objects, a hub with 100 dependents dragged)
// on a view of 1920 x 1080 units at ratio 2, 3840 x 2160 device pixels.
// The base is a whole image of the view (33 MB); the pictures after it keep
// only the pixels that hold anything, so that all of them stay within 64 MB.
#include <gtest/gtest.h>

#include <array>
#include <memory>

// Before the painting library, whose keyword macros clash with their names.
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"

#include "../draw_test_support.h"
#include "bench/felt_sketch.h"
#include "draw/port/color_utilities.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/render/drag_pictures.h"
#include "draw/render/pixel_buffer.h"
#include "draw/render/view_render.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"

namespace trellion {
namespace {

constexpr int kRatio = 2;
constexpr std::size_t kMostPictureBytes = 64'000'000;

class DragPictureBytesTest : public testing::SketchDrawTest {
  protected:
    DragPictureBytesTest() : SketchDrawTest(bench::kFeltWidth, bench::kFeltHeight) {}
    void TearDown() override {
        endTrackedDrag();
        SketchDrawTest::TearDown();
    }
};

TEST_F(DragPictureBytesTest, TheFeltDragAtRatioTwoKeepsAtMost64MB) {
    const std::vector<GObj*> points = bench::buildFeltSketch(10);
    QImage buffer(bench::kFeltWidth * kRatio, bench::kFeltHeight * kRatio,
                  QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::white);
    auto surface = std::make_shared<Surface>(&buffer);
    const SurfacePixelRatio ratio(surface.get(), kRatio);
    DeviceContext dc(surface);
    dc.setWindowScale(kRatio);
    DrawPort port;
    port.targetDC = &dc;
    port.memoryDC = &dc;
    port.bufferExtent = {0, 0, bench::kFeltWidth, bench::kFeltHeight};
    port.pageRect = {-bench::kFeltWidth, -bench::kFeltHeight, 2 * bench::kFeltWidth,
                     2 * bench::kFeltHeight};
    initContrastColors(&port, 0xFFFFFF, makeColorRef(255, 0, 255));
    std::array<VQDPixelBuffer, 3> layers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        setPixelBufferScale(&layers[i], kRatio);
        coverPixelBufferRect(0, 0, bench::kFeltWidth, bench::kFeltHeight, &layers[i]);
        port.layers[i].bitmap = &layers[i];
    }
    // As the view renders: its rectangle grown by the box margin.
    DragPictures pictures;
    const auto render = [&](const Rect16& invalid, DragPictures* through) {
        const auto by = [](int v, int d) { return static_cast<std::int16_t>(v + d); };
        const Rect16 rect{by(invalid.left, -kMargin), by(invalid.top, -kMargin),
                          by(invalid.right, kMargin), by(invalid.bottom, kMargin)};
        port.deviceContext = &dc;
        port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        const DeviceRect clip{rect.left * kRatio, rect.top * kRatio, rect.right * kRatio,
                              rect.bottom * kRatio};
        beginViewRender(rect, &clip, &port);
        DrawContext context;
        context.port = &port;
        if (through != nullptr) {
            through->drawSketchScreen(rect, &context);
        } else {
            drawSketchScreen(rect, &context);
        }
        endViewRender(&port);
        dc.surface()->finish();
    };
    render(sketch->window, nullptr);
    sketch->invalidRect = kEmptyRect16;

    GObj* hub = points[bench::kFeltHub];
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &hub, 1, plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
    trackDragTo(DPoint{3, 1});
    runTrackedDragTick(sketch);
    render(sketch->invalidRect, &pictures);
    ASSERT_TRUE(pictures.kept());
    EXPECT_LE(pictures.bytes(), kMostPictureBytes);
}

}  // namespace
}  // namespace trellion
