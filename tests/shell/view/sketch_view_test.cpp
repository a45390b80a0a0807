#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "core/tasks/task_list.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/render/view_render.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/trackers/point_merge_tracker.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/opacity.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/documents/document_prompts.h"
#include "shell/menus/menu_dismiss_watch.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_shell_services.h"
#include "shell/documents/vqd_app_doc.h"
#include "../shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

std::vector<Point16> contextMenuPoints;

// A document with one page shown in a 200 x 150 view, its page the front sketch.
class SketchViewTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        shellState().menusReady = true;
        installViewServices();
        contextMenuPoints.clear();
        interactServices().showContextMenu = [](GObj*, Point16 p) { contextMenuPoints.push_back(p); };
        ASSERT_TRUE(document.onNewDocument(QStringLiteral("Untitled 1")));
        {
            CurrentSketchScope scope(document.sketch());
            activateFrontSketch();
        }
        view = std::make_unique<CVQDView>(&document);
        view->resize(200, 150);
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        view.reset();
        // The pages go while the engine still runs, which frees what their objects hold.
        document.onNewDocument(QString());
        removeViewServices();
        resetShellState();
        ShellTest::TearDown();
    }
    QWidget* viewport() { return view->viewport(); }
    // Device pixels a view pixel: the back buffer is drawn at the screen's
    // resolution (the test runs again on screens scaled 1.25, 1.5 and 2).
    double ratio() { return viewport()->devicePixelRatioF(); }
    // The buffer's pixel at the middle of view pixel (x, y).
    QRgb shownAt(int x, int y) {
        return view->backBuffer().pixel(static_cast<int>((x + 0.5) * ratio()),
                                        static_cast<int>((y + 0.5) * ratio()));
    }
    GObj* freePoint(double x, double y) {
        CurrentSketchScope scope(document.sketch());
        std::int16_t status = 0;
        GObj* point = newGObjOfConstraint(kShown, 0, constraint::Free, nullptr, 0, true, false, &status);
        setPointLocation(nullptr, point, true, x, y);
        invalidateGObj(point);
        return point;
    }

    testing::SilentPrompts prompts;
    CVQDAppDoc document{&prompts};
    std::unique_ptr<CVQDView> view;
};

TEST_F(SketchViewTest, RedrawRequestsRenderIntoTheBackBuffer) {
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(shownAt(50, 60), white);
    freePoint(50, 60);
    {
        CurrentSketchScope scope(document.sketch());
        modelServices().requestViewRedraw(document.sketch(), true);
    }
    EXPECT_NE(shownAt(50, 60), white) << "the point is drawn";
    EXPECT_TRUE(rectIsEmpty(document.sketch()->invalidRect)) << "emptied once the views have it";
    EXPECT_EQ(shownAt(150, 120), white);
    EXPECT_EQ(view->backBuffer().size(), QSize(static_cast<int>(std::ceil(viewport()->width() * ratio())),
                                               static_cast<int>(std::ceil(viewport()->height() * ratio()))))
        << "at the screen's resolution";
}

TEST_F(SketchViewTest, AViewSizedBeforeItsFirstPaintDrawsTheSketchOnce) {
    // As a document window opening maximised: shown, sized, then painted.
    // Drawn when shown as well, a large sketch took twice as long to appear.
    freePoint(50, 50);
    CVQDView second(&document);
    second.resize(120, 90);
    second.show();
    second.resize(260, 180);
    QApplication::processEvents();
    EXPECT_EQ(second.renders(), 1);
    // Its far corner is drawn: the sketch's white, not the image's unset pixels.
    const QPoint corner(static_cast<int>((second.viewport()->width() - 1) * ratio()),
                        static_cast<int>((second.viewport()->height() - 1) * ratio()));
    ASSERT_GT(corner.x(), static_cast<int>(120 * ratio()));
    EXPECT_EQ(second.backBuffer().pixel(corner), qRgb(255, 255, 255));
}

