// The program's window end to end: the main window as the program makes it,
// driven by QTest mouse and key events. Registered a second time to run on
// the X11 platform under the test command's virtual display.
#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocalServer>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "commands/rows/command_entries.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/sampling/edits/sampler_click.h"
#include "compute/sampling/sampler_data.h"
#include "model/kinds/geometric_kinds.h"
#include "document/open_document/document_record.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/markup/mfs_markup.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/frames/page_tabs.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/bars/toolbox/tool_group_strip.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"
#include "support/image_compare.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// A file that cannot be opened reads as an empty array, just like an empty file. Two results are
// worth comparing only when both files are known to have been written, which is why the round-trip
// test asserts each doSave() before it compares bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The menu's title must match exactly, ampersand included, while the item matches by the start of
// its text, first match first. An empty prefix therefore gives the menu's first item. menuOut is
// filled as soon as the menu is found, so a caller gets the menu even when no item matches. The
// result is null when either the menu or the item is not found.
QAction* menuAction(QMenuBar* bar, const QString& menuTitle, const QString& itemPrefix, QMenu** menuOut = nullptr) {
    for (QAction* top : bar->actions()) {
        if (top->text() != menuTitle || top->menu() == nullptr) continue;
        if (menuOut) *menuOut = top->menu();
        // Callers test isEnabled() on the action they get back, so pending command states are
        // settled before the items are looked at.
        flushCommandStates();
        for (QAction* item : top->menu()->actions())
            if (item->text().startsWith(itemPrefix)) return item;
    }
    return nullptr;
}

// The tests share two ways to a window of known size, one for a new sketch and one for a sketch
// that has been through a file, and one comparison of screenshots with stored references.
class ProgramWindowTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        flushCommandStates();
    }
    // A new sketch in a window of 600 by 420 pixels.
    CChildFrame* newSketchWindow() {
        // The new document's window is expected to become the active one; null is passed on to the
        // caller, and the tests assert on it.
        app->newDocument();
        CChildFrame* window = activeWindow();
        if (window != nullptr) {
            // A maximised child window takes its size from the area around it, so it is made
            // normal before the geometry is set. The tests click at fixed viewport positions and
            // depend on this size.
            window->showNormal();
            window->setGeometry(0, 0, 600, 420);
            // The resize and the layout that follows have to be handled before anyone clicks in
            // the view or maps a sketch point to it.
            QApplication::processEvents();
        }
        return window;
    }
    // The failing assertion here leaves only this helper, not the test that called it, so a test
    // goes on after a missing reference.
    void checkShot(const QString& file, const QImage& shot) {
        // The shot is written before the reference is looked up, so a run without a reference
        // still leaves an image to look at.
        shot.save(QDir::current().filePath(file), "PNG");
        const QImage expected = testing::referenceImage("tests/shell/reference/" + file, shot);
        ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/" << file.toStdString();
        // Half a percent of the pixels may differ. A shot of 800 by 600 has 480000 pixels, so up
        // to 2400 of them may be counted as different; the division is a whole-number one and
        // rounds down.
        EXPECT_LE(testing::differingPixels(shot, expected, 8), shot.width() * shot.height() / 200)
            << "compare " << file.toStdString() << " in the test's working directory with the reference";
    }
    // The grabbed pixmap is brought to one pixel format, whatever the platform uses, so that the
    // shots can be painted on and compared alike on both platforms the tests run on.
    QImage windowShot() { return frame->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // Saves the window's document under `name`, closes it and opens it again
    // by File > Open; the window it opens in, at 600 by 420 pixels.
    CChildFrame* reopenThroughFileOpen(CChildFrame* window, const QString& name) {
        // The window passed in is closed here, and its document goes with it. Callers must use the
        // returned window and look up their sketch and objects again, as pointers taken before the
        // call no longer belong to an open document. Null comes back when the save fails, the Open
        // item is not found or no window is active afterwards.
        const QString saved = dir.filePath(name);
        if (!window->document()->doSave(saved, false)) return nullptr;
        // The document is marked unmodified so that the close has no changes to ask about.
        window->document()->setModified(false);
        window->close();
        QApplication::processEvents();
        // The answer has to be in place before the action is triggered, because trigger() runs the
        // command, and the dialog in it, before it returns.
        testing::answerFileDialog(saved);
        QAction* open = menuAction(frame->menuBar(), "&File", "&Open");
        if (open == nullptr) return nullptr;
        open->trigger();
        CChildFrame* opened = activeWindow();
        if (opened == nullptr) return nullptr;
        opened->showNormal();
        opened->setGeometry(0, 0, 600, 420);
        QApplication::processEvents();
        return opened;
    }
};

TEST_F(ProgramWindowTest, ToolboxAtTheLeftAndTheEmptyWindow) {
    VQDToolBar* toolbox = app->toolbox();
    ASSERT_NE(toolbox, nullptr);
    EXPECT_EQ(frame->toolBarArea(toolbox), Qt::LeftToolBarArea);
    // QRect::right() is the last column inside the rectangle. The check lets the toolbox's last
    // column reach the area's first column at most: with an area starting at 50 the toolbox may
    // end at 50, while 51 fails.
    EXPECT_LT(toolbox->geometry().right(), frame->mdiArea()->geometry().left() + 1);
    checkShot("program_window_empty.png", windowShot());
}

