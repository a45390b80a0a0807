// New measurements in the program's window: a document frame wider than the
// room the docked Script View leaves it keeps its size, and the part beyond
// the room is hidden. The columns of new captions are laid out in the part
// that shows, where they can be read.
#include <QApplication>
#include <QMdiArea>

#include <vector>

#include "../shell_test_support.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/object_kind.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/script_view/script_view.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class CaptionPlacementWindowTest : public testing::ProgramTest {
  protected:
    // The viewport's part inside the document area, in sketch coordinates,
    // found from the widgets as a user sees them.
    Rect16 shownPart(const CVQDView* view) const {
        QWidget* area = frame->mdiArea()->viewport();
        const QRect inArea(area->mapFromGlobal(view->viewport()->mapToGlobal(QPoint(0, 0))),
                           view->viewport()->size());
        QRect shown = inArea.intersected(area->rect());
        shown.translate(-inArea.topLeft());
        return viewRectToSketch(view->mapping(), DeviceRect{shown.left(), shown.top(),
                                                            shown.right() + 1, shown.bottom() + 1});
    }

    // Measures the i-th of a row of segments far below the window, where the
    // captions keep off the figure and have the whole window, and draws it.
    // A label on the segment's first point widens the caption.
    GObj* measureFarSegment(CVQDView* view, Sketch* sketch, int i,
                            const char16_t* label = nullptr) {
        CurrentSketchScope scope(sketch);
        GObj* a = testing::freePointInSketch(20 + 10 * i, 3000);
        GObj* b = testing::freePointInSketch(20 + 10 * i, 3100 + 10 * i);
        if (label != nullptr)
            setUserLabel(a, label, false);
        GObj* side = testing::constructInSketch(constraint::Segment, {a, b});
        GObj* made = testing::constructInSketch(constraint::MeasurementLength, {side});
        view->viewport()->repaint();
        QApplication::processEvents();
        return made;
    }

    // The widget's frame over the view's viewport, in sketch coordinates.
    static Rect16 coveredBy(const CVQDView* view, const QWidget* widget) {
        const QWidget* port = view->viewport();
        const QRect over(port->mapFromGlobal(widget->frameGeometry().topLeft()), widget->frameGeometry().size());
        const QRect part = over.intersected(port->rect());
        return viewRectToSketch(view->mapping(),
                                DeviceRect{part.left(), part.top(), part.right() + 1, part.bottom() + 1});
    }
};

// The Script View docked at the right narrows the document area to less
// than the frame; thirty measurements fill their columns in the part still
// shown, none under the pane.
TEST_F(CaptionPlacementWindowTest, NewMeasurementsFillColumnsInTheShownPartOnly) {
    const int roomWidth = frame->mdiArea()->viewport()->width();
    CChildFrame* window = newDocumentWindow(roomWidth, 120);
    ASSERT_NE(window, nullptr);
    CVQDView* view = window->view();
    Sketch* sketch = window->document()->sketch();
    CScriptView* pane = app->scriptView();
    ASSERT_NE(pane, nullptr);
    pane->show(true);
    pane->setFloating(false);
    frame->addDockWidget(Qt::RightDockWidgetArea, pane);
    frame->resizeDocks({pane}, {roomWidth * 2 / 5}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_FALSE(pane->isFloating());
    const Rect16 shown = shownPart(view);
    const Rect16 whole = sketch->window;
    ASSERT_LT(shown.right - shown.left, (whole.right - whole.left) * 4 / 5)
        << "the pane hides more than the last column of the frame";

    std::vector<GObj*> measured;
    for (int i = 0; i < 30; ++i) {
        CurrentSketchScope scope(sketch);
        // The segments lie far below the window: the captions keep off the
        // figure, and this one leaves them the whole window.
        GObj* a = testing::freePointInSketch(20 + 10 * i, 3000);
        GObj* b = testing::freePointInSketch(20 + 10 * i, 3100 + 10 * i);
        GObj* side = testing::constructInSketch(constraint::Segment, {a, b});
        measured.push_back(testing::constructInSketch(constraint::MeasurementLength, {side}));
        QApplication::processEvents();
    }
    int secondColumn = 0;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        ASSERT_NE(measured[i], nullptr);
        const Rect16 box = measured[i]->screenBox;
        EXPECT_GE(box.left, shown.left) << "measurement " << i;
        EXPECT_LE(box.left + 60, shown.right)
            << "measurement " << i << " lies under the docked pane";
        EXPECT_GE(box.top, shown.top) << "measurement " << i;
        EXPECT_LE(box.top, shown.bottom) << "measurement " << i;
        secondColumn += box.left > measured.front()->screenBox.left ? 1 : 0;
    }
    EXPECT_GT(secondColumn, 0) << "the first column holds them all: the columns were not tried";
}