TEST_F(SketchViewTest, WheelNotchScrolls24UnitsAndClicksFollowTheScroll) {
    // Also run on scaled screens: the same logical points, the same sketch points.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(view->devicePixelRatio(), qgetenv("QT_SCALE_FACTOR").toDouble());
    }
    const int top = document.sketch()->window.top;
    QWheelEvent notch(QPointF(20, 20), viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &notch);
    EXPECT_EQ(document.sketch()->window.top, top + 24);
    EXPECT_EQ(view->mapping().sy, top + 24);

    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
    ASSERT_EQ(contextMenuPoints.size(), 1u);
    EXPECT_EQ(contextMenuPoints[0], (Point16{30, static_cast<std::int16_t>(top + 24 + 40)}));
}

TEST_F(SketchViewTest, ScrollBarLineStepsMoveTheOriginByEight) {
    freePoint(50, 60);
    modelServices().requestViewRedraw(document.sketch(), true);
    view->scrollStep(Qt::Vertical, ScrollStep::LineDown);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_NE(shownAt(50, 52), white) << "the pixels moved up with the scroll";
    EXPECT_EQ(shownAt(50, 60), white);
    view->scrollStep(Qt::Horizontal, ScrollStep::LineUp);
    EXPECT_EQ(view->mapping().sy, 8);
    EXPECT_EQ(view->mapping().sx, -8);
    EXPECT_EQ(view->scrollAxis(Qt::Horizontal).minimum, -8) << "the range widens";
    EXPECT_EQ(document.sketch()->window.left, -8);
    EXPECT_EQ(view->logicalClientRect(), (DeviceRect{-8, 8, -8 + viewport()->width(), 8 + viewport()->height()}));
}

TEST_F(SketchViewTest, TheActivatingClickIsSwallowedAndItsReleaseIsAMove) {
    DocumentViews& views = document.views();
    views.swallowClick = true;
    views.activationClick = true;
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(pointerState().trackingMode, kTrackIdle) << "no marquee began";
    EXPECT_FALSE(views.swallowClick);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_FALSE(views.activationClick);
    EXPECT_EQ(pointerState().trackingMode, kTrackIdle);

    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(pointerState().trackingMode, kTrackMarquee) << "the next press reaches the sketch";
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
}

// The arrow tool's scripts, replayed as real mouse events on the view.
TEST_F(SketchViewTest, ArrowScriptsThroughTheView) {
    GObj* p = freePoint(40, 40);
    GObj* q = freePoint(120, 90);
    modelServices().requestViewRedraw(document.sketch(), true);
    auto viewPoint = [&](int x, int y) { return sketchPointToViewPoint(view->mapping(), Point16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}); };
    struct Step {
        const char* what;
        QPoint from;
        QPoint to;  // equal to `from` for a click
        Qt::KeyboardModifiers keys;
        bool pSelected;
        bool qSelected;
    } steps[] = {
        {"click P", {40, 40}, {40, 40}, Qt::NoModifier, true, false},
        {"shift-click Q adds it", {120, 90}, {120, 90}, Qt::ShiftModifier, true, true},
        {"click on nothing", {180, 20}, {180, 20}, Qt::NoModifier, false, false},
        {"marquee over both", {10, 10}, {190, 140}, Qt::NoModifier, true, true},
        {"marquee over Q alone", {100, 70}, {150, 120}, Qt::NoModifier, false, true},
    };
    for (const Step& step : steps) {
        const QPoint from = viewPoint(step.from.x(), step.from.y());
        const QPoint to = viewPoint(step.to.x(), step.to.y());
        QTest::mousePress(viewport(), Qt::LeftButton, step.keys, from);
        if (to != from) {
            QTest::mouseMove(viewport(), (from + to) / 2);
            QTest::mouseMove(viewport(), to);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, step.keys, to);
        CurrentSketchScope scope(document.sketch());
        EXPECT_EQ(isSelectedGObj(*p), step.pSelected) << step.what;
        EXPECT_EQ(isSelectedGObj(*q), step.qSelected) << step.what;
    }
}