TEST_F(ProgramWindowTest, ToolsPickedOnTheToolboxAndFromAGroupsStrip) {
    VQDToolBar* toolbox = app->toolbox();
    // A slot is a place on the toolbox and a tool id is what the button there picks, so the two
    // numbers differ: slot 2 gives tool 4 here.
    ToolboxButton* point = toolbox->buttonOfSlot(2);
    QTest::mouseClick(point, Qt::LeftButton);
    EXPECT_EQ(currentToolId(), 4);

    // Hold the straight tools: after the wait their strip opens beside the
    // button; slide onto the second member and let go.
    ToolboxButton* straight = toolbox->buttonOfSlot(4);
    // The strip appears while the event loop is running, when the test's own code is waiting, so a
    // timer looks for it every 10 milliseconds and plays the mouse. Ticks before the strip is up
    // do nothing.
    QTimer driver;
    bool chosen = false;
    driver.callOnTimeout([&] {
        auto* strip = dynamic_cast<CToolMenuWnd*>(QApplication::activePopupWidget());
        if (strip == nullptr || chosen) return;
        // Set before the events are sent, so that a further tick cannot play the gesture a second
        // time.
        chosen = true;
        const QPoint cell(5 + 2 * kToolButtonSize + 20, 5 + 20);
        QTest::mouseMove(strip, cell);
        // The strip is told of the hover by a direct call as well as by the mouse move, so the
        // release that follows finds a cell under the pointer.
        strip->hoverAt(cell);
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, cell);
    });
    driver.start(10);
    QTest::mousePress(straight, Qt::LeftButton);
    // The wait ends early once the tool has changed. Running out of time is no failure in itself;
    // the checks after the release decide.
    testing::spinEventLoopUntil([&] { return chosen && currentToolId() == 7; }, 3000);
    QTest::mouseRelease(straight, Qt::LeftButton);
    driver.stop();
    EXPECT_EQ(currentToolId(), 7) << "the Ray";
    EXPECT_EQ(straight->tool(), 7);
    // The buttons' checked states are read only after the events still queued by the change of
    // tool have been handled.
    QApplication::processEvents();
    EXPECT_TRUE(straight->isChecked());
    EXPECT_FALSE(point->isChecked());
}

// Construction with the Toolbox's tools, clicked and dragged in the view.
TEST_F(ProgramWindowTest, ConstructWithTheToolboxTools) {
    ASSERT_NE(interactServices().toolClick, nullptr) << "the program's start-up installs the construction tools";
    CChildFrame* window = newSketchWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    QWidget* viewport = window->view()->viewport();
    VQDToolBar* toolbox = app->toolbox();
    auto click = [&](int x, int y) { QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); };
    // Objects that are only a preview of a construction under way stand in the same list as
    // finished ones, so they are left out of the count.
    auto count = [&](ConstraintId type) {
        int n = 0;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
            if (o->constraint == type && o->preview == 0) ++n;
        return n;
    };
    QTest::mouseClick(toolbox->buttonOfSlot(2), Qt::LeftButton);  // Point
    click(60, 60);
    EXPECT_EQ(count(constraint::Free), 1);

    QTest::mouseClick(toolbox->buttonOfSlot(4), Qt::LeftButton);  // Segment
    click(100, 60);
    click(160, 60);
    // The same tool also works by press, drag and release: the press sets the first end at (100,
    // 120) and the release the second at (160, 140), with a move in between.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 120));
    QTest::mouseMove(viewport, QPoint(130, 130));
    QTest::mouseMove(viewport, QPoint(160, 140));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(160, 140));
    EXPECT_EQ(count(constraint::Segment), 2) << "one by clicks, one by a drag";

    QTest::mouseClick(toolbox->buttonOfSlot(3), Qt::LeftButton);  // Compass
    click(250, 100);
    click(290, 100);
    EXPECT_EQ(count(constraint::CircleFromTwoPoints), 1);

    // Polygon and Edges from the polygon tools' strip, closed by a double click.
    toolbox->runStrip = [](QWidget*, const std::vector<int>&, int) { return 2; };
    // With runStrip replaced, holding the button opens no popup and takes member 2 straight away.
    // The choice still comes only after the button has been held for a while, so the loop runs
    // until tool 10 is current before the button is let go.
    QTest::mousePress(toolbox->buttonOfSlot(5), Qt::LeftButton);
    testing::spinEventLoopUntil([&] { return currentToolId() == 10; }, 2000);
    QTest::mouseRelease(toolbox->buttonOfSlot(5), Qt::LeftButton);
    click(60, 200);
    click(140, 200);
    click(100, 260);
    const QPoint last(100, 260);
    // The click just made at the third corner is the first half of the double click, so only the
    // double-click event and its release are sent. QTest::mouseDClick would press and release
    // there once more before it.
    QMouseEvent twice(QEvent::MouseButtonDblClick, last, viewport->mapToGlobal(last), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, last);
    EXPECT_EQ(count(constraint::PolygonFromPoints), 1) << "the triangle";
    // The count covers the whole sketch: the two segments made earlier and the triangle's three
    // edges.
    EXPECT_EQ(count(constraint::Segment), 5) << "and its edges";
}

