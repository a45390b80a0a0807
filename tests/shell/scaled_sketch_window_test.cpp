// The sketch on a scaled screen, through the program's main window: drawn at
// the screen's device resolution, it looks as it does unscaled, only sharper.
// Registered once more for each ratio the desktop gives (QT_SCALE_FACTOR 1.25,
// 1.5, 1.75, 2 and 3). The unscaled picture it is compared with is the view's own
// sketch drawn by one screen pass at one device pixel a view pixel.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "compute/measurements/measurement.h"
#include "core/tasks/task_list.h"
#include "document/printing/picture_export.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/draw_port.h"
#include "draw/port/surface.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/render/view_render.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/opacity.h"
#include "model/sketch/current_sketch.h"
#include "model/geometry/rect16_ops.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"
#include "shell/app/vqd_app.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell_test_support.h"
#include "shell/documents/vqd_app_doc.h"
#include "support/image_compare.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// The ratio the run was started with.
double wantedRatio() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// Ink on the white page: a channel well away from white.
bool inked(QRgb pixel) {
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 192;
}

// The inked pixels in a row through `at` along (dx, dy), `at` included.
int inkedRun(const QImage& image, QPoint at, int dx, int dy) {
    if (!image.rect().contains(at) || !inked(image.pixel(at))) return 0;
    int run = 1;
    for (int sign : {-1, 1}) {
        QPoint p = at + sign * QPoint(dx, dy);
        while (image.rect().contains(p) && inked(image.pixel(p))) {
            ++run;
            p += sign * QPoint(dx, dy);
        }
    }
    return run;
}