TEST_F(SketchViewTest, AClickThatClosesAMenuSelectsNothing) {
    watchMenuDismissPresses();
    GObj* p = freePoint(40, 40);
    {
        CurrentSketchScope scope(document.sketch());
        selectGObj(p);
    }
    QMenu menu;
    menu.addAction("Item");
    menu.popup(view->mapToGlobal(QPoint(150, 5)));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    // The press goes to the open menu, which closes; the platform may hand
    // the same press (same time stamp) on to the view under the pointer.
    const QPointF where(20, 120);
    const QPointF global = viewport()->mapToGlobal(where);
    QMouseEvent outside(QEvent::MouseButtonPress, menu.mapFromGlobal(global), global, Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    outside.setTimestamp(4242);
    QApplication::sendEvent(&menu, &outside);
    QApplication::processEvents();
    EXPECT_FALSE(menu.isVisible());
    QMouseEvent replayed(QEvent::MouseButtonPress, where, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    replayed.setTimestamp(4242);
    QApplication::sendEvent(viewport(), &replayed);
    CurrentSketchScope scope(document.sketch());
    EXPECT_TRUE(isSelectedGObj(*p)) << "the closing click did not deselect";
    EXPECT_EQ(pointerState().trackingMode, kTrackIdle);
}

TEST_F(SketchViewTest, TheCursorFollowsThePointerState) {
    struct Case {
        int shape;
        bool busy;
        Qt::CursorShape expected;  // Qt::BitmapCursor: one of the program's pictures
    } cases[] = {
        {0, false, Qt::BitmapCursor}, {12, false, Qt::IBeamCursor}, {35, false, Qt::SizeHorCursor},
        {36, false, Qt::SizeVerCursor}, {9, true, Qt::WaitCursor},
    };
    for (const Case& c : cases) {
        setPointerShape(c.shape);
        shellState().busyCursorShown = c.busy;
        view->setViewCursor();
        EXPECT_EQ(viewport()->cursor().shape(), c.expected) << c.shape;
    }
    shellState().busyCursorShown = false;
    setPointerShape(9);
    view->setViewCursor();
    EXPECT_EQ(viewport()->cursor().hotSpot(), QPoint(16, 16)) << "a cross-hair's hot spot is its centre";
}

// The view's client area drawn whole by one ordinary screen pass on a copy of
// the view's port, into an image of the back buffer's size.
QImage wholeRedraw(CVQDView& view) {
    QImage image(view.backBuffer().size(), QImage::Format_ARGB32_Premultiplied);
    auto surface = std::make_shared<Surface>(&image);
    const double ratio = view.viewport()->devicePixelRatioF();
    const SurfacePixelRatio scaled(surface.get(), ratio);
    DeviceContext dc(surface);
    // The scroll origin in device pixels, rounded as the view rounds it.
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
    return image;
}

// A drag's pictures laid over each other round a channel by a unit or so
// each; at ratio 3 an edge pixel under two translucent pictures came 4 apart.
constexpr int kMostRounding = 4;

bool nearPixels(QRgb a, QRgb b) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            kMostRounding) {
            return false;
        }
    }
    return true;
}

// The pixels of two images of one size that differ by more than rounding.
int farPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height() + 1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += nearPixels(a.pixel(x, y), b.pixel(x, y)) ? 0 : 1;
        }
    }
    return count;
}

