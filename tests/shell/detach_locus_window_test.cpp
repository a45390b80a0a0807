// Edit > Split … from … on a point that a locus traces along another
// driver: the menu offers it (the locus shares the point's path without
// binding it), the command frees the point and takes the locus away with
// it, and Undo brings both back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "commands/rows/command_entries.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Works the commands through the frame's real menus, so the items' wording and enabled state are
// tested along with the results.
class DetachLocusWindowTest : public testing::ProgramTest {
  protected:
    // Finds an item by the start of its text, ampersand included, because a command may reword the
    // rest: Split's text gains a " from " part. Pending command states are flushed before the
    // items are read, so text and enabled state match the selection. Returns null if the menu or
    // the item is not found.
    QAction* menuItem(const QString& menuTitle, const QString& prefix) {
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->text() != menuTitle || top->menu() == nullptr) continue;
            flushCommandStates();
            for (QAction* item : top->menu()->actions())
                if (item->text().startsWith(prefix)) return item;
        }
        return nullptr;
    }
    int countOf(Sketch* sketch, ConstraintId constraint) {
        int count = 0;
        // The walk stops at kUnlinked as well as at null, since neither may be followed to a next
        // object.
        for (GObj* o = sketch->firstObject; o != nullptr && o != kUnlinked; o = o->next)
            count += o->constraint == constraint ? 1 : 0;
        return count;
    }
};

TEST_F(DetachLocusWindowTest, SplittingATracedPointFromItsPathTakesItsLocusAndUndoBringsItBack) {
    app->newDocument();
    CChildFrame* window = activeWindow();
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->setGeometry(0, 0, 600, 420);
    QApplication::processEvents();
    Sketch* sketch = window->document()->sketch();
    GObj* circle = nullptr;
    GObj* driver = nullptr;
    GObj* traced = nullptr;
    {
        // The construction and selection helpers work on the current sketch, so this scope makes
        // it the document's sketch for the block. The menu commands run after it has closed.
        CurrentSketchScope scope(sketch);
        circle = testing::constructInSketch(constraint::CircleFromTwoPoints,
                                            {testing::freePointInSketch(200, 200), testing::freePointInSketch(260, 200)});
        // The driver rides on the circle, the spoke joins it to a point at (400, 120), and the
        // traced point rides on the spoke. Moving the driver therefore moves the traced point,
        // which gives a locus, while the traced point still has a path of its own to be split
        // from.
        driver = testing::constructInSketch(constraint::PointOnPath, {circle});
        GObj* spoke = testing::constructInSketch(constraint::Segment, {driver, testing::freePointInSketch(400, 120)});
        traced = testing::constructInSketch(constraint::PointOnPath, {spoke});
        deselectAll();
        // Locus needs both the driver and the point it traces, so both are selected.
        selectGObj(driver);
        selectGObj(traced);
    }
    QAction* locus = nullptr;
    // The item is looked up afresh on each pass, because the menu may catch up with the new
    // selection only after some events have run.
    testing::spinEventLoopUntil([&] {
        locus = menuItem(QStringLiteral("&Construct"), QStringLiteral("Loc&us"));
        return locus != nullptr && locus->isEnabled();
    });
    ASSERT_TRUE(locus != nullptr && locus->isEnabled());
    locus->trigger();
    QApplication::processEvents();
    ASSERT_EQ(countOf(sketch, constraint::GeomLocus), 1);

    {
        CurrentSketchScope scope(sketch);
        // The selection is reset so that Split applies to the traced point alone, whatever the
        // Locus command left selected.
        deselectAll();
        selectGObj(traced);
    }
    QAction* split = nullptr;
    testing::spinEventLoopUntil([&] {
        split = menuItem(QStringLiteral("&Edit"), QStringLiteral("&Split"));
        return split != nullptr && split->isEnabled();
    });
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(split->isEnabled()) << split->text().toStdString();
    EXPECT_TRUE(split->text().contains(QStringLiteral(" from "))) << split->text().toStdString();
    split->trigger();
    QApplication::processEvents();
    // The same pointer is read after Split and again after Undo: the point is changed in place,
    // and only its constraint switches between Free and PointOnPath.
    EXPECT_EQ(traced->constraint, constraint::Free);
    EXPECT_EQ(countOf(sketch, constraint::GeomLocus), 0) << "the locus went with the point's definition";

    // Undo must be on offer straight after the command, so it is looked up once, without waiting.
    QAction* undo = menuItem(QStringLiteral("&Edit"), QStringLiteral("&Undo"));
    ASSERT_TRUE(undo != nullptr && undo->isEnabled());
    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(traced->constraint, constraint::PointOnPath);
    EXPECT_EQ(countOf(sketch, constraint::GeomLocus), 1);
}

// The driver itself may be split from its circle too: its locus stays and
// follows the now free point.
TEST_F(DetachLocusWindowTest, SplittingADriverFromItsPathKeepsItsLocus) {
    app->newDocument();
    CChildFrame* window = activeWindow();
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    GObj* driver = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* circle = testing::constructInSketch(
            constraint::CircleFromTwoPoints, {testing::freePointInSketch(200, 200), testing::freePointInSketch(260, 200)});
        driver = testing::constructInSketch(constraint::PointOnPath, {circle});
        // Here the traced point is a midpoint, fixed by its segment, so the driver is the object
        // with a path to leave.
        GObj* traced = testing::constructInSketch(
            constraint::Midpoint,
            {testing::constructInSketch(constraint::Segment, {driver, testing::freePointInSketch(100, 100)})});
        deselectAll();
        selectGObj(driver);
        selectGObj(traced);
    }
    QAction* locus = nullptr;
    testing::spinEventLoopUntil([&] {
        locus = menuItem(QStringLiteral("&Construct"), QStringLiteral("Loc&us"));
        return locus != nullptr && locus->isEnabled();
    });
    ASSERT_TRUE(locus != nullptr && locus->isEnabled());
    locus->trigger();
    QApplication::processEvents();
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
        // Only the driver is selected this time, so Split frees the point that the locus depends
        // on and not the one it traces.
        selectGObj(driver);
    }
    QAction* split = nullptr;
    testing::spinEventLoopUntil([&] {
        split = menuItem(QStringLiteral("&Edit"), QStringLiteral("&Split"));
        return split != nullptr && split->isEnabled();
    });
    ASSERT_TRUE(split != nullptr && split->isEnabled());
    split->trigger();
    QApplication::processEvents();
    EXPECT_EQ(driver->constraint, constraint::Free);
    // The count was not checked after Locus ran, so this shows both that the locus was made and
    // that it outlived the split.
    EXPECT_EQ(countOf(sketch, constraint::GeomLocus), 1);
    // Asks for a repaint and lets it run, so the locus gets a chance to be drawn with its driver
    // off the circle.
    window->update();
    QApplication::processEvents();
}

}  // namespace
}  // namespace trellion