// A double click with the Text tool on empty space opens a new caption for
// typing in place; typing fills it and a click elsewhere commits it.
TEST_F(ProgramWindowTest, TextToolDoubleClickTypesANewCaption) {
    CChildFrame* window = newSketchWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    QWidget* viewport = window->view()->viewport();
    VQDToolBar* toolbox = app->toolbox();
    ToolboxButton* textTool = nullptr;
    // The button is found by the tool it carries and not by its place, so the toolbox's order does
    // not matter to this test. Slots without a button are passed over, and the search stops at the
    // first match.
    for (int slot = 0; slot < 16 && textTool == nullptr; ++slot) {
        ToolboxButton* button = toolbox->buttonOfSlot(slot);
        textTool = button != nullptr && button->tool() == tool::Text ? button : nullptr;
    }
    ASSERT_NE(textTool, nullptr);
    QTest::mouseClick(textTool, Qt::LeftButton);
    ASSERT_EQ(currentToolId(), tool::Text);

    // Through the window as the window system gives it: press, release,
    // press, release, the second press making the double click.
    QWindow* handle = viewport->window()->windowHandle();
    // The events are given to the native window rather than to the viewport widget, so they take
    // the route of real input. The window handle exists only once the top-level window has been
    // created.
    ASSERT_NE(handle, nullptr);
    // Positions given to a window handle count from the top-level window's corner, so the point in
    // the viewport is mapped there first.
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier,
                       viewport->mapTo(viewport->window(), QPoint(200, 150)));
    ASSERT_TRUE(isTextEditActive());
    // The list is walked afresh on each call, so the same lambda serves before and after the
    // commit.
    auto captions = [&] {
        std::vector<GObj*> found;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
            if (o->kind == kind::Text) found.push_back(o);
        return found;
    };
    ASSERT_EQ(captions().size(), 1u);

    window->view()->setFocus();
    QTest::keyClicks(window->view(), "Hi");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(450, 350));
    EXPECT_FALSE(isTextEditActive());
    // Still one caption: the click that ended the typing did not start another, and the commit did
    // not drop the one being edited.
    ASSERT_EQ(captions().size(), 1u);
    const MfsNode* tree = textData(captions()[0]).tree;
    MfsWriteOptions plain;
    plain.flags = kMfsWritePlainText;
    // The writer is called twice with the same options. The first call, without a buffer, gives
    // the length and so sizes the string; the second fills it. Different options in the two calls
    // could make the length wrong for the text.
    std::string text(writeMfsMarkup(tree, nullptr, &plain), '\0');
    writeMfsMarkup(tree, text.data(), &plain);
    EXPECT_EQ(text, "Hi");
}

TEST_F(ProgramWindowTest, DragUndoRedoSaveAndReopen) {
    QAction* newItem = menuAction(frame->menuBar(), "&File", "&New Sketch");
    ASSERT_NE(newItem, nullptr);
    newItem->trigger();
    CChildFrame* window = activeWindow();
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->setGeometry(0, 0, 600, 420);
    QApplication::processEvents();
    CVQDAppDoc* document = window->document();
    Sketch* sketch = document->sketch();
    // The sketch the shell holds to be in front must be this window's, or the menu commands below
    // would act on another one.
    ASSERT_EQ(sketch, frontSketch());

    // A triangle's corners, its sides and a circle through one corner.
    GObj* a = nullptr;
    GObj* c = nullptr;
    GObj* segment = nullptr;
    GObj* circle = nullptr;
    {
        // The construction helpers are not told which sketch to build in; the scope makes this one
        // current until the block ends.
        CurrentSketchScope scope(sketch);
        const Rect16 seen = sketch->window;
        // Points are placed from the top left corner of the visible part of the sketch, so they
        // are in view wherever that part lies.
        auto at = [&](int x, int y) { return testing::freePointInSketch(seen.left + x, seen.top + y); };
        a = at(120, 100);
        GObj* b = at(300, 120);
        c = at(200, 260);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        testing::constructInSketch(constraint::Segment, {b, c});
        testing::constructInSketch(constraint::Segment, {c, a});
        // The first parent is the centre and the second the point on the circle, which the radius
        // check after the drag relies on.
        circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {c, a});
        // The objects were made directly and not by a command, so the visible part is marked for
        // redrawing before the shot is taken.
        sketchInvalidateRect(sketch->window);
    }
    QWidget* viewport = window->view()->viewport();
    QApplication::processEvents();
    flushCommandStates();
    checkShot("program_window_construction.png", windowShot());

    // Drag A by (40, 30): the segment from it follows.
    const DPoint start = pointData(a).location;
    // The corner stands on whole sketch coordinates, so the cast to 16 bits cuts nothing off and
    // the press lands right on the point.
    const QPoint from = sketchPointToViewPoint(window->view()->mapping(),
                                               Point16{static_cast<std::int16_t>(start.x), static_cast<std::int16_t>(start.y)});
    // The engine applies a drag at its heartbeat, on the fixture's hand-moved clock.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // The half step in whole numbers makes the vertical path 7, 15, 22 and 30 while the horizontal
    // one is 10, 20, 30 and 40, so the fourth move ends exactly 40 right and 30 down.
    for (int step = 1; step <= 4; ++step) {
        const QPoint to = from + QPoint(10 * step, 7 * step + step / 2);
        QTest::mouseMove(viewport, to);
        // Each move must have been applied before the next is sent. The loop pushes the clock on
        // by 20 on each pass until the corner's x has arrived; x is enough to tell, as it changes
        // in every step.
        testing::spinEventLoopUntil([&] {
            clock.advance(20);
            return pointData(a).location.x == start.x + 10 * step;
        }, 2000);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 30));
    EXPECT_EQ(pointData(a).location.x, start.x + 40);
    EXPECT_EQ(pointData(a).location.y, start.y + 30);
    const DPoint moved = pointData(a).location;
    // The segment was built from A to B, so p1 is the end at A.
    EXPECT_EQ(straightData(segment).line.p1.x, moved.x) << "the side follows";
    EXPECT_EQ(straightData(segment).line.p1.y, moved.y);
    const DPoint centre = pointData(c).location;
    EXPECT_NEAR(circleData(circle).radius, std::hypot(moved.x - centre.x, moved.y - centre.y), 1e-9)
        << "the circle through A follows";

    // Undo by the key, redo from the Edit menu.
    QTest::keyClick(viewport, Qt::Key_Z, Qt::ControlModifier);
    // The four moves between press and release count as one action: a single undo goes back to the
    // start and not to the third step.
    EXPECT_EQ(pointData(a).location.x, start.x);
    QAction* redo = menuAction(frame->menuBar(), "&Edit", "&Redo");
    ASSERT_NE(redo, nullptr);
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(pointData(a).location.x, start.x + 40);

    // Save As through the file dialog, close, open, save again: the same bytes.
    const QString saved = dir.filePath("drag.vqd");
    testing::answerFileDialog(saved);
    QAction* saveAs = menuAction(frame->menuBar(), "&File", "Save &As");
    ASSERT_NE(saveAs, nullptr);
    saveAs->trigger();
    ASSERT_TRUE(QFile::exists(saved));
    window->close();
    QApplication::processEvents();
    CVQDAppDoc* reopened = app->openDocumentFile(saved);
    ASSERT_NE(reopened, nullptr);
    activeWindow()->showNormal();
    activeWindow()->setGeometry(0, 0, 600, 420);
    QApplication::processEvents();
    ASSERT_TRUE(reopened->doSave(dir.filePath("again.vqd"), false));
    // What was dragged is what was read; a second round trip is byte for byte.
    {
        // The pointers to the corner and its fellows belonged to the closed document, so the
        // corner is looked for by its position. Its coordinates are whole numbers, so they can be
        // compared exactly after the trip through the file.
        CurrentSketchScope scope(reopened->sketch());
        bool found = false;
        for (GObj* o = reopened->sketch()->firstObject; o != nullptr; o = o->next)
            if (o->kind == kind::Point && pointData(o).location.x == start.x + 40 && pointData(o).location.y == start.y + 30)
                found = true;
        EXPECT_TRUE(found) << "the dragged corner";
    }
    activeWindow()->close();
    QApplication::processEvents();
    CVQDAppDoc* third = app->openDocumentFile(dir.filePath("again.vqd"));
    ASSERT_NE(third, nullptr);
    activeWindow()->showNormal();
    activeWindow()->setGeometry(0, 0, 600, 420);
    QApplication::processEvents();
    ASSERT_TRUE(third->doSave(dir.filePath("third.vqd"), false));
    // Both files compared here were written from a document that had itself been read from a file.
    // The first save, made from the document while it was being edited, is not part of the
    // comparison.
    EXPECT_EQ(bytesOf(dir.filePath("again.vqd")), bytesOf(dir.filePath("third.vqd")));
}