// What the view shows drawn whole by one screen pass on a copy of its port,
// at `ratio` device pixels a view pixel.
QImage drawnAt(CVQDView& view, double ratio) {
    const QSize size = view.viewport()->size();
    QImage image(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    auto surface = std::make_shared<Surface>(&image);
    const SurfacePixelRatio scaled(surface.get(), ratio);
    DeviceContext dc(surface);
    const ViewMapping pixels{viewCoordinate(view.mapping().sx * ratio), viewCoordinate(view.mapping().sy * ratio),
                             view.mapping().zx * ratio, view.mapping().zy * ratio};
    dc.setWindowOrigin(QPoint(pixels.sx, pixels.sy));
    dc.setWindowScale(pixels.zx);
    DrawPort port = *view.port();
    port.deviceContext = &dc;
    port.targetDC = &dc;
    port.memoryDC = &dc;
    const Rect16 area = view.visibleArea();
    port.frameRect = {area.left, area.top, area.right, area.bottom};
    const DeviceRect clip = sketchRectToView(pixels, area);
    CurrentSketchScope scope(view.document()->sketch());
    beginViewRender(area, &clip, &port);
    DrawContext context;
    context.port = &port;
    drawSketchScreen(area, &context);
    endViewRender(&port);
    surface->forgetImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A channel of two pixels apart by more than a drag's pictures round it.
bool farApart(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3 ||
           std::abs(qBlue(a) - qBlue(b)) > 3;
}

class ScaledSketchTest : public testing::ProgramTest {
  protected:
    // One heartbeat of 40 ms on the test's clock, and what it set going.
    void beat() {
        clock.advance(40);
        runDueTasks();
        QApplication::processEvents();
    }
    // The pointer moved with the button held down, then a heartbeat.
    void moveHeldOver(QWidget* viewport, QPoint to) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        beat();
    }
    // The window's pixels around `at`, read back: a move is shown when they
    // change by more than kRedrawnApart in a channel, not when a paint comes
    // (a paint may change nothing, and the drag's pictures redraw what stands
    // still within a unit or two a channel).
    static constexpr int kRedrawnApart = 8;
    static QImage nearPointer(QWidget* viewport, QPoint at) {
        return viewport->grab(QRect(at - QPoint(16, 16), QSize(32, 32))).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // A small lesson figure: a thin segment AB, a thick segment CD, a lone
    // point E, a circle and AB's length, in a 600 by 420 window.
    struct Lesson {
        CVQDView* view = nullptr;
        Sketch* sketch = nullptr;
        GObj* e = nullptr;
        GObj* length = nullptr;
        Point16 thinMiddle, thickMiddle, lone;
    };
    Lesson drawLesson() {
        const PlacedDocument placed = newActiveDocument();
        Lesson lesson{placed.view, placed.sketch};
        if (placed.view == nullptr) return lesson;
        CurrentSketchScope scope(placed.sketch);
        const Rect16 seen = placed.sketch->window;
        const auto at = [&](int x, int y) { return Point16{static_cast<std::int16_t>(seen.left + x),
                                                           static_cast<std::int16_t>(seen.top + y)}; };
        const auto point = [&](int x, int y) {
            const Point16 p = at(x, y);
            return testing::freePointInSketch(p.x, p.y);
        };
        GObj* thin = testing::constructInSketch(constraint::Segment, {point(60, 60), point(260, 60)});
        GObj* thick = testing::constructInSketch(constraint::Segment, {point(60, 150), point(260, 150)});
        thick->lineWidth = kThickLine;
        lesson.e = point(120, 250);
        testing::constructInSketch(constraint::CircleFromTwoPoints, {point(420, 150), point(420, 220)});
        lesson.length = testing::constructInSketch(constraint::MeasurementLength, {thin});
        lesson.thinMiddle = at(160, 60);
        lesson.thickMiddle = at(160, 150);
        lesson.lone = at(120, 250);
        sketchInvalidateRect(placed.sketch->window);
        modelServices().requestViewRedraw(placed.sketch, true);
        QApplication::processEvents();
        return lesson;
    }
    // The device pixel at the middle of sketch point p's view pixel.
    static QPoint devicePixel(const CVQDView* view, Point16 p) {
        const QPoint at = sketchPointToViewPoint(view->mapping(), p);
        const double ratio = view->viewport()->devicePixelRatioF();
        return QPoint(static_cast<int>((at.x() + 0.5) * ratio), static_cast<int>((at.y() + 0.5) * ratio));
    }
    // The drawn widths: across the lone point, and across the thin and the thick segment.
    struct Widths {
        int point, thin, thick;
    };
    static Widths widthsIn(const QImage& image, const std::function<QPoint(Point16)>& pixel, const Lesson& lesson) {
        return {inkedRun(image, pixel(lesson.lone), 1, 0), inkedRun(image, pixel(lesson.thinMiddle), 0, 1),
                inkedRun(image, pixel(lesson.thickMiddle), 0, 1)};
    }
};

TEST_F(ScaledSketchTest, TheSketchIsDrawnAtTheScreensResolutionAsItLooksUnscaled) {
    const Lesson lesson = drawLesson();
    ASSERT_NE(lesson.view, nullptr);
    const double ratio = wantedRatio();
    QWidget* viewport = lesson.view->viewport();
    ASSERT_DOUBLE_EQ(viewport->devicePixelRatioF(), ratio);
    const QImage shot = lesson.view->backBuffer().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.width(), static_cast<int>(std::ceil(viewport->width() * ratio))) << "one pixel a device pixel";
    EXPECT_EQ(shot.height(), static_cast<int>(std::ceil(viewport->height() * ratio)));
    shot.save(QDir::current().filePath(QString("scaled_lesson_%1.png").arg(ratio)), "PNG");

    // What reaches the screen is the buffer, device pixel for device pixel:
    // neither scaled nor shifted by a fraction on the way.
    const QImage screen = viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect common = screen.rect() & shot.rect();
    EXPECT_LE(std::abs(screen.width() - shot.width()), 1);
    EXPECT_EQ(testing::differingPixels(screen.copy(common), shot.copy(common), 0), 0)
        << "the view's window against its buffer";

    // The unscaled picture, its sketch point p at view pixel p - origin.
    const QImage unscaled = drawnAt(*lesson.view, 1.0);
    unscaled.save(QDir::current().filePath("scaled_lesson_unscaled.png"), "PNG");
    const ViewMapping mapping = lesson.view->mapping();
    const Widths one = widthsIn(unscaled, [&](Point16 p) { return sketchPointToViewPoint(mapping, p); }, lesson);
    const Widths now = widthsIn(shot, [&](Point16 p) { return devicePixel(lesson.view, p); }, lesson);
    ASSERT_GT(one.point, 2);
    ASSERT_EQ(one.thin, 1) << "a one-pixel line";
    ASSERT_GT(one.thick, 2);
    // The sizes grow with the ratio, give or take the device pixel that an
    // edge at a fractional ratio rounds to.
    const double slack = ratio == std::floor(ratio) ? 0.0 : 1.0;
    EXPECT_NEAR(now.point, one.point * ratio, slack + 1) << "the lone point across";
    EXPECT_NEAR(now.thin, one.thin * ratio, slack) << "the thin segment across";
    EXPECT_NEAR(now.thick, one.thick * ratio, slack + 1) << "the thick segment across";

    // Scaled up smoothly, the unscaled picture is this one but for edges:
    // no more than 1.5% of the pixels differ by more than 96 in a channel
    // (unscaled, none by more than rounding).
    const QImage expected = unscaled.scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int apart = testing::differingPixels(shot, expected, ratio == 1.0 ? 3 : 96);
    EXPECT_LE(apart, ratio == 1.0 ? 0.0 : shot.width() * shot.height() * 0.015)
        << "compare scaled_lesson_" << ratio << ".png with scaled_lesson_unscaled.png in the test's working directory";

    // Sharper: at a whole ratio, the edges of curves and letters are drawn
    // into the device pixels, not as blocks of one colour.
    if (ratio >= 2.0 && ratio == std::floor(ratio)) {
        const int n = static_cast<int>(ratio);
        int inkedBlocks = 0;
        int mixedBlocks = 0;
        for (int y = 0; y + n <= shot.height(); y += n) {
            for (int x = 0; x + n <= shot.width(); x += n) {
                bool ink = false;
                bool mixed = false;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        ink = ink || inked(shot.pixel(x + i, y + j));
                        mixed = mixed || shot.pixel(x + i, y + j) != shot.pixel(x, y);
                    }
                inkedBlocks += ink ? 1 : 0;
                mixedBlocks += ink && mixed ? 1 : 0;
            }
        }
        EXPECT_GT(mixedBlocks, inkedBlocks / 10) << "of " << inkedBlocks << " inked blocks";
    }

    // What the sketch measures does not follow the screen: AB is 200 units,
    // at the live resolution's units an inch.
    EXPECT_NEAR(measureData(lesson.length).value, 200 * 2.54 / globalPreferences().liveResolution, 1e-9);
    // A picture of the sketch (image export, copy as picture) is of the
    // sketch's own pixels at any ratio.
    CurrentSketchScope scope(lesson.sketch);
    const Rect16 seen = lesson.sketch->window;
    const std::optional<QImage> exported = renderSketchBitmap(1, seen);
    ASSERT_TRUE(exported.has_value());
    EXPECT_EQ(exported->size(), QSize(seen.right - seen.left, seen.bottom - seen.top));
    const Widths pictured = widthsIn(exported->convertToFormat(QImage::Format_ARGB32),
                                     [&](Point16 p) { return QPoint(p.x - seen.left, p.y - seen.top); }, lesson);
    EXPECT_EQ(pictured.point, one.point);
    EXPECT_EQ(pictured.thin, one.thin);
    EXPECT_EQ(pictured.thick, one.thick);
}