// A small sketch for drags: a translucent interior under a segment whose free
// end is returned, and still objects drawn after them, a segment and another
// translucent interior.
GObj* buildDragSketch(Sketch* sketch) {
    CurrentSketchScope scope(sketch);
    using testing::constructInSketch;
    using testing::freePointInSketch;
    GObj* a = freePointInSketch(20, 20);
    GObj* b = freePointInSketch(180, 30);
    GObj* c = freePointInSketch(90, 135);
    setGObjOpacity(constructInSketch(constraint::PolygonFromPoints, {a, b, c}), 0.5f);
    GObj* dragged = freePointInSketch(60, 90);
    constructInSketch(constraint::Segment, {dragged, freePointInSketch(160, 100)});
    GObj* e = freePointInSketch(100, 15);
    constructInSketch(constraint::Segment, {e, freePointInSketch(110, 140)});
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {e, freePointInSketch(130, 60)});
    setGObjOpacity(constructInSketch(constraint::CircleInterior, {circle}), 0.4f);
    sketchInvalidateRect(sketch->window);
    return dragged;
}

// Each move of a point dragged with the mouse is drawn from the view's
// pictures of what stands still, with the pixels of a whole redraw but for
// rounding.
TEST_F(SketchViewTest, ADragThroughTheViewDrawsTheWholeRedrawsPixels) {
    GObj* dragged = buildDragSketch(document.sketch());
    modelServices().requestViewRedraw(document.sketch(), true);
    // Unscaled, the view's bands draw one pass's very pixels; scaled, their
    // anti-aliased edges over a translucent fill may round a unit apart.
    if (ratio() == 1.0) {
        ASSERT_EQ(view->backBuffer(), wholeRedraw(*view));
    } else {
        ASSERT_EQ(farPixels(view->backBuffer(), wholeRedraw(*view)), 0);
    }

    const QPoint from = sketchPointToViewPoint(view->mapping(), Point16{60, 90});
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The first move starts the drag; the ticks of the moves after it draw.
    const QPoint moves[] = {{4, 2}, {15, -6}, {40, 10}, {70, 30}, {25, -40}};
    for (const QPoint& by : moves) {
        clock.advance(50);  // the drag's tick is due at the move
        QTest::mouseMove(viewport(), from + by);
        if (by != moves[0]) {
            EXPECT_TRUE(view->dragPictures().kept()) << "move by " << by.x() << "," << by.y();
        }
        EXPECT_EQ(farPixels(view->backBuffer(), wholeRedraw(*view)), 0)
            << "move by " << by.x() << "," << by.y();
    }
    EXPECT_EQ(pointData(dragged).location, (DPoint{85, 50})) << "the point followed the mouse";
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, from + moves[4]);
    EXPECT_EQ(farPixels(view->backBuffer(), wholeRedraw(*view)), 0);
    EXPECT_FALSE(view->dragPictures().kept()) << "freed once the drag ended";
    EXPECT_EQ(view->dragPictures().bytes(), 0u);
}

// A point whose disc crosses the edge between two of the view's bands is
// drawn whole: its box is its location, so the band below must visit it too.
TEST_F(SketchViewTest, PointsOnTheEdgeOfTwoBandsAreDrawnWhole) {
    // The first band edge, in view pixels, at any ratio.
    const int edge = static_cast<int>(std::lround(64 / ratio()));
    for (int dy = -3; dy <= 3; ++dy) freePoint(20 + 20 * (dy + 3), edge + dy);
    {
        CurrentSketchScope scope(document.sketch());
        sketchInvalidateRect(document.sketch()->window);
        modelServices().requestViewRedraw(document.sketch(), true);
    }
    EXPECT_EQ(farPixels(view->backBuffer(), wholeRedraw(*view)), 0);
}