// A function's plot on the sketch's coordinate system: y = x·x − c.
GObj* parabolaPlot(GObj* system, ExprToken c) {
    // The tokens stand in reading order, x times x minus c, and c is passed as a token itself: 4
    // gives x·x − 4. The staged expression refers to this vector by pointer and count, so the
    // vector has to live until the function object has been made.
    std::vector<ExprToken> tokens = {kTokenVariable, kOpMultiply, kTokenVariable, kOpSubtract, c};
    StagedExpression staged;
    staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    GObj* function = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
    if (function == nullptr) return nullptr;
    // The function is computed before it becomes the parent of a plot, so the plot is built on a
    // finished function.
    recomputeGObj(function, nullptr, false);
    // The order of the parents matters: the function is parent 0 and the coordinate system parent
    // 1, and a test below fetches the system by that index.
    return testing::constructInSketch(constraint::FunctionPlot, {function, system});
}

// Objects come back in the order of the sketch's list. The result is a snapshot, so it must be
// taken again after an undo, a command or a reopening that changes the list.
template <typename Match>
std::vector<GObj*> objectsWhere(Sketch* sketch, Match match) {
    std::vector<GObj*> found;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
        if (match(o)) found.push_back(o);
    return found;
}

TEST_F(ProgramWindowTest, PlotsCrossALineChangeTheirResolutionAndCarryPoints) {
    CChildFrame* window = newSketchWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    {
        CurrentSketchScope scope(sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(parabolaPlot(system, 1), nullptr);
        ASSERT_NE(parabolaPlot(system, 4), nullptr);
        const DPoint origin = coordSysData(system).origin;
        // The line runs level through the origin, along the x axis. The first plot, y = x·x − 1,
        // meets it at x = −1 and x = 1, which gives the two intersections expected below.
        testing::constructInSketch(constraint::Line,
                                   {testing::freePointInSketch(origin.x - 200, origin.y),
                                    testing::freePointInSketch(origin.x + 200, origin.y)});
    }
    window = reopenThroughFileOpen(window, "plots.vqd");
    ASSERT_NE(window, nullptr);
    sketch = window->document()->sketch();
    ASSERT_EQ(sketch, frontSketch());
    const auto plots = objectsWhere(sketch, [](GObj* o) { return o->constraint == constraint::FunctionPlot; });
    const auto lines = objectsWhere(sketch, [](GObj* o) { return o->constraint == constraint::Line; });
    ASSERT_EQ(plots.size(), 2u);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(plots[0]->defined);
    const auto crossings = [&] {
        return objectsWhere(sketch, [](GObj* o) { return o->constraint == constraint::InterApproxPathStitchedPath_C; });
    };
    // The old selection is cleared first, so the commands see exactly the objects given. The
    // command states are then settled, since a menu item's enabled state depends on what is
    // selected.
    const auto selectOnly = [&](std::initializer_list<GObj*> objects) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* o : objects) selectGObj(o);
        flushCommandStates();
    };

    // Construct > Intersections: one point per crossing, on the line; Undo
    // takes them out.
    selectOnly({plots[0], lines[0]});
    QAction* intersections = menuAction(frame->menuBar(), "&Construct", "&Intersections");
    ASSERT_NE(intersections, nullptr);
    ASSERT_TRUE(intersections->isEnabled());
    intersections->trigger();
    const auto made = crossings();
    ASSERT_EQ(made.size(), 2u);
    // The line is level, so the height of one of its points holds for both crossings.
    const double axisY = straightData(lines[0]).line.p1.y;
    for (GObj* point : made) {
        EXPECT_TRUE(point->defined);
        EXPECT_NEAR(pointData(point).location.y, axisY, 1e-6);
    }
    // The crossings come in order from left to right along the plot.
    EXPECT_LT(pointData(made[0]).location.x, pointData(made[1]).location.x);
    QWidget* viewport = window->view()->viewport();
    QTest::keyClick(viewport, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(crossings().size(), 0u);

    // "+" on the first plot; Decrease Resolution from the second's context menu.
    selectOnly({plots[0]});
    ASSERT_EQ(samplerData(plots[0]).settings.sampleCount, 750);
    QTest::keyClick(viewport, Qt::Key_Plus);
    EXPECT_EQ(samplerData(plots[0]).settings.sampleCount, 997);
    // The second plot is used for the decrease so that both changes start from 750 samples: one
    // goes up to 997, the other down to 562, and neither result depends on the other.
    selectOnly({plots[1]});
    ASSERT_EQ(samplerData(plots[1]).settings.sampleCount, 750);
    const SamplerData& second = samplerData(plots[1]);
    // A sample from the middle of the plot, number 375 of 750, gives a place that is surely on the
    // curve for the right click. The pointer leads into the plot's own samples, so it is used only
    // before the resolution changes.
    const SampleRec* onCurve = sampleAt(second, second.settings.sampleCount / 2);
    const QPoint at = sketchPointToViewPoint(
        window->view()->mapping(),
        Point16{static_cast<std::int16_t>(std::lround(onCurve->x)), static_cast<std::int16_t>(std::lround(onCurve->y))});
    QString taken;
    // The context menu holds control in its own event loop while it is open, so the item is chosen
    // from a timer that is started before the right press.
    QTimer picker;
    picker.setInterval(10);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* item : menu->actions())
            if (item->text() == "Decrease Resolution" && item->isEnabled()) {
                taken = item->text();
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // Without a matching enabled item the menu is closed, so the test goes on and fails at the
        // check of the text taken instead of waiting in the menu.
        menu->close();
    });
    picker.start();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    picker.stop();
    QApplication::processEvents();
    EXPECT_EQ(taken, "Decrease Resolution");
    EXPECT_EQ(samplerData(plots[1]).settings.sampleCount, 562);

    // Construct > Point on the plot: a point on the curve.
    selectOnly({plots[1]});
    // The item's text goes on with the kind of path selected, so only its beginning is matched.
    QAction* pointOn = menuAction(frame->menuBar(), "&Construct", "&Point on");
    ASSERT_NE(pointOn, nullptr);
    ASSERT_TRUE(pointOn->isEnabled());
    pointOn->trigger();
    CurrentSketchScope scope(sketch);
    const auto onPlot = objectsWhere(sketch, [&](GObj* o) {
        // Parent 0 of a point on a path is the path, which ties the new point to the second plot
        // and not to the first.
        return o->constraint == constraint::PointOnPath && listPointer<GObj>(o->parents, 0) == plots[1];
    });
    ASSERT_EQ(onPlot.size(), 1u);
    ASSERT_TRUE(onPlot[0]->defined);
    const GObj* system = listPointer<GObj>(plots[1]->parents, 1);
    const CoordSysData& axes = coordSysData(system);
    const DPoint p = pointData(onPlot[0]).location;
    // The place on the sketch is turned back into the plot's own units, with y reversed because it
    // grows downwards on the sketch. With units of 40, a point 60 right of the origin and 70 below
    // it is x = 1.5 and y = −1.75, which is 1.5 · 1.5 − 4.
    const double x = (p.x - axes.origin.x) / axes.xUnit;
    EXPECT_NEAR((axes.origin.y - p.y) / axes.yUnit, x * x - 4, 1e-6);
}