// Picking and dragging go by view pixels: a press two view pixels beside
// the point takes it at any ratio, and the drag's pictures, tiles and bands
// leave what a whole redraw draws, without a seam at a fractional ratio.
TEST_F(ScaledSketchTest, APointIsTakenAtTheSameDistanceAndDraggedWithoutSeams) {
    const Lesson lesson = drawLesson();
    ASSERT_NE(lesson.view, nullptr);
    QWidget* viewport = lesson.view->viewport();
    const DPoint start = pointData(lesson.e).location;
    const QPoint from = sketchPointToViewPoint(lesson.view->mapping(), lesson.lone) + QPoint(2, 1);
    // Moves with the button held, each when the drag's tick is due.
    const auto moveHeld = [&](QPoint to) {
        clock.advance(50);
        runDueTasks();
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QApplication::processEvents();
    };
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 5; ++step) moveHeld(from + QPoint(9 * std::min(step, 4), 5 * std::min(step, 4)));
    EXPECT_EQ(pointData(lesson.e).location.x, start.x + 36) << "the point was taken and followed";
    EXPECT_EQ(pointData(lesson.e).location.y, start.y + 20);
    const QImage dragged = lesson.view->backBuffer().copy();
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(36, 20));

    lesson.view->invalidateAll();
    {
        CurrentSketchScope scope(lesson.sketch);
        modelServices().requestViewRedraw(lesson.sketch, true);
    }
    const QImage whole = lesson.view->backBuffer();
    ASSERT_EQ(dragged.size(), whole.size());
    int seams = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) seams += farApart(dragged.pixel(x, y), whole.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(seams, 0) << "pixels the drag left unlike a whole redraw";
}

