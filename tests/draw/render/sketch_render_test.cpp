// A sketch built through the engine, rendered by the view's render pass into
// its off-screen buffer and compared with the reference image kept in
// tests/draw/reference. Set TRELLION_UPDATE_REFERENCE=1 to write a new
// reference after a deliberate change; the rendered picture is also left in
// the working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <initializer_list>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/model_sketch_services.h"
#include "draw/render/view_render.h"
#include "../draw_test_support.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/invalidate.h"
#include "model/kinds/geometric_kinds.h"
#include "model/creation/new_gobj.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "model/sketch/sketch.h"
#include "support/sketch_construction.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/axes/axis_data.h"
#include <cmath>

namespace trellion {
namespace {

using testing::FakeView;

class SketchRenderTest : public testing::SketchDrawTest {
  protected:
    SketchRenderTest() : SketchDrawTest(320, 240) {}

    GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
        return testing::constructInSketch(constraint, parents);
    }
    GObj* freePoint(double x, double y) { return testing::freePointInSketch(x, y); }
    void movePoint(GObj* point, double x, double y) {
        invalidateGObj(point);
        setPointLocation(nullptr, point, true, x, y);
        recomputeDependents(point);
        invalidateGObj(point);
    }
    // One render pass of the view over the rectangle grown by the box
    // margin (a point's own box has no size), as the shell runs it.
    void render(FakeView& view, Rect16 invalid) {
        const auto grow = [](int v, int by) { return static_cast<std::int16_t>(v + by); };
        const Rect16 rect{grow(invalid.left, -kMargin), grow(invalid.top, -kMargin),
                          grow(invalid.right, kMargin), grow(invalid.bottom, kMargin)};
        pass(view, rect, kScreenPass);
        sketch->invalidRect = kEmptyRect16;
    }
    // One drawing pass of the sketch into the view over the rectangle.
    static void pass(FakeView& view, Rect16 rect, int kind) {
        view.port.deviceContext = view.memoryDC.get();
        view.port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        beginViewRender(rect, nullptr, &view.port);
        fillPortBackground(&view.port);
        DrawContext context;
        context.port = &view.port;
        if (kind == kScreenPass) {
            drawSketchScreen(rect, &context);
        } else {
            drawSketchPrint(nullptr, &context, rect);
        }
        endViewRender(&view.port);
        view.memoryDC->surface()->finish();
    }
};

TEST_F(SketchRenderTest, MatchesTheReferenceImage) {
    GObj* a = freePoint(40, 40);
    GObj* b = freePoint(150, 60);
    GObj* c = freePoint(70, 170);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* bc = construct(constraint::Segment, {b, c});
    GObj* ca = construct(constraint::Segment, {c, a});
    GObj* triangle = construct(constraint::PolygonFromPoints, {a, b, c});
    construct(constraint::Midpoint, {ab});
    GObj* middle = construct(constraint::Midpoint, {bc});
    construct(constraint::Midpoint, {ca});
    GObj* centre = freePoint(235, 70);
    GObj* through = freePoint(280, 95);
    GObj* circle = construct(constraint::CircleFromTwoPoints, {centre, through});
    GObj* disc = construct(constraint::CircleInterior, {circle});
    GObj* arcStart = freePoint(190, 200);
    GObj* arcMiddle = freePoint(240, 170);
    GObj* arcEnd = freePoint(300, 205);
    GObj* arc = construct(constraint::Arc3Points, {arcStart, arcMiddle, arcEnd});
    GObj* sector = construct(constraint::ArcSector, {arc});
    construct(constraint::Ray, {a, middle});
    GObj* line = construct(constraint::Line, {centre, arcMiddle});
    GObj* dragged = freePoint(20, 225);
    for (GObj* obj : {a, b, c, ab, bc, ca, triangle, circle, disc, arc, sector, line}) {
        ASSERT_NE(obj, nullptr);
        ASSERT_TRUE(obj->defined);
    }
    const ColorRef red = makeColorRef(220, 30, 30);
    const ColorRef navy = makeColorRef(20, 40, 140);
    const ColorRef green = makeColorRef(30, 150, 60);
    const ColorRef orange = makeColorRef(240, 140, 20);
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        obj->color = obj->kind == kind::Point ? red : navy;
    }
    triangle->color = makeColorRef(80, 140, 255);
    triangle->frameFlags = kFramePerimeter;
    circle->color = green;
    disc->color = green;
    disc->opacity = 0.3f;
    arc->color = orange;
    sector->color = orange;
    line->linePattern = kDashedLine;
    line->color = makeColorRef(120, 120, 120);
    arc->lineWidth = kThickLine;
    dragged->pointSize = kLargePoint;
    setGObjDrawFlags(bc, kDrawHighlighted);
    selectGObj(triangle);
    selectGObj(circle);
    selectGObj(through);
    selectGObj(sector);
    selectGObj(ca);