// A press on a curve's end handle drags that end of its domain; Undo puts
// the domain and the samples back byte for byte. A fixed start cannot be
// passed: dragged back beyond it the curve is undefined, not NaN.
// A plot selected with a click and Construct > Point on Function Plot: the
// new point stands where the plot was clicked, on one arm of the parabola
// far from its vertex, not somewhere else along it.
TEST_F(ProgramWindowTest, APointOnAClickedPlotStandsWhereItWasClicked) {
    CChildFrame* window = newSketchWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    GObj* plot = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        plot = parabolaPlot(system, 4);
        ASSERT_NE(plot, nullptr);
        // Nothing is selected beforehand, so the later check proves that the click itself selected
        // the plot.
        deselectAll();
    }
    QApplication::processEvents();
    // A sample well along one arm, a little inside the window.
    SamplerData& samples = samplerData(plot);
    Rect16 inside = sketch->window;
    // Drawing in 30 units from each side keeps the chosen sample away from the window's edge,
    // where a click could miss the curve.
    insetRect16(inside, 30, 30);
    std::vector<Point16> shown;
    for (std::int32_t i = 0; i < samples.settings.sampleCount; ++i) {
        const SampleRec* s = sampleAt(samples, i);
        const Point16 at{static_cast<std::int16_t>(std::lround(s->x)), static_cast<std::int16_t>(std::lround(s->y))};
        if (pointInRect16(inside, at)) shown.push_back(at);
    }
    ASSERT_GT(shown.size(), 20u);
    // The samples follow the curve from one end to the other, so an index seven eighths along lies
    // near the far end. Of 40 samples shown, number 35 is taken. Multiplying before dividing keeps
    // the fraction, and the index stays below the size.
    const Point16 clicked = shown[shown.size() * 7 / 8];
    QWidget* viewport = window->view()->viewport();
    const QPoint at = sketchPointToViewPoint(window->view()->mapping(), clicked);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    ASSERT_TRUE(isSelectedGObj(*plot));
    QAction* point = menuAction(frame->menuBar(), "&Construct", "&Point on");
    ASSERT_NE(point, nullptr);
    ASSERT_TRUE(point->isEnabled()) << point->text().toStdString();
    point->trigger();
    const auto made = objectsWhere(sketch, [](GObj* o) { return o->constraint == constraint::PointOnPath; });
    ASSERT_EQ(made.size(), 1u);
    const DPoint placed = pointData(made[0]).location;
    // The click was rounded to whole coordinates, so the point cannot be expected exactly on it; a
    // distance of less than 4 leaves room for that and still rules out another part of the curve.
    EXPECT_LT(std::hypot(placed.x - clicked.x, placed.y - clicked.y), 4.0)
        << "clicked (" << clicked.x << ", " << clicked.y << "), placed (" << placed.x << ", " << placed.y << ")";
}