// A lesson's triangle that most of the figure hangs on (its interior,
// medians, perpendicular bisectors across the view, circumcircle, angle mark
// and a measurement), dragged by a vertex: the drag keeps no pictures, and
// leaves what a whole redraw draws at any ratio.
TEST_F(ScaledSketchTest, ATriangleThatMostOfTheFigureHangsOnIsDraggedWithoutPictures) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.view, nullptr);
    GObj* a = nullptr;
    Point16 vertex{};
    {
        CurrentSketchScope scope(placed.sketch);
        using testing::constructInSketch;
        const Rect16 seen = placed.sketch->window;
        const auto point = [&](int x, int y) { return testing::freePointInSketch(seen.left + x, seen.top + y); };
        vertex = Point16{static_cast<std::int16_t>(seen.left + 80), static_cast<std::int16_t>(seen.top + 300)};
        a = point(80, 300);
        GObj* b = point(400, 330);
        GObj* c = point(220, 60);
        GObj* ab = constructInSketch(constraint::Segment, {a, b});
        GObj* bc = constructInSketch(constraint::Segment, {b, c});
        constructInSketch(constraint::Segment, {c, a});
        setGObjOpacity(constructInSketch(constraint::PolygonFromPoints, {a, b, c}), 0.5f);
        GObj* midAB = constructInSketch(constraint::Midpoint, {ab});
        GObj* midBC = constructInSketch(constraint::Midpoint, {bc});
        constructInSketch(constraint::Segment, {a, midBC});
        constructInSketch(constraint::Segment, {c, midAB});
        GObj* o = constructInSketch(constraint::Intersection,
                                    {constructInSketch(constraint::Perpendicular, {midAB, ab}),
                                     constructInSketch(constraint::Perpendicular, {midBC, bc})});
        constructInSketch(constraint::CircleFromTwoPoints, {o, a});
        setGObjOpacity(constructInSketch(constraint::AngleMarker_Simple, {b, a, c}), 0.25f);
        constructInSketch(constraint::MeasurementLength, {ab});
        constructInSketch(constraint::Segment, {point(480, 40), point(560, 380)});
        sketchInvalidateRect(placed.sketch->window);
        modelServices().requestViewRedraw(placed.sketch, true);
    }
    QApplication::processEvents();
    QWidget* viewport = placed.view->viewport();
    const QPoint from = sketchPointToViewPoint(placed.view->mapping(), vertex);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) moveHeldOver(viewport, from + QPoint(7 * step, -4 * step));
    EXPECT_EQ(pointData(a).location.x, vertex.x + 28) << "the vertex was taken and followed";
    EXPECT_TRUE(placed.view->dragPictures().kept());
    EXPECT_EQ(placed.view->dragPictures().bytes(), 0u) << "pictures kept while most of the figure moves";
    const QImage dragged = placed.view->backBuffer().copy();
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(28, -16));

    placed.view->invalidateAll();
    {
        CurrentSketchScope scope(placed.sketch);
        modelServices().requestViewRedraw(placed.sketch, true);
    }
    const QImage whole = placed.view->backBuffer();
    ASSERT_EQ(dragged.size(), whole.size());
    // The tick draws the whole view in bands, the redraw in one pass: where a
    // line's smoothed edge crosses a band's edge the two differ by up to 5 in
    // a channel (seen at ratio 3), which no eye tells apart; a stale or
    // missing stroke differs by far more.
    const auto farApartAcrossBands = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) > 5 || std::abs(qGreen(p) - qGreen(q)) > 5 ||
               std::abs(qBlue(p) - qBlue(q)) > 5;
    };
    int seams = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            seams += farApartAcrossBands(dragged.pixel(x, y), whole.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(seams, 0) << "pixels the drag left unlike a whole redraw";
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

// A point held still with the button down redraws nothing after the frame
// that shows its last move, however many heartbeats pass; the next move is
// drawn again.
TEST_F(ScaledSketchTest, AHeldPointerAtRestRedrawsNothing) {
    const Lesson lesson = drawLesson();
    ASSERT_NE(lesson.view, nullptr);
    QWidget* viewport = lesson.view->viewport();
    const DPoint start = pointData(lesson.e).location;
    const QPoint from = sketchPointToViewPoint(lesson.view->mapping(), lesson.lone);
    const auto moveHeld = [&](QPoint to) { moveHeldOver(viewport, to); };
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) moveHeld(from + QPoint(9 * step, 5 * step));
    ASSERT_EQ(pointData(lesson.e).location.x, start.x + 36) << "the point was taken and followed";
    ASSERT_TRUE(lesson.view->dragPictures().kept());

    // The frame that shows the last move may reach the window a beat later;
    // then three seconds of heartbeats with the pointer still.
    beat();
    const int renders = lesson.view->renders();
    const int paints = counter.paints;
    for (int i = 0; i < 75; ++i) beat();
    EXPECT_EQ(lesson.view->renders() - renders, 0) << "renders while the pointer rested";
    EXPECT_EQ(counter.paints - paints, 0) << "paints while the pointer rested";

    const QImage before = nearPointer(viewport, from + QPoint(40, 24));
    moveHeld(from + QPoint(40, 24));
    EXPECT_EQ(pointData(lesson.e).location.x, start.x + 40) << "the drag goes on after the rest";
    EXPECT_GT(lesson.view->renders(), renders) << "the move after the rest is drawn";
    EXPECT_GT(testing::differingPixels(nearPointer(viewport, from + QPoint(40, 24)), before, kRedrawnApart), 0)
        << "the move after the rest is shown near the pointer";
    viewport->removeEventFilter(&counter);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 24));
}