    FakeView view(320, 240, nullptr);
    render(view, sketch->window);
    // A traced point dragged in steps leaves its trace behind.
    dragged->traced = 1;
    dragged->motionState = 1;
    for (double x : {40.0, 60.0, 80.0, 100.0, 120.0}) {
        movePoint(dragged, x, 225 - (x - 20) / 5);
        render(view, sketch->invalidRect);
    }
    dragged->motionState = 0;

    const QImage picture = view.buffer.convertToFormat(QImage::Format_ARGB32);
    picture.save(QDir::current().filePath("sketch_render.png"), "PNG");
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const QString reference = QString::fromUtf8(source) + "/tests/draw/reference/sketch_render.png";
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(picture.save(reference, "PNG"));
    }
    QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "missing " << reference.toStdString();
    EXPECT_LE(testing::differingPixels(picture, expected, 8), 16)
        << "compare sketch_render.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion

namespace trellion {
namespace {

// The print pass draws what each kind gives for output: axes with their
// ticks and the grid, as on screen.
TEST_F(SketchRenderTest, AxesAndGridsPrint) {
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    ASSERT_NE(system, nullptr);
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        obj->color = makeColorRef(0, 0, 0);
    }
    const CoordSysData& data = coordSysData(system);
    FakeView view(320, 240, nullptr);
    pass(view, sketch->window, kPrintPass);

    const int ox = static_cast<int>(std::lround(data.origin.x));
    const int oy = static_cast<int>(std::lround(data.origin.y));
    const auto dark = [&](int x, int y) { return qGray(view.buffer.pixel(x, y)) < 128; };
    // Both axis lines, away from the grid lines.
    EXPECT_TRUE(dark(ox + 7, oy));
    EXPECT_TRUE(dark(ox, oy + 7));
    // A grid line one spacing right of the origin, lighter than the axes.
    const int gx = static_cast<int>(std::lround(data.origin.x + data.gridSpacingX));
    EXPECT_NE(view.buffer.pixel(gx, oy - 7), qRgb(255, 255, 255));
}

// A redraw meeting only objects of the lowest layer still shows the traces
// of the layer above them: a pass closes by compositing both trace layers.
TEST_F(SketchRenderTest, RedrawWithoutUpperObjectsShowsBothTraceLayers) {
    GObj* a = freePoint(20, 20);
    GObj* b = freePoint(120, 20);
    GObj* c = freePoint(70, 120);
    construct(constraint::PolygonFromPoints, {a, b, c});
    FakeView view(320, 240, nullptr);
    render(view, sketch->window);
    const QRgb traceColor = qRgb(200, 0, 0);
    for (VQDPixelBuffer* layer : {&view.layers[0], &view.layers[1]}) {
        clearPixelBuffer(layer);
    }
    VQDPixelBuffer::BitmapWithPixels& bitmap = *view.layers[1].bitmap;
    std::uint8_t* row = bitmap.pixels() + 60 * bitmap.stride();
    reinterpret_cast<std::uint32_t*>(row)[70] = 0xFF000000u | traceColor;
    growPixelBufferDirtyRect(60, 50, 20, 20, &view.layers[1]);
    sketch->traceBounds = Rect16{60, 50, 80, 70};
    pass(view, Rect16{60, 50, 80, 70}, kScreenPass);
    EXPECT_EQ(view.buffer.pixel(70, 60), traceColor);
}

}  // namespace
}  // namespace trellion