// A drag makes its pictures of what stands still once, at its first tick:
// moves over translucent fills and past still segments change nothing that
// stands still, and every move still shows the pixels of a whole redraw.
TEST_F(SketchViewTest, ADragMakesItsPicturesOnce) {
    GObj* dragged = nullptr;
    {
        CurrentSketchScope scope(document.sketch());
        using testing::constructInSketch;
        using testing::freePointInSketch;
        setGObjOpacity(constructInSketch(constraint::PolygonFromPoints,
                                         {freePointInSketch(10, 10), freePointInSketch(190, 20),
                                          freePointInSketch(100, 100)}),
                       0.5f);
        dragged = freePointInSketch(40, 40);
        constructInSketch(constraint::Segment, {dragged, freePointInSketch(150, 30)});
        constructInSketch(constraint::Segment, {freePointInSketch(20, 120), freePointInSketch(190, 120)});
        sketchInvalidateRect(document.sketch()->window);
    }
    modelServices().requestViewRedraw(document.sketch(), true);
    const auto viewPoint = [&](int x, int y) {
        return sketchPointToViewPoint(view->mapping(),
                                      Point16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    };
    // A move after `ms` milliseconds, the due tasks run as the ticker runs them.
    const auto moveAfter = [&](int ms, QPoint to) {
        clock.advance(ms);
        runDueTasks();
        QTest::mouseMove(viewport(), to);
        QApplication::processEvents();
    };
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(40, 40));
    const QPoint onTheWay[] = {viewPoint(44, 52), viewPoint(46, 70), viewPoint(48, 95), viewPoint(50, 121)};
    for (const QPoint& to : onTheWay) moveAfter(50, to);
    ASSERT_TRUE(view->dragPictures().kept());
    EXPECT_EQ(view->dragPictures().timesMade(), 1) << "made at the first tick only";
    EXPECT_EQ(farPixels(view->backBuffer(), wholeRedraw(*view)), 0);

    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(50, 121));
}

// A drag's frames set its pace, not the heartbeat's period: with no time
// passing, each move is drawn at once, since the last move's frame is on the
// screen when the next comes.
TEST_F(SketchViewTest, EachMoveOfADragIsDrawnOnceTheLastIsShown) {
    GObj* dragged = freePoint(40, 40);
    modelServices().requestViewRedraw(document.sketch(), true);
    const auto viewPoint = [&](int x, int y) {
        return sketchPointToViewPoint(view->mapping(),
                                      Point16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    };
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(40, 40));
    const QRgb white = qRgb(255, 255, 255);
    const Point16 moves[] = {{60, 50}, {80, 60}, {100, 70}, {120, 80}};
    for (const Point16& to : moves) {
        QTest::mouseMove(viewport(), viewPoint(to.x, to.y));
        EXPECT_EQ(pointData(dragged).location, (DPoint{double(to.x), double(to.y)})) << to.x;
        EXPECT_NE(shownAt(viewPoint(to.x, to.y).x(), viewPoint(to.x, to.y).y()), white) << to.x;
    }
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(120, 80));
}

// Every paint of the view draws for `ms` on the test's clock, as on a large
// scaled screen the first tick of a drag does.
class SlowPaints : public QObject {
  public:
    SlowPaints(testing::ManualClock& clock, int ms) : clock_(clock), ms_(ms) {}
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const SketchDrawingTime drawing;
            clock_.advance(ms_);
        }
        return false;
    }

  private:
    testing::ManualClock& clock_;
    int ms_;
};