// A point dragged over a target and left to rest there snaps onto it and
// lights the target; from then on the held pointer redraws nothing (the
// target's highlight is put back each 100 ms, over the same pixels). Going
// on from target to target, lighting each and darkening the last, the drag
// draws the highlights without making its pictures again: what they hold
// stays what the first tick made, however often the targets change.
TEST_F(ScaledSketchTest, APointRestingOverTargetsRedrawsNothingAndKeepsItsPictures) {
    const Lesson lesson = drawLesson();
    ASSERT_NE(lesson.view, nullptr);
    QWidget* viewport = lesson.view->viewport();
    const QPoint from = sketchPointToViewPoint(lesson.view->mapping(), lesson.lone);
    const auto moveHeld = [&](QPoint to) { moveHeldOver(viewport, to); };
    // Rests past the merge's half second: the target found there is lit and
    // the point snaps onto it, with no move after the rest.
    const auto rest = [&] {
        for (int i = 0; i < 15; ++i)
            beat();
    };
    const QPoint thick = sketchPointToViewPoint(lesson.view->mapping(), lesson.thickMiddle);
    const QPoint thin = sketchPointToViewPoint(lesson.view->mapping(), lesson.thinMiddle);
    const QPoint bare = (thick + thin) / 2;
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    moveHeld(from + QPoint(12, -8));
    ASSERT_TRUE(lesson.view->dragPictures().kept());
    const int made = lesson.view->dragPictures().timesMade();

    moveHeld(thick);
    rest();
    ASSERT_EQ(pointData(lesson.e).location.y, lesson.thickMiddle.y) << "snapped onto the thick segment";
    // Along the target, within the pick distance of where it rested: the
    // highlight's rectangle follows the snapped place.
    moveHeld(thick + QPoint(2, 0));
    const std::size_t bytes = lesson.view->dragPictures().bytes();
    ASSERT_GT(bytes, 0u);
    beat();
    const int renders = lesson.view->renders();
    const int paints = counter.paints;
    for (int i = 0; i < 75; ++i) beat();
    EXPECT_EQ(lesson.view->renders() - renders, 0) << "renders while the pointer rested on a target";
    EXPECT_EQ(counter.paints - paints, 0) << "paints while the pointer rested on a target";

    for (const QPoint& to : {bare, thin, bare, thick}) {
        moveHeld(to);
        rest();
    }
    // From the lit thick segment straight onto the thin one.
    moveHeld(thin);
    rest();
    EXPECT_EQ(pointData(lesson.e).location.y, lesson.thinMiddle.y) << "snapped onto the thin segment";
    EXPECT_EQ(lesson.view->dragPictures().timesMade(), made) << "pictures made again for a highlight";
    EXPECT_LE(lesson.view->dragPictures().bytes(), bytes) << "bytes the pictures hold after the targets";
    viewport->removeEventFilter(&counter);
    // Off every target before the release: nothing merges.
    moveHeld(bare);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, bare);
}

