// The Marker tool chosen on the Toolbox and used in the program's view: each
// gesture, with the prompt its hover shows, makes (or changes) what it
// should, and undo takes back what it made.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>

#include "actions/actions_state.h"
#include "actions/markers/angle_marker_kind.h"
#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "draw/port/color_utilities.h"
#include "draw/view_services.h"
#include "core/math_constants.h"
#include "core/alerts/status_prompt.h"
#include "interact/active_modes.h"
#include "interact/toolbox/current_tool.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/preferences.h"
#include "model/stroke/ink_points.h"
#include "model/stroke/stroke_buffer.h"
#include "model/stroke/stroke_recording.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"
#include "support/image_compare.h"
#include "support/sketch_construction.h"

// Qt's headers before this one, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"

namespace trellion {
namespace {

namespace k = constraint;

constexpr int kMarkerSlot = 7;
constexpr int kMarkerTool = 17;

DPoint polar(DPoint c, double degrees, double r) {
    const double a = degrees * kRadiansPerDegree;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// What a case builds and where its gesture runs, in sketch pixels.
struct Figure {
    DPoint from;
    DPoint to;
    GObj* target = nullptr;  // the object the gesture changes, if any
    Qt::KeyboardModifiers keys = Qt::NoModifier;
};

class MarkerToolTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        openEmptyPage();
        QTest::mouseClick(app->toolbox()->buttonOfSlot(kMarkerSlot), Qt::LeftButton);
        ASSERT_EQ(currentToolId(), kMarkerTool);
    }
    void openEmptyPage() {
        const PlacedDocument placed = newPlacedDocument();
        ASSERT_NE(placed.window, nullptr);
        window = placed.window;
        view = placed.view;
        sketch = placed.sketch;
    }
    void TearDown() override {
        actionsState().defaultAngleMarkerArrow = 0;
        ProgramTest::TearDown();
    }
    QPoint viewPoint(DPoint p) const {
        return QPoint(int(std::lround(p.x)) - sketch->window.left,
                      int(std::lround(p.y)) - sketch->window.top);
    }
    // A move of the pointer to `at` in the view, sent as the window sends it:
    // QTest's own moves go through the screen's cursor, which on a scaled
    // screen lands away from `at` (by the window's offset), and without the
    // keys when no button is down.
    void moveTo(QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::NoButton,
                         held, keys);
        QApplication::sendEvent(view->viewport(), &move);
    }
    void hoverMove(QPoint at, Qt::KeyboardModifiers keys) { moveTo(at, Qt::NoButton, keys); }
    // The pointer comes to rest at the point from just beside it: the first
    // move there leaves what the hover offered beside it, the next one
    // hovers again.
    std::u16string restAndReadPrompt(DPoint p, Qt::KeyboardModifiers keys) {
        for (const DPoint at : {DPoint{p.x + 3, p.y + 3}, p, DPoint{p.x, p.y + 1}, p}) {
            hoverMove(viewPoint(at), keys);
            QApplication::processEvents();
        }
        const char16_t* text = nullptr;
        getStatusPrompt(&text);
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    // A click when the ends meet, else a drag in four steps.
    void gesture(const Figure& f) {
        const QPoint from = viewPoint(f.from);
        const bool click = f.to.x == f.from.x && f.to.y == f.from.y;
        // A click takes a tenth of a second on a clock of a million ticks a
        // second, as a fine system clock has: its deadline counts in time,
        // not in ticks.
        TimeValue micro = clock.now() * 1000;
        if (click) setTimeSource([&micro] { return micro; }, 1000000);
        QTest::mousePress(view->viewport(), Qt::LeftButton, f.keys, from);
        if (click) {
            micro += 100000;
            QMouseEvent still(QEvent::MouseMove, from, view->viewport()->mapToGlobal(from), Qt::NoButton,
                              Qt::LeftButton, f.keys);
            QApplication::sendEvent(view->viewport(), &still);
            QApplication::processEvents();
        } else {
            for (int step = 1; step <= 4; ++step) {
                const double t = step / 4.0;
                moveTo(viewPoint({f.from.x + t * (f.to.x - f.from.x), f.from.y + t * (f.to.y - f.from.y)}),
                       Qt::LeftButton, f.keys);
            }
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, f.keys, viewPoint(f.to));
        QApplication::processEvents();
        if (click) setTimeSource([this] { return clock.now(); }, 1000);
    }
    int count(KindId kind) const {
        int n = 0;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) n += o->kind == kind ? 1 : 0;
        return n;
    }
    int objects() const {
        int n = 0;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) ++n;
        return n;
    }
    GObj* newest(KindId kind) const {
        GObj* found = nullptr;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
            if (o->kind == kind) found = o;
        return found;
    }
    void undo() {
        QTest::keyClick(view->viewport(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // Escape turns the open freehand drawing into its picture.
    void commitDrawing() {
        QTest::keyClick(view->viewport(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    static bool drawingOpen() { return (actionsState().activeModes & active_mode::MarkerStroke) != 0; }
    // A drag in four steps with the keys held.
    void stroke(DPoint from, DPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        gesture(Figure{from, to, nullptr, keys});
    }

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

using testing::constructInSketch;
using testing::freePointInSketch;

// A drawing of solid ink with its top-left at the corner.
GObj* inkedDrawing(Point16 corner, QSize size) {
    QImage ink(size, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::black);
    PictureImageSource source;
    source.pixels = &ink;
    source.formatCode = genusStoredId(genus::Drawing);
    constexpr int kTopLeftAtPosition = 3;
    if (newPictureFromImage(false, corner, source, kTopLeftAtPosition) != 1) return nullptr;
    GObj* drawing = nullptr;
    for (GObj* o = currentSketch()->firstObject; o != nullptr; o = o->next) drawing = o;
    return drawing;
}

// Two lines through V at 0 and 1 degrees.
Figure thinAngle(double distance) {
    const DPoint v{300, 200};
    GObj* vertex = freePointInSketch(v.x, v.y);
    const DPoint east = polar(v, 0, 150);
    const DPoint tilted = polar(v, 1, 150);
    constructInSketch(k::Line, {vertex, freePointInSketch(east.x, east.y)});
    constructInSketch(k::Line, {vertex, freePointInSketch(tilted.x, tilted.y)});
    return {v, polar(v, 180.5, distance)};
}

// A point of a single line, dragged from at an angle measured from the line.
Figure pointOnLine(double degrees) {
    GObj* a = freePointInSketch(200, 300);
    constructInSketch(k::Line, {a, freePointInSketch(450, 300)});
    return {{200, 300}, polar({200, 300}, degrees, 100)};
}

TEST_F(MarkerToolTest, GesturesInTheViewMakeWhatTheyShould) {
    struct Case {
        const char* name;
        std::function<Figure()> build;
        std::u16string prompt;
        KindId kind;  // the kind the gesture adds (or changes)
        int added;
        ConstraintId construction;  // of the new angle marker, or 0
        bool undoable;
        bool arrowPreference = false;
    };
    const Case cases[] = {
        {"a drag 100 px from where two lines meet", [] { return thinAngle(100); },
         u"Drag to create an angle marker", kind::AngleMarker, 1, k::AngleMarker_Simple, true},
        {"a drag 240 px out marks the angle across the spread", [] { return thinAngle(240); },
         u"Drag to create an angle marker", kind::AngleMarker, 1, k::AngleMarker_Reflex, true},
        {"a point on a single line: a straight angle", [] { return pointOnLine(-60); },
         u"Drag to create an angle marker", kind::AngleMarker, 1, k::AngleMarker_CCW, true},
        {"past 60% with the arrow preference the sense turns", [] { return pointOnLine(-30); },
         u"Drag to create an angle marker", kind::AngleMarker, 1, k::AngleMarker_CW, true, true},
        {"a polygon's vertex offers its two sides",
         [] {
             GObj* a = freePointInSketch(200, 150);
             constructInSketch(k::PolygonFromPoints, {a, freePointInSketch(400, 150),
                                                      freePointInSketch(300, 320)});
             return Figure{{200, 150}, {260, 190}};
         },
         u"Drag to create an angle marker", kind::AngleMarker, 1, k::AngleMarker_Simple, true},
        {"a free point starts no marker: it draws",
         [] {
             freePointInSketch(250, 250);
             return Figure{{250, 250}, {330, 250}};
         },
         u"Drag to add freehand drawing", kind::Picture, 1, 0, true},
        {"nor does a lone segment's end: both draw",
         [] {
             GObj* end = freePointInSketch(250, 250);
             constructInSketch(k::Segment, {end, freePointInSketch(400, 250)});
             return Figure{{250, 250}, {250, 330}};
         },
         u"Drag to add freehand drawing", kind::Picture, 1, 0, true},
        {"a click on a segment adds a tick mark",
         [] {
             constructInSketch(k::Segment,
                               {freePointInSketch(150, 250), freePointInSketch(350, 250)});
             return Figure{{250, 250}, {250, 250}};
         },
         u"Click to add a tick mark", kind::PathMarker, 1, 0, true},
        {"a click on a triangle's side adds a tick mark, not an angle marker",
         [] {
             GObj* a = freePointInSketch(150, 300);
             GObj* b = freePointInSketch(350, 300);
             GObj* c = freePointInSketch(250, 150);
             constructInSketch(k::Segment, {a, b});
             constructInSketch(k::Segment, {b, c});
             constructInSketch(k::Segment, {c, a});
             return Figure{{250, 300}, {250, 300}};
         },
         u"Click to add a tick mark, or drag to create an angle marker", kind::PathMarker, 1, 0, true},
        {"a click on a tick mark changes it",
         [] {
             GObj* s = constructInSketch(
                 k::Segment, {freePointInSketch(150, 250), freePointInSketch(350, 250)});
             Figure f{{250, 250}, {250, 250}};
             f.target = placePathMarker(s, Point16{250, 250}, 0);
             return f;
         },
         u"Click to change this tick mark; drag to move it", kind::PathMarker, 0, 0, false},
        {"a click on an angle marker adds an arc",
         [] {
             GObj* v = freePointInSketch(300, 250);
             Figure f{{312, 262}, {312, 262}};
             f.target = constructInSketch(
                 k::AngleMarker_Simple,
                 {freePointInSketch(400, 250), v, freePointInSketch(300, 350)});
             return f;
         },
         u"Click to change this angle marker", kind::AngleMarker, 0, 0, false},
        {"a drag on empty space draws a drawing", [] { return Figure{{100, 100}, {200, 160}}; },
         u"Drag to add freehand drawing", kind::Picture, 1, 0, true},
        {"a Shift-drag over a drawing's ink with no drawing open draws",
         [] {
             inkedDrawing(Point16{150, 240}, QSize(200, 20));
             Figure f{{250, 250}, {250, 300}};
             f.keys = Qt::ShiftModifier;
             return f;
         },
         u"Drag to add freehand drawing", kind::Picture, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actionsState().defaultAngleMarkerArrow = c.arrowPreference ? 1 : 0;
        Figure figure;
        {
            CurrentSketchScope scope(sketch);
            figure = c.build();
        }
        window->document()->setModified(false);
        const int before = objects();
        const int kindBefore = count(c.kind);
        EXPECT_EQ(restAndReadPrompt(figure.from, figure.keys), c.prompt);
        gesture(figure);
        if (drawingOpen()) {
            EXPECT_EQ(objects(), before) << "a stroke stays in the open drawing";
            commitDrawing();
            EXPECT_FALSE(drawingOpen());
        }
        EXPECT_EQ(count(c.kind), kindBefore + c.added);
        if (c.construction != 0) {
            GObj* marker = newest(kind::AngleMarker);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->constraint, c.construction);
            EXPECT_EQ(angleMarkerData(marker).showArrow, c.arrowPreference ? 1 : 0);
        }
        if (figure.target != nullptr && figure.target->kind == kind::PathMarker) {
            EXPECT_EQ(pathMarkerData(figure.target).properties.ticks, 2);
        }
        if (figure.target != nullptr && figure.target->kind == kind::AngleMarker) {
            EXPECT_EQ(angleMarkerData(figure.target).arcCount, 2);
            EXPECT_TRUE(window->document()->isModified());
        }
        if (c.undoable) {
            EXPECT_GT(objects(), before);
            undo();
            EXPECT_EQ(objects(), before) << "undo takes back what the gesture made";
        } else {
            EXPECT_EQ(objects(), before);
        }
        // The next case starts from an empty page.
        openEmptyPage();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The ink in a drawing, in pixels: its alpha summed.
double inkArea(GObj* drawing) {
    const ImageRecord* record = imageFromStore(pictureData(drawing).imageIndex);
    if (record == nullptr) return 0;
    const QImage image = record->pixels().convertToFormat(QImage::Format_ARGB32);
    double area = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) area += qAlpha(image.pixel(x, y)) / 255.0;
    return area;
}

// A pen on the view: its packets, taken at each pointer move, make the
// stroke with their width factors (half the pressure, or one half without
// pressure), and the committed stroke is one drawing that one undo takes back.
// The pointer draws the same way as a pen without pressure, also after a
// pen was used: discs of the width times the factor along the stroke, and a
// tap a dot of 0.9 of that.
TEST_F(MarkerToolTest, APenStrokeTakesItsPointsAndBecomesOneDrawing) {
    QPointingDevice withPressure(QStringLiteral("pen"), 901, QInputDevice::DeviceType::Stylus,
                                 QPointingDevice::PointerType::Pen,
                                 QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    QPointingDevice withoutPressure(QStringLiteral("plain pen"), 902, QInputDevice::DeviceType::Stylus,
                                    QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 2);
    QWidget* viewport = view->viewport();
    const auto tablet = [&](QEvent::Type type, const QPointingDevice* pen, QPoint at, double pressure) {
        if (pen == nullptr) return;
        const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(type, pen, at, viewport->mapToGlobal(QPointF(at)), pressure, 0, 0, 0, 0, 0,
                           Qt::NoModifier, Qt::LeftButton, held);
        QApplication::sendEvent(viewport, &event);
    };
    // The wide marker, drawn in discs.
    const PreferencesRecord saved = globalPreferences();
    globalPreferences().markerWide = 1;
    globalPreferences().markerInk = 1;
    constexpr float kWidth = 8;
    struct Case {
        const char* name;
        const QPointingDevice* pen;  // null: the pointer alone
        double pressure;
        float factor;
        int moves;
    };
    for (const Case& c : {Case{"pressure", &withPressure, 0.6, 0.3f, 3}, Case{"no pressure", &withoutPressure, 0.6, 0.5f, 3},
                          Case{"a tap", &withPressure, 0.8, 0.4f, 0}, Case{"the pointer after a pen", nullptr, 0, 0.5f, 3},
                          Case{"a click", nullptr, 0, 0.5f, 0}}) {
        SCOPED_TRACE(c.name);
        const int pictures = count(kind::Picture);
        const QPoint from = viewPoint({120, 120});
        tablet(QEvent::TabletPress, c.pen, from, c.pressure);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QPoint at = from;
        for (int step = 1; step <= c.moves; ++step) {
            // Two packets between pointer moves.
            tablet(QEvent::TabletMove, c.pen, at + QPoint(5, 2), c.pressure);
            at += QPoint(10, 4);
            tablet(QEvent::TabletMove, c.pen, at, c.pressure);
            QTest::mouseEvent(QTest::MouseMove, viewport, Qt::NoButton, {}, at);
        }
        if (c.moves > 0) {
            // The layer took the points as they came; the newest waits for the next part.
            EXPECT_EQ(strokeRecording().pointsAdded, 1 + (c.pen != nullptr ? 2 : 1) * c.moves);
            const StrokeBuffer& stroke = strokeBuffer();
            ASSERT_GT(stroke.count, 0);
            for (int i = 0; i < stroke.count; ++i) EXPECT_FLOAT_EQ(stroke[i].width, c.factor) << i;
            EXPECT_FLOAT_EQ(stroke[stroke.count - 1].x, float(sketch->window.left + at.x()));
        }
        tablet(QEvent::TabletRelease, c.pen, at, 0);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_EQ(count(kind::Picture), pictures) << "the stroke stays in the open drawing";
        commitDrawing();
        ASSERT_EQ(count(kind::Picture), pictures + 1);
        GObj* drawing = newest(kind::Picture);
        EXPECT_TRUE(genusIsA(drawing->genus, genus::Drawing));
        // Discs of diameter w f along the track, round at both ends; one
        // point is a disc of radius w 0.9 f / 2.
        const double length = c.moves * std::hypot(10.0, 4.0);
        const double radius = kWidth * c.factor / 2 * (c.moves == 0 ? 0.9 : 1.0);
        const double expected = length * 2 * radius + kPi * radius * radius;
        EXPECT_NEAR(inkArea(drawing), expected, 0.15 * expected + 1);
        undo();
        EXPECT_EQ(count(kind::Picture), pictures);
    }
    globalPreferences() = saved;
}

// The eraser clears a track ten times the marker's width from the open
// drawing, and what it cleared is transparent in the committed picture;
// erasing where nothing is drawn leaves the drawing as it was.
TEST_F(MarkerToolTest, TheEraserClearsATrackTenTimesTheWidthInTheOpenDrawing) {
    const float width = markerStrokeWidth(globalPreferences().markerWide);
    stroke({150, 250}, {350, 250});
    const Rect16 drawn = strokeRecording().layerDirty;
    ASSERT_FALSE(rectIsEmpty(drawn));
    stroke({250, 240}, {250, 260}, Qt::ShiftModifier);
    stroke({420, 120}, {440, 140}, Qt::ShiftModifier);
    EXPECT_EQ(strokeRecording().layerDirty, drawn) << "the eraser reaches no further than the drawing";
    const int pictures = count(kind::Picture);
    commitDrawing();
    ASSERT_EQ(count(kind::Picture), pictures + 1);
    GObj* drawing = newest(kind::Picture);
    EXPECT_EQ(pictureData(drawing).corners[0].x, drawn.left);
    EXPECT_EQ(pictureData(drawing).corners[0].y, drawn.top);
    const ImageRecord* record = imageFromStore(pictureData(drawing).imageIndex);
    ASSERT_NE(record, nullptr);
    const QImage image = record->pixels().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(drawn.right - drawn.left, drawn.bottom - drawn.top));
    // Along the stroke's middle row the cleared columns span the eraser's width.
    const int row = 250 - drawn.top;
    int cleared = 0;
    for (int x = 150; x <= 350; ++x) cleared += qAlpha(image.pixel(x - drawn.left, row)) < 128 ? 1 : 0;
    EXPECT_NEAR(cleared, 10 * width * kPlainWidthFactor, 2);
    EXPECT_EQ(qAlpha(image.pixel(250 - drawn.left, row)), 0) << "the middle of the track is clear";
    EXPECT_EQ(qAlpha(image.pixel(170 - drawn.left, row)), 255) << "far from it the ink stays";
}

// The strokes show in the view while they are drawn and while the drawing
// stays open; the eraser shows the drawn area framed, and the background
// where it cleared the ink.
TEST_F(MarkerToolTest, TheStrokeShowsInTheViewAsItIsDrawn) {
    stroke({150, 350}, {350, 350});
    QApplication::processEvents();
    const auto pixel = [&](DPoint p) {
        view->refresh(true);
        // The buffer holds the screen's device pixels: the one under the view
        // pixel's middle (at a fractional ratio its edge ones are shared).
        const double ratio = view->viewport()->devicePixelRatioF();
        const QPointF middle = (QPointF(viewPoint(p)) + QPointF(0.5, 0.5)) * ratio;
        return view->backBuffer().pixel(int(middle.x()), int(middle.y()));
    };
    const auto shade = [&](DPoint p) { return qGray(pixel(p)); };
    struct Case {
        const char* name;
        DPoint from;
        DPoint to;
        Qt::KeyboardModifiers keys;
        bool dark;  // how the middle of the track looks mid-stroke
    };
    const Case cases[] = {
        {"drawing on empty space", {100, 100}, {200, 100}, Qt::NoModifier, true},
        {"erasing in the open drawing", {250, 340}, {250, 360}, Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DPoint middle{(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2};
        const int before = shade(middle);
        EXPECT_EQ(before > 128, c.dark) << "the track starts out the other way";
        QTest::mousePress(view->viewport(), Qt::LeftButton, c.keys, viewPoint(c.from));
        for (int step = 1; step <= 4; ++step)
            moveTo(viewPoint({c.from.x + step * (c.to.x - c.from.x) / 4, c.from.y + step * (c.to.y - c.from.y) / 4}),
                   Qt::LeftButton, c.keys);
        EXPECT_EQ(shade(middle) < 128, c.dark) << "mid-stroke";
        const Rect16 drawn = strokeRecording().layerDirty;
        const QRgb edge = pixel({double(drawn.left), (drawn.top + drawn.bottom) / 2.0});
        const bool framed = qBlue(edge) > 150 && qRed(edge) < 100;
        EXPECT_EQ(framed, c.keys == Qt::ShiftModifier) << "the eraser frames the drawn area";
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, c.keys, viewPoint(c.to));
        QApplication::processEvents();
        EXPECT_EQ(shade(middle) < 128, c.dark) << "what the stroke left";
    }
    commitDrawing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shade({(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2}) < 128, c.dark) << "what the commit made";
    }
}

// A sketch whose preferences give it a dark background keeps it in the view
// when the window is resized (the view's buffer made anew), and the
// eraser's frame over the open drawing is filled with it, not with white.
TEST_F(MarkerToolTest, TheViewAndTheEraserFrameTakeTheSketchsBackground) {
    const ColorRef dark = makeColorRef(20, 30, 40);
    sketch->prefs.componentColors[kBackgroundColor] = dark;
    ASSERT_NE(sketchServices(), nullptr);
    EXPECT_EQ(sketchServices()->backgroundColor(sketch), dark);
    window->resize(window->size() + QSize(40, 30));
    QApplication::processEvents();
    EXPECT_EQ(view->port()->backgroundColor, dark);
    const auto shade = [&](DPoint p) {
        view->refresh(true);
        const double ratio = view->viewport()->devicePixelRatioF();
        const QPointF middle = (QPointF(viewPoint(p)) + QPointF(0.5, 0.5)) * ratio;
        return qGray(view->backBuffer().pixel(int(middle.x()), int(middle.y())));
    };
    // A slanted stroke: the corner of its box below the left end is empty.
    stroke({150, 200}, {350, 300});
    ASSERT_TRUE(drawingOpen());
    const DPoint corner{165, 290};
    EXPECT_LT(shade(corner), 100) << "the sketch's background";
    const DPoint from{300, 260};
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, viewPoint(from));
    for (int step = 1; step <= 4; ++step)
        moveTo(viewPoint({from.x, from.y + 5.0 * step}), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_FALSE(rectIsEmpty(strokeRecording().layerDirty));
    EXPECT_LT(shade(corner), 100) << "inside the eraser's frame, mid-stroke";
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, viewPoint({from.x, from.y + 20}));
    QApplication::processEvents();
    commitDrawing();
}

// On a scaled screen the open drawing's ink is inked at the screen's
// pixels, as sharp as a line drawn there: down each column across a slanted
// stroke, its two edges have few device pixels between paper and ink (fewer
// than half the inked ones at every ratio); a picture of one pixel a unit
// blown up smoothly has about as many as inked ones. The committed drawing
// keeps one pixel a unit (its reference test above, at any ratio).
TEST_F(MarkerToolTest, TheOpenDrawingIsInkedAtTheScreensPixels) {
    stroke({150, 250}, {350, 330});
    ASSERT_TRUE(drawingOpen());
    view->refresh(true);
    const double ratio = view->viewport()->devicePixelRatioF();
    const QImage& buffer = view->backBuffer();
    int inked = 0;
    int between = 0;
    for (int x = 200; x < 300; ++x) {
        const int column = int((viewPoint({double(x), 0}).x() + 0.5) * ratio);
        const double middle = 250 + (x - 150) * 0.4;
        for (int y = int(viewPoint({0, middle - 15}).y() * ratio); y < int(viewPoint({0, middle + 15}).y() * ratio); ++y) {
            const int shade = qGray(buffer.pixel(column, y));
            inked += shade < 32 ? 1 : 0;
            between += shade >= 32 && shade < 224 ? 1 : 0;
        }
    }
    ASSERT_GT(inked, 0);
    EXPECT_LT(between, inked / 2) << "the ink's edges are soft: " << between << " of " << inked;
    commitDrawing();
}

// The open drawing is committed once, as one picture, by whatever ends it:
// Escape, another tool, or a press that starts something other than a
// stroke; one undo takes the whole drawing back.
TEST_F(MarkerToolTest, EachWayOfEndingTheDrawingCommitsItAsOnePicture) {
    struct Case {
        const char* name;
        std::function<void()> end;
        bool undoable;  // the picture is the last step
    };
    const Case cases[] = {
        {"Escape", [this] { commitDrawing(); }, true},
        {"another tool",
         [this] {
             QTest::mouseClick(app->toolbox()->buttonOfSlot(1), Qt::LeftButton);
             EXPECT_NE(currentToolId(), kMarkerTool);
             QTest::mouseClick(app->toolbox()->buttonOfSlot(kMarkerSlot), Qt::LeftButton);
         },
         true},
        {"a click that adds a tick mark",
         [this] {
             {
                 CurrentSketchScope scope(sketch);
                 constructInSketch(k::Segment, {freePointInSketch(150, 400), freePointInSketch(350, 400)});
             }
             gesture(Figure{{250, 400}, {250, 400}});
             EXPECT_EQ(count(kind::PathMarker), 1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stroke({100, 100}, {200, 150});
        stroke({120, 200}, {220, 180});
        ASSERT_TRUE(drawingOpen());
        EXPECT_EQ(count(kind::Picture), 0);
        c.end();
        EXPECT_FALSE(drawingOpen());
        EXPECT_EQ(count(kind::Picture), 1);
        if (c.undoable) {
            undo();
            EXPECT_EQ(count(kind::Picture), 0) << "one undo takes both strokes back";
        }
        endActiveMode(active_mode::MarkerStroke);
        EXPECT_EQ(count(kind::Picture), c.undoable ? 0 : 1) << "committing nothing makes no picture";
        openEmptyPage();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// Two strokes, one of them a dot, committed as one picture, against the
// reference kept in the repository.
TEST_F(MarkerToolTest, ATwoStrokeDrawingCommitsToItsReferencePicture) {
    stroke({100, 100}, {180, 140});
    stroke({150, 90}, {150, 90});
    stroke({110, 150}, {190, 120});
    commitDrawing();
    GObj* drawing = newest(kind::Picture);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->genus, genus::Drawing);
    const ImageRecord* record = imageFromStore(pictureData(drawing).imageIndex);
    ASSERT_NE(record, nullptr);
    const QImage shot = record->pixels().convertToFormat(QImage::Format_ARGB32);
    shot.save(QDir::current().filePath("marker_two_strokes.png"), "PNG");
    const QImage expected = testing::referenceImage("tests/shell/reference/marker_two_strokes.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/marker_two_strokes.png";
    ASSERT_EQ(shot.size(), expected.size());
    EXPECT_LE(testing::differingPixels(shot, expected.convertToFormat(QImage::Format_ARGB32), 24), shot.width() * shot.height() / 100)
        << "compare marker_two_strokes.png in the test's working directory with the reference";
}

// A scroll in the middle of a stroke carries it on to where the still
// pointer now is in the sketch.
TEST_F(MarkerToolTest, AScrollDuringAStrokeCarriesItToThePointersNewPlace) {
    const QPoint at = viewPoint({150, 120});
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, viewPoint({100, 120}));
    moveTo(at, Qt::LeftButton, {});
    const int top = sketch->window.top;
    view->scrollStep(Qt::Vertical, ScrollStep::LineDown);
    ASSERT_EQ(sketch->window.top, top + kScrollLine);
    const StrokeBuffer& stroke = strokeBuffer();
    ASSERT_GT(stroke.count, 0);
    EXPECT_EQ(stroke[stroke.count - 1].x, float(sketch->window.left + at.x()));
    EXPECT_EQ(stroke[stroke.count - 1].y, float(sketch->window.top + at.y()));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

// More pen packets between two pointer moves than the ring holds: the
// stroke takes the newest 10000, in order, and nothing older.
TEST_F(MarkerToolTest, AFullInkRingKeepsTheNewestPoints) {
    QPointingDevice pen(QStringLiteral("pen"), 903, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                        QInputDevice::Capability::Position, 1, 2);
    QWidget* viewport = view->viewport();
    // A smooth stroke keeps its points until it stops.
    const PreferencesRecord saved = globalPreferences();
    globalPreferences().markerInk = 0;
    const auto packet = [&](QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(type, &pen, at, viewport->mapToGlobal(QPointF(at)), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
                           Qt::LeftButton, held);
        QApplication::sendEvent(viewport, &event);
    };
    const QPoint from = viewPoint({100, 100});
    packet(QEvent::TabletPress, from);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    ASSERT_EQ(strokeBuffer().count, 1);
    // 10050 packets along a ring of radius 100, the pen's column telling them apart.
    constexpr int kPackets = kStrokeCapacity + 50;
    const auto along = [&](int i) {
        const double angle = i * 2 * kPi / kPackets;
        return from + QPoint(int(std::lround(100 * std::cos(angle))), int(std::lround(100 * std::sin(angle))));
    };
    for (int i = 0; i < kPackets; ++i) packet(QEvent::TabletMove, along(i));
    const QPoint last = along(kPackets - 1);
    QTest::mouseEvent(QTest::MouseMove, viewport, Qt::NoButton, {}, last);
    const StrokeBuffer& stroke = strokeBuffer();
    ASSERT_EQ(stroke.count, kStrokeCapacity) << "the press point and the 50 oldest packets are gone";
    const QPoint oldestKept = along(kPackets - kStrokeCapacity);
    EXPECT_EQ(stroke[0].x, float(sketch->window.left + oldestKept.x()));
    EXPECT_EQ(stroke[0].y, float(sketch->window.top + oldestKept.y()));
    EXPECT_EQ(stroke[stroke.count - 1].x, float(sketch->window.left + last.x()));
    EXPECT_EQ(stroke[stroke.count - 1].y, float(sketch->window.top + last.y()));
    packet(QEvent::TabletRelease, last);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, last);
    globalPreferences() = saved;
}

}  // namespace
}  // namespace trellion