// The prompt for the object under the resting pointer follows a selection a
// menu command changed: with the segment selected it reads "Drag or
// Deselect"; Construct > Midpoint selects the new midpoint instead, and the
// pointer, not moved, now rests on a segment that is not selected.
TEST_F(ProgramWindowTest, TheHoverPromptFollowsASelectionAMenuChanged) {
    CChildFrame* window = newSketchWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    GObj* side = nullptr;
    {
        CurrentSketchScope scope(sketch);
        side = testing::constructInSketch(constraint::Segment, {testing::freePointInSketch(100, 150),
                                                                testing::freePointInSketch(400, 150)});
        ASSERT_NE(side, nullptr);
        deselectAll();
        selectGObj(side);
    }
    flushCommandStates();
    QWidget* viewport = window->view()->viewport();
    // The pointer rests at x = 340, while the midpoint of a segment from 100 to 400 falls at 250.
    // The new point is thus 90 away, and the segment stays the object under the pointer.
    const QPoint on = sketchPointToViewPoint(window->view()->mapping(), Point16{340, 150});
    // Two moves without a button pressed, the first a little off the mark, make sure that the
    // pointer really arrives at the resting place.
    for (const QPoint& step : {on + QPoint(3, 3), on}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(step), QPointF(viewport->mapToGlobal(step)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QApplication::processEvents();
    }
    testing::spinEventLoopUntil([&] { return frame->statusText() == QStringLiteral("Drag or Deselect this Segment"); });
    ASSERT_EQ(frame->statusText(), QStringLiteral("Drag or Deselect this Segment"));
    QAction* midpoint = menuAction(frame->menuBar(), "&Construct", "&Midpoint");
    ASSERT_NE(midpoint, nullptr);
    ASSERT_TRUE(midpoint->isEnabled());
    midpoint->trigger();
    ASSERT_FALSE(isSelectedGObj(*side));
    // No pointer event is sent after the menu command, so the new prompt has to come from work
    // done while the event loop runs.
    testing::spinEventLoopUntil([&] { return frame->statusText() == QStringLiteral("Drag or Select this Segment"); },
                                2000);
    EXPECT_EQ(frame->statusText(), QStringLiteral("Drag or Select this Segment"));
}

TEST_F(ProgramWindowTest, DraggingACurvesEndHandleStretchesItsDomain) {
    CChildFrame* window = newSketchWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    {
        CurrentSketchScope scope(sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        GObj* plot = parabolaPlot(system, 1);
        ASSERT_NE(plot, nullptr);
        // The domain is written straight into the settings, so the plot has to be recomputed
        // afterwards for its samples to match. From 0.5 to 1.5 the curve lies on one arm only and
        // rises to the right.
        samplerData(plot).settings.domainMin = 0.5;
        samplerData(plot).settings.domainMax = 1.5;
        recomputeDependents(plot);
        // The midpoint of a point on a ray and a point 60 below the ray's
        // start: its locus starts where the ray does and ends 100 along.
        const DPoint origin = coordSysData(system).origin;
        const DPoint a{origin.x - 220, origin.y - 120};
        GObj* ray = testing::constructInSketch(
            constraint::Ray, {testing::freePointInSketch(a.x, a.y), testing::freePointInSketch(a.x + 100, a.y)});
        GObj* driver = testing::constructInSketch(constraint::PointOnPath, {ray});
        // The driver is put at position 0 on the ray, with the coordinates of the ray's start to
        // match.
        const double atStart = 0;
        setPointLocation(&atStart, driver, true, a.x, a.y);
        GObj* segment =
            testing::constructInSketch(constraint::Segment, {driver, testing::freePointInSketch(a.x, a.y + 60)});
        GObj* middle = testing::constructInSketch(constraint::Midpoint, {segment});
        GObj* locus = testing::constructInSketch(constraint::GeomLocus, {middle, ray, driver, segment, middle});
        ASSERT_NE(locus, nullptr);
        samplerData(locus).settings.domainMin = 0;
        // The ray's second point is 100 from its start, so position 2 takes the driver 200 along.
        // The midpoint moves half as far, which gives the locus its length of 100.
        samplerData(locus).settings.domainMax = 2;
        recomputeDependents(locus);
    }
    window = reopenThroughFileOpen(window, "handles.vqd");
    ASSERT_NE(window, nullptr);
    sketch = window->document()->sketch();
    // Null stands both for none found and for several, so the assertions after it also prove that
    // there is just one of each curve.
    const auto only = [&](ConstraintId construction) {
        const auto found = objectsWhere(sketch, [&](GObj* o) { return o->constraint == construction; });
        return found.size() == 1 ? found[0] : nullptr;
    };
    GObj* plot = only(constraint::FunctionPlot);
    GObj* locus = only(constraint::GeomLocus);
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(locus, nullptr);
    // Moves over the sketch count only in the active window.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* viewport = window->view()->viewport();
    // The end is taken from the last sample as it is at the time of the call, rounded to a whole
    // sketch point and mapped to the view.
    const auto endOf = [&](GObj* curve) {
        const SamplerData& data = samplerData(curve);
        const SampleRec* end = sampleAt(data, data.settings.sampleCount - 1);
        return sketchPointToViewPoint(window->view()->mapping(),
                                      Point16{static_cast<std::int16_t>(std::lround(end->x)),
                                              static_cast<std::int16_t>(std::lround(end->y))});
    };
    // Moves reach the engine at its heartbeat, on the fixture's clock.
    const auto moveUntil = [&](QPoint to, const std::function<bool()>& done) {
        // One move is sent and the clock is then pushed on until the condition holds or two
        // seconds have passed. Running out of time is not reported here, so each use is followed
        // by its own checks.
        QTest::mouseMove(viewport, to);
        testing::spinEventLoopUntil([&] {
            clock.advance(20);
            return done();
        }, 2000);
    };
    // The samples are copied as raw bytes, count times stride, so the copy outlives any
    // recomputation, and a difference in the last bit of a number shows up in the comparison.
    const auto samplesOf = [](GObj* curve) {
        const SamplerData& data = samplerData(curve);
        const auto* bytes = reinterpret_cast<const char*>(data.samples);
        return QByteArray(bytes, data.settings.sampleCount * data.sampleStride);
    };
    const auto settingsOf = [](GObj* curve) {
        const SamplerSettings& settings = samplerData(curve).settings;
        return QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
    };

    // The plot's end, pulled on along the curve: the domain grows.
    ASSERT_TRUE(plot->defined);
    // The curve must have a handle at this end, or the press below would not take hold of the
    // domain.
    ASSERT_EQ(samplerData(plot).endState, kHandleEnd);
    const QByteArray plotSettings = settingsOf(plot);
    const QByteArray plotSamples = samplesOf(plot);
    const QPoint plotEnd = endOf(plot);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, plotEnd);
    EXPECT_EQ(pointerShape(), kStretchShape) << "the handle's pointer";
    // Up the parabola's slope (screen y grows downwards).
    moveUntil(plotEnd + QPoint(10, -30), [&] { return samplerData(plot).settings.domainMax > 1.6; });
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, plotEnd + QPoint(10, -30));
    // The end was at 1.5, so passing 1.6 shows a real stretch and not a rounding. The start must
    // stay exactly where it was.
    EXPECT_GT(samplerData(plot).settings.domainMax, 1.6);
    EXPECT_EQ(samplerData(plot).settings.domainMin, 0.5);
    EXPECT_TRUE(plot->defined);
    QTest::keyClick(viewport, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settingsOf(plot), plotSettings);
    EXPECT_EQ(samplesOf(plot), plotSamples);

    // The locus's free end, dragged back past its fixed start and out again.
    ASSERT_TRUE(locus->defined);
    ASSERT_EQ(samplerData(locus).endState, kHandleEnd);
    const QByteArray locusSettings = settingsOf(locus);
    const QPoint locusEnd = endOf(locus);
    // The pointer was last at the plot's end, so it is first brought to the locus's end and then
    // pressed there.
    QTest::mouseMove(viewport, locusEnd);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, locusEnd);
    // The locus is 100 long, so 150 to the left is 50 beyond its fixed start. The domain closes at
    // 0 instead of turning round, and the locus becomes undefined.
    moveUntil(locusEnd + QPoint(-150, 0), [&] { return locus->defined == 0; });
    // This is a reference to the live settings, so it is read before the next move opens the
    // domain again.
    const SamplerSettings& closed = samplerData(locus).settings;
    EXPECT_FALSE(locus->defined);
    EXPECT_EQ(closed.domainMin, 0.0);
    EXPECT_EQ(closed.domainMax, 0.0);
    // A domain from 0 to 0 has no width to measure a position against, so no value comes back at
    // all.
    EXPECT_FALSE(normalizeDomainValue(locus, 0.0).has_value());
    moveUntil(locusEnd + QPoint(-50, 0), [&] { return locus->defined != 0; });
    EXPECT_TRUE(locus->defined);
    // The button is still down, so the offset counts from where the drag began. Half of the
    // locus's 100 is left, which puts the driver 100 along the ray, at position 1. The allowance
    // of 0.05 is 5 units of the driver's way, or 2.5 of the locus's.
    EXPECT_NEAR(samplerData(locus).settings.domainMax, 1.0, 0.05);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, locusEnd + QPoint(-50, 0));
    QTest::keyClick(viewport, Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the whole drag, including the stretch in which the locus was undefined.
    EXPECT_EQ(settingsOf(locus), locusSettings);
    EXPECT_TRUE(locus->defined);
}