// Measurements fill the columns of a low window, the last one too, where a
// caption as wide as a measurement's does not fit; one whose text is wider
// than any column comes last. Once drawn, each lies wholly in the window.
TEST_F(CaptionPlacementWindowTest, CaptionsWiderThanAColumnStayInTheWindow) {
    CChildFrame* window = newDocumentWindow(400, 110);
    ASSERT_NE(window, nullptr);
    CVQDView* view = window->view();
    Sketch* sketch = window->document()->sketch();
    const Rect16 shown = shownPart(view);
    std::vector<GObj*> measured;
    for (int i = 0; i < 12; ++i) {
        measured.push_back(
            measureFarSegment(view, sketch, i, i == 11 ? u"Far_from_the_edge" : nullptr));
    }
    const GObj* wide = measured.back();
    ASSERT_GT(wide->screenBox.right - wide->screenBox.left, (shown.right - shown.left) / 5)
        << "wider than a column";
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const Rect16 box = measured[i]->screenBox;
        EXPECT_GE(box.left, shown.left) << "measurement " << i;
        EXPECT_LE(box.right, shown.right) << "measurement " << i << " runs past the window's edge";
        EXPECT_LE(box.bottom, shown.bottom) << "measurement " << i;
    }
}

// Values in a large face are taller than the row the places are searched
// with: the third of a column, started a row above the window's bottom,
// would hang past it. Once drawn, each lies wholly in the window.
TEST_F(CaptionPlacementWindowTest, CaptionsTallerThanARowStayAboveTheBottom) {
    CChildFrame* window = newDocumentWindow(600, 400);
    ASSERT_NE(window, nullptr);
    CVQDView* view = window->view();
    Sketch* sketch = window->document()->sketch();
    sketch->prefs.textTypeStyles[kTextValues].size = 30;
    std::vector<GObj*> measured;
    const auto measure = [&](int i) { measured.push_back(measureFarSegment(view, sketch, i)); };
    measure(0);
    measure(1);
    const Rect16 second = measured.back()->screenBox;
    ASSERT_GT(second.bottom - second.top, 30) << "taller than a row";
    // The window's bottom a little more than a row below the second.
    const int room = second.bottom + 20 - shownPart(view).bottom;
    window->setGeometry(0, 0, 600, 400 + room);
    QApplication::processEvents();
    const Rect16 shown = shownPart(view);
    ASSERT_EQ(shown.bottom, second.bottom + 20);
    measure(2);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const Rect16 box = measured[i]->screenBox;
        EXPECT_GE(box.top, shown.top) << "measurement " << i;
        EXPECT_LE(box.bottom, shown.bottom) << "measurement " << i << " hangs past the bottom";
        EXPECT_LE(box.right, shown.right) << "measurement " << i;
    }
}

// A caption the user put in the second column stands right of the next
// free place of the first: a value wider than a column, placed there by the
// row's box, would cover it. It goes where it covers nothing.
TEST_F(CaptionPlacementWindowTest, AWideCaptionCoversNoCaptionBesideIt) {
    CChildFrame* window = newDocumentWindow(600, 300);
    ASSERT_NE(window, nullptr);
    CVQDView* view = window->view();
    Sketch* sketch = window->document()->sketch();
    GObj* moved = measureFarSegment(view, sketch, 0);
    const GObj* last = measureFarSegment(view, sketch, 1);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(last, nullptr);
    // Dragged to the second column, level with the place below the last.
    const Rect16 was = moved->screenBox;
    const Rect16 put{140, static_cast<std::int16_t>(last->screenBox.bottom + 1),
                     static_cast<std::int16_t>(140 + was.right - was.left),
                     static_cast<std::int16_t>(last->screenBox.bottom + 1 + was.bottom - was.top)};
    moved->screenBox = put;
    GObj* wide = measureFarSegment(view, sketch, 1, u"Far_from_the_edge_of_the_window");
    ASSERT_NE(wide, nullptr);
    ASSERT_GT(wide->screenBox.right - wide->screenBox.left, 140)
        << "reaches the moved one's column";
    EXPECT_FALSE(rectsIntersect(wide->screenBox, moved->screenBox));
    EXPECT_EQ(moved->screenBox.left, put.left) << "the user's caption keeps its place";
    EXPECT_EQ(moved->screenBox.top, put.top);
    const Rect16 shown = shownPart(view);
    EXPECT_LE(wide->screenBox.right, shown.right);
    EXPECT_LE(wide->screenBox.bottom, shown.bottom);
}