// Single moves a second apart, as the heartbeat sees them, from a rest that
// snapped the dragged point onto a crossing: each move changes the window's
// pixels near the pointer before a rest at its new place counts. Held on the crossing while the
// pointer moved on along one of its segments, the point stood still and
// nothing near the pointer changed.
TEST_F(ScaledSketchTest, EachSingleMoveFromASnappedRestIsShownNearThePointer) {
    const Lesson lesson = drawLesson();
    ASSERT_NE(lesson.view, nullptr);
    QWidget* viewport = lesson.view->viewport();
    {
        // A segment through the thin one's middle at a shallow slope: near
        // their crossing the pointer lies on both, as it does where many
        // lines meet in a crowded sketch.
        CurrentSketchScope scope(lesson.sketch);
        const Point16 x = lesson.thinMiddle;
        testing::constructInSketch(constraint::Segment, {testing::freePointInSketch(x.x - 100, x.y - 10),
                                                         testing::freePointInSketch(x.x + 100, x.y + 10)});
        sketchInvalidateRect(lesson.sketch->window);
        modelServices().requestViewRedraw(lesson.sketch, true);
    }
    QApplication::processEvents();
    const QPoint crossing = sketchPointToViewPoint(lesson.view->mapping(), lesson.thinMiddle);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier,
                      sketchPointToViewPoint(lesson.view->mapping(), lesson.lone));
    QPoint at = crossing + QPoint(2, 0);
    moveHeldOver(viewport, at);
    // The rest snaps the point onto the crossing; each move after a rest goes
    // on along the thin segment, past the pick distance, a few units a second,
    // and is shown before the next rest could count (half a second).
    for (int i = 0; i < 25; ++i)
        beat();
    EXPECT_NEAR(pointData(lesson.e).location.x, lesson.thinMiddle.x, 1e-6) << "on the crossing";
    EXPECT_NEAR(pointData(lesson.e).location.y, lesson.thinMiddle.y, 1e-6);
    for (const int dx : {3, 3, 3, 3}) {
        for (int i = 0; i < 25; ++i) beat();
        const QImage before = nearPointer(viewport, at + QPoint(dx, 0));
        at += QPoint(dx, 0);
        moveHeldOver(viewport, at);
        for (int i = 0; i < 10; ++i)
            beat();
        EXPECT_GT(testing::differingPixels(nearPointer(viewport, at), before, kRedrawnApart), 0)
            << "the move to " << at.x() - crossing.x() << " units from the crossing, at ratio "
            << viewport->devicePixelRatioF();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

// A traced point leaves its trace at the screen's resolution: each mark is
// drawn into device pixels, its edges hard at a whole ratio as they are
// unscaled (not a picture of view pixels blown up, soft at every edge), and
// it grows with the ratio.
TEST_F(ScaledSketchTest, ATraceIsDrawnAtTheScreensResolution) {
    const Lesson lesson = drawLesson();
    ASSERT_NE(lesson.view, nullptr);
    const double ratio = wantedRatio();
    {
        CurrentSketchScope scope(lesson.sketch);
        sketchPrefs()->traceFade = 0;
        lesson.e->traced = 1;
    }
    QWidget* viewport = lesson.view->viewport();
    const QPoint from = sketchPointToViewPoint(lesson.view->mapping(), lesson.lone);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 5; ++step) {
        clock.advance(50);
        runDueTasks();
        const QPoint to = from + QPoint(9 * std::min(step, 4), 5 * std::min(step, 4));
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QApplication::processEvents();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(36, 20));
    QApplication::processEvents();
    ASSERT_FALSE(rectIsEmpty(lesson.sketch->traceBounds)) << "the drag left a trace";

    // The mark left where the point passed two steps along, away from the
    // point and from where it started.
    const Point16 passed{static_cast<std::int16_t>(lesson.lone.x + 18), static_cast<std::int16_t>(lesson.lone.y + 10)};
    const QImage shot = lesson.view->backBuffer().convertToFormat(QImage::Format_ARGB32);
    const QPoint centre = devicePixel(lesson.view, passed);
    const int across = inkedRun(shot, centre, 1, 0);
    const int down = inkedRun(shot, centre, 0, 1);
    ASSERT_GT(across, 0) << "a mark where the point passed";
    EXPECT_EQ(across, down);
    EXPECT_GE(across, 2 * ratio) << "the mark grows with the ratio";
    if (ratio != std::floor(ratio)) return;
    const int n = static_cast<int>(ratio);
    EXPECT_EQ(across % n, 0) << "whole view pixels of the mark";
    // Inside the mark one colour, and around it only the page: nothing
    // in between, as a picture of view pixels scaled up smoothly leaves.
    const QRgb ink = shot.pixel(centre);
    int between = 0;
    for (int y = centre.y() - 4 * n; y <= centre.y() + 4 * n; ++y)
        for (int x = centre.x() - 4 * n; x <= centre.x() + 4 * n; ++x) {
            const QRgb pixel = shot.pixel(x, y);
            between += pixel != ink && pixel != qRgb(255, 255, 255) ? 1 : 0;
        }
    EXPECT_EQ(between, 0) << "pixels neither the mark's nor the page's";
}

}  // namespace
}  // namespace trellion