TEST_F(ProgramWindowTest, TwoNewDocumentsAndThreePagesInOneWindow) {
    {
        CVQDAppDoc* pages = app->newDocument();
        // A new document already has one page, so two more make the three the tabs are checked
        // for; addNewPage() returns 0 on success.
        for (int i = 0; i < 2; ++i) {
            Sketch* page = nullptr;
            ASSERT_EQ(addNewPage(pages->record(), &page, pages, false), 0);
        }
        ASSERT_TRUE(pages->doSave(dir.filePath("pages.vqd"), true));
        activeWindow()->close();
    }
    app->newDocument();
    app->newDocument();
    ASSERT_NE(app->openDocumentFile(dir.filePath("pages.vqd")), nullptr);
    QStringList titles;
    // A closed window may stay in the list, hidden, until it is deleted, so only visible ones are
    // counted. The list comes in order of creation, which makes the reopened file the third title.
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
        if (window->isVisible()) titles.append(window->windowTitle());
    ASSERT_EQ(titles.size(), 3);
    EXPECT_NE(titles[0], titles[1]);
    EXPECT_EQ(titles[2], "pages.vqd - 1");

    QTabBar* tabs = activeWindow()->pageTabs()->tabs();
    ASSERT_EQ(tabs->count(), 3);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(activeWindow()->windowTitle(), "pages.vqd - 2");
    // Changing the tab must change the document's sketch and the front sketch together, or
    // commands would act on a page other than the one shown.
    EXPECT_EQ(frontSketch(), activeWindow()->document()->sketch());
}