// A drag whose view draws slowly is no rest of the pointer: a point dragged
// a unit or two a move over still points, each move drawn in 600 ms, snaps
// onto none of them (their highlight would change what stands still and
// make the pictures again at every move). A real rest over one still snaps.
TEST_F(SketchViewTest, ASlowlyDrawnDragOverStillPointsMakesItsPicturesOnce) {
    GObj* dragged = nullptr;
    std::vector<GObj*> still;
    {
        CurrentSketchScope scope(document.sketch());
        using testing::constructInSketch;
        using testing::freePointInSketch;
        dragged = freePointInSketch(40, 60);
        constructInSketch(constraint::Segment, {dragged, freePointInSketch(150, 120)});
        for (int x = 44; x <= 76; x += 8) still.push_back(freePointInSketch(x, 61));
        sketchInvalidateRect(document.sketch()->window);
    }
    modelServices().requestViewRedraw(document.sketch(), true);
    const auto viewPoint = [&](int x, int y) {
        return sketchPointToViewPoint(view->mapping(),
                                      Point16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    };
    // A move after 20 ms, the due tasks run as the ticker runs them.
    const auto moveTo = [&](QPoint to) {
        clock.advance(20);
        runDueTasks();
        QTest::mouseMove(viewport(), to);
        QApplication::processEvents();
    };
    // The drag's tick after the last move.
    const auto settle = [&] {
        clock.advance(50);
        runDueTasks();
        QApplication::processEvents();
    };
    SlowPaints slow(clock, 600);
    viewport()->installEventFilter(&slow);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(40, 60));
    // Two units a move, past a still point every eight.
    for (int x = 42; x <= 76; x += 2) moveTo(viewPoint(x, 60));
    settle();
    viewport()->removeEventFilter(&slow);
    ASSERT_TRUE(view->dragPictures().kept());
    EXPECT_EQ(view->dragPictures().timesMade(), 1) << "made at the first tick only";
    EXPECT_EQ(pointData(dragged).location, (DPoint{76, 60})) << "the point followed the pointer";

    // The program waits while the pointer rests, but for the heartbeat's
    // short redraws: the point snaps.
    for (int i = 0; i < 20; ++i) {
        clock.advance(30);
        runDueTasks();
        viewport()->repaint();
    }
    moveTo(viewPoint(77, 60));
    settle();
    EXPECT_EQ(pointData(dragged).location, pointData(still.back()).location) << "snapped after a rest";
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(77, 60));
}

// A scroll-bar step moves the pixels once, by the step: setting the bar to
// the new place must not come back as a thumb move of its own.
TEST_F(SketchViewTest, AScrollBarStepMovesThePixelsOnce) {
    buildDragSketch(document.sketch());
    modelServices().requestViewRedraw(document.sketch(), true);
    const QImage before = view->backBuffer().copy();
    view->scrollStep(Qt::Vertical, ScrollStep::LineDown);
    EXPECT_EQ(view->mapping().sy, 8);
    // Rows well above the uncovered strip and its redraw margin keep their
    // pixels, moved by the step's device pixels.
    const int step = static_cast<int>(8 * ratio());
    const int kept = before.height() - step - static_cast<int>(24 * ratio());
    for (int y = 0; y < kept; ++y) {
        ASSERT_EQ(std::memcmp(view->backBuffer().constScanLine(y), before.constScanLine(y + step),
                              static_cast<std::size_t>(before.bytesPerLine())),
                  0)
            << "row " << y;
    }
}

// Pixels of `after` that differ from `wholeAfter` by more than rounding,
// leaving out those that kept the difference `before` had from `wholeBefore`:
// pixels moved in place by a scroll may differ from a redraw at the new
// origin in the last bit of an anti-aliased edge, and they stay until
// something draws over them.
int newMismatches(const QImage& before, const QImage& wholeBefore, const QImage& after,
                  const QImage& wholeAfter) {
    int count = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const bool left = after.pixel(x, y) == before.pixel(x, y) &&
                              wholeAfter.pixel(x, y) == wholeBefore.pixel(x, y);
            if (!nearPixels(after.pixel(x, y), wholeAfter.pixel(x, y)) && !left) ++count;
        }
    }
    return count;
}