// The Script View floats over the right part of the document window, as a
// new tool leaves it: measurements that fill the columns keep out from
// under it, where nobody could read them.
TEST_F(CaptionPlacementWindowTest, NewCaptionsKeepOutFromUnderAFloatingPane) {
    CChildFrame* window = newDocumentWindow(640, 400);
    ASSERT_NE(window, nullptr);
    CVQDView* view = window->view();
    Sketch* sketch = window->document()->sketch();
    CScriptView* pane = app->scriptView();
    ASSERT_NE(pane, nullptr);
    pane->show(true);
    ASSERT_TRUE(pane->isFloating());
    const QPoint corner = view->viewport()->mapToGlobal(QPoint(view->viewport()->width() * 3 / 5, 0));
    pane->setGeometry(corner.x(), corner.y(), 220, 180);
    QApplication::processEvents();
    const Rect16 covered = coveredBy(view, pane);
    ASSERT_GT(covered.right - covered.left, 100) << "the pane lies over the view";

    std::vector<GObj*> measured;
    for (int i = 0; i < 24; ++i) measured.push_back(measureFarSegment(view, sketch, i));
    const Rect16 shown = shownPart(view);
    int beside = 0;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const Rect16 box = measured[i]->screenBox;
        EXPECT_FALSE(rectsIntersect(box, covered))
            << "measurement " << i << " at " << box.left << ',' << box.top << " lies under the pane";
        EXPECT_LE(box.right, shown.right) << "measurement " << i;
        EXPECT_LE(box.bottom, shown.bottom) << "measurement " << i;
        beside += box.right > covered.left ? 1 : 0;
    }
    EXPECT_GT(beside, 0) << "the columns under the pane were not used below it";
    pane->show(false);
}

// With a coordinate system in the middle of the window, the columns of new
// measurements and of new buttons cross both axes: none covers a tick
// number.
TEST_F(CaptionPlacementWindowTest, NewCaptionsAndButtonsCoverNoAxisNumber) {
    CChildFrame* window = newDocumentWindow(600, 320);
    ASSERT_NE(window, nullptr);
    CVQDView* view = window->view();
    Sketch* sketch = window->document()->sketch();
    std::vector<GObj*> axes;
    {
        CurrentSketchScope scope(sketch);
        ASSERT_NE(defineCoordSysCommand(0), nullptr);
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->kind == kind::Axis && obj->hidden == kShown) axes.push_back(obj);
    }
    view->viewport()->repaint();
    QApplication::processEvents();
    ASSERT_EQ(axes.size(), 2u);
    // The tick numbers in the window, as the axes draw them.
    const Rect16 shown = shownPart(view);
    std::vector<Rect16> numbers;
    {
        CurrentSketchScope scope(sketch);
        for (GObj* axis : axes) {
            for (int tick = -40; tick <= 40; ++tick) {
                Rect16 number{};
                if (modelServices().axisTickLabelRect(axis, tick, &number) && rectsIntersect(number, shown))
                    numbers.push_back(number);
            }
        }
    }
    ASSERT_GE(numbers.size(), 4u) << "numbers on both axes";

    std::vector<GObj*> placed;
    for (int i = 0; i < 20; ++i) placed.push_back(measureFarSegment(view, sketch, i));
    for (int i = 0; i < 12; ++i) {
        {
            CurrentSketchScope scope(sketch);
            placed.push_back(createActionButton(button_type::Hide, 0, 0, nullptr, false));
        }
        view->viewport()->repaint();
        QApplication::processEvents();
    }
    int columns = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        ASSERT_NE(placed[i], nullptr) << i;
        const Rect16 box = placed[i]->screenBox;
        for (const Rect16& number : numbers)
            EXPECT_FALSE(rectsIntersect(box, number))
                << (placed[i]->kind == kind::Button ? "button " : "measurement ") << i << " at " << box.left << ','
                << box.top << " covers the tick number at " << number.left << ',' << number.top;
        EXPECT_LE(box.right, shown.right) << i;
        EXPECT_LE(box.bottom, shown.bottom) << i;
        columns += box.left > shown.left + (shown.right - shown.left) / 3 ? 1 : 0;
    }
    EXPECT_GT(columns, 0) << "no column beyond the upright axis was used";
}

}  // namespace
}  // namespace trellion