TEST_F(ProgramWindowTest, LosingTheUsersAttentionEndsADrag) {
    app->newDocument();
    QApplication::processEvents();
    QWidget* viewport = activeWindow()->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseMove(viewport, QPoint(80, 70));
    // The press on an empty spot followed by a move starts a selection marquee, the tracking that
    // the deactivation then has to end.
    ASSERT_EQ(pointerState().trackingMode, kTrackMarquee);
    app->applicationDeactivated();
    EXPECT_EQ(pointerState().trackingMode, kTrackIdle);
    // The button is let go so that Qt's record of pressed buttons does not carry over; by now no
    // tracking is left for it to finish.
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
}

TEST_F(ProgramWindowTest, MaximisedWindowsAreRemembered) {
    app->newDocument();
    QApplication::processEvents();
    // The window is made normal first, so the test does not depend on the state in which new
    // windows open.
    activeWindow()->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(app->settings().maximizeDocuments);
    activeWindow()->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(app->settings().maximizeDocuments);
    // The program's own window has a setting apart from the documents' one, so it is tested both
    // ways as well.
    frame->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(app->settings().maximizeApplication);
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(app->settings().maximizeApplication);
}

// Construct > Locus: enabled once the idle check has found the driver, it
// makes one locus, selected alone.
TEST_F(ProgramWindowTest, ConstructLocusOfAPointMadeFromAPointOnACircle) {
    CChildFrame* window = newSketchWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    GObj* circle = nullptr;
    GObj* driver = nullptr;
    GObj* traced = nullptr;
    {
        CurrentSketchScope scope(sketch);
        // The circle has its centre at (200, 200) and passes through (250, 200). The driver moves
        // on it, and the traced point is the middle between the driver and the fixed point (100,
        // 100).
        circle = testing::constructInSketch(constraint::CircleFromTwoPoints,
                                            {testing::freePointInSketch(200, 200),
                                             testing::freePointInSketch(250, 200)});
        driver = testing::constructInSketch(constraint::PointOnPath, {circle});
        traced = testing::constructInSketch(
            constraint::Midpoint,
            {testing::constructInSketch(constraint::Segment, {driver, testing::freePointInSketch(100, 100)})});
        deselectAll();
        selectGObj(driver);
        selectGObj(traced);
    }
    QAction* locus = nullptr;
    testing::spinEventLoopUntil([&] {
        // The item is looked up again on each pass, which also settles the command states each
        // time; the loop itself gives the idle check its chance to run.
        locus = menuAction(frame->menuBar(), "&Construct", "Loc&us");
        return locus != nullptr && locus->isEnabled();
    });
    ASSERT_NE(locus, nullptr);
    ASSERT_TRUE(locus->isEnabled());
    locus->trigger();
    QApplication::processEvents();
    int loci = 0;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
        loci += o->constraint == constraint::GeomLocus ? 1 : 0;
    }
    EXPECT_EQ(loci, 1);
    // The locus is the first object selected and has none after it, so the driver and the traced
    // point have lost their selection.
    ASSERT_NE(sketch->firstSelected, nullptr);
    EXPECT_EQ(sketch->firstSelected->constraint, constraint::GeomLocus);
    EXPECT_EQ(sketch->firstSelected->nextSelected, nullptr);
}

TEST_F(ProgramWindowTest, ConstructMenuOpen) {
    app->newDocument();
    QApplication::processEvents();
    QMenu* construct = nullptr;
    // Only the menu is wanted here; the empty prefix finds some item, and the action returned is
    // ignored.
    menuAction(frame->menuBar(), "&Construct", "", &construct);
    ASSERT_NE(construct, nullptr);
    // The title is taken by its place, the fourth in the menu bar, so this index must change if a
    // menu is added before Construct.
    const QRect item = frame->menuBar()->actionGeometry(frame->menuBar()->actions().at(3));
    // popup() returns at once, unlike exec(), so the test can go on and take its shot while the
    // menu is open.
    construct->popup(frame->menuBar()->mapToGlobal(item.bottomLeft()));
    QApplication::processEvents();
    QImage shot = windowShot();
    {
        // The open menu is a window of its own and is missing from a grab of the frame, so it is
        // grabbed separately and painted in at its place. The block ends the painter before the
        // image is used again.
        QPainter painter(&shot);
        painter.drawImage(frame->mapFromGlobal(construct->pos()), construct->grab().toImage());
    }
    construct->hide();
    checkShot("program_window_construct_menu.png", shot);
}

}  // namespace
}  // namespace trellion