// The pictures stand for pixels where the buffer holds them: when the view
// scrolls, changes size or has everything redrawn (as a page switch does)
// during a drag, the next move draws what a whole redraw draws.
TEST_F(SketchViewTest, ADragGoesOnRightAfterTheViewMoves) {
    GObj* dragged = buildDragSketch(document.sketch());
    modelServices().requestViewRedraw(document.sketch(), true);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"scroll-bar step", [&] { view->scrollStep(Qt::Vertical, ScrollStep::LineDown); }},
        {"wheel notch", [&] {
             QWheelEvent notch(QPointF(20, 20), viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                               QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(viewport(), &notch);
         }},
        {"resize", [&] { view->resize(230, 170); }},
        {"everything redrawn", [&] { view->invalidateAll(); }},
    };
    for (const auto& change : changes) {
        const DPoint location = pointData(dragged).location;
        const Point16 at{static_cast<std::int16_t>(location.x), static_cast<std::int16_t>(location.y)};
        const QPoint from = sketchPointToViewPoint(view->mapping(), at);
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
        clock.advance(50);
        QTest::mouseMove(viewport(), from + QPoint(12, 5));
        ASSERT_TRUE(view->dragPictures().kept()) << change.what;
        change.change();
        QApplication::processEvents();
        const QImage before = view->backBuffer().copy();
        const QImage wholeBefore = wholeRedraw(*view);
        const QPoint to = sketchPointToViewPoint(view->mapping(), at) + QPoint(20, 9);
        clock.advance(50);
        QTest::mouseMove(viewport(), to);
        EXPECT_TRUE(view->dragPictures().kept()) << change.what;
        EXPECT_EQ(newMismatches(before, wholeBefore, view->backBuffer(), wholeRedraw(*view)), 0)
            << change.what;
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }
}

// A traced point dragged with the mouse leaves its trace in the view's trace
// layers, which the view makes only once a trace is drawn. Erase Traces
// clears them for good: the next drag's trace does not bring the old one back.
TEST_F(SketchViewTest, TracesDrawAndEraseThroughTheView) {
    Sketch* sketch = document.sketch();
    GObj* point = freePoint(40, 60);
    point->traced = 1;
    modelServices().requestViewRedraw(sketch, true);
    EXPECT_EQ(view->port()->layers[0].bitmap, nullptr) << "no trace yet, no layers";
    // Whether a trace layer holds a pixel at sketch point (x, y).
    const auto tracedAt = [&](int x, int y) {
        for (const PortLayerSlot& slot : view->port()->layers) {
            const VQDPixelBuffer* layer = slot.bitmap;
            if (layer == nullptr || !layer->bitmap) continue;
            // The middle of the unit's pixels, scale by scale of them.
            const QPoint at((x - layer->originX) * layer->scale + layer->scale / 2,
                            (y - layer->originY) * layer->scale + layer->scale / 2);
            if (layer->bitmap->image().rect().contains(at) && qAlpha(layer->bitmap->image().pixel(at)) != 0)
                return true;
        }
        return false;
    };
    // Drags the point right by 30 and 60 units, then down by 30.
    const auto dragPoint = [&] {
        const DPoint location = pointData(point).location;
        const QPoint from = sketchPointToViewPoint(
            view->mapping(), Point16{static_cast<std::int16_t>(location.x), static_cast<std::int16_t>(location.y)});
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint by : {QPoint(4, 0), QPoint(30, 0), QPoint(60, 0), QPoint(60, 30)}) {
            clock.advance(50);
            QTest::mouseMove(viewport(), from + by);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 30));
        QApplication::processEvents();
    };

    dragPoint();
    ASSERT_EQ(pointData(point).location, (DPoint{100, 90}));
    ASSERT_NE(view->port()->layers[0].bitmap, nullptr) << "made with the first trace";
    EXPECT_TRUE(tracedAt(70, 60)) << "the trace where the point passed";
    EXPECT_TRUE(tracedAt(100, 60));

    {
        CurrentSketchScope scope(sketch);
        eraseSketchTraces(sketch);
    }
    EXPECT_FALSE(tracedAt(70, 60)) << "erased";
    EXPECT_FALSE(tracedAt(100, 60));

    dragPoint();
    EXPECT_TRUE(tracedAt(130, 90)) << "the new trace";
    EXPECT_FALSE(tracedAt(70, 60)) << "the erased trace stays away";
    EXPECT_FALSE(tracedAt(100, 60));
}
}  // namespace
}  // namespace trellion
