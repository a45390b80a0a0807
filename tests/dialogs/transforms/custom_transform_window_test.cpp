// Custom transformations in the program's window: Define Custom Transform
// names one in its dialog (OK only while the name has more than spaces), the
// item ends the Transform menu and Ctrl+1 applies it; Edit Custom Transforms
// lists it; undoing the construction of a defining point and then doing
// something else takes the transformation and its item away.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "commands/transform/custom_transforms.h"
#include "commands/undo/undo_list.h"
#include "dialogs/transforms/custom_transform_dialogs.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "../dialogs_program_test.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

namespace id = custom_transform_dialog_id;

// Gives each test an active document holding points a at (100, 100) and c at (300, 140) joined by
// a segment, whose midpoint falls at (200, 120). The tests build on it in order: midpointByCommand
// makes the midpoint, then defineHalf turns the step from a to that midpoint into a transformation
// called "Half".
class CustomTransformWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        // A fatal failure here leaves SetUp before the null results are used, and the test body is
        // then not run.
        ASSERT_NE(placed.window, nullptr);
        sketch = placed.sketch;
        view = placed.view;
        CurrentSketchScope scope(sketch);
        a = testing::freePointInSketch(100, 100);
        c = testing::freePointInSketch(300, 140);
        segment = testing::constructInSketch(constraint::Segment, {a, c});
        QApplication::processEvents();
    }
    // The midpoint made by the menu command, so that it can be undone.
    GObj* midpointByCommand() {
        {
            // The scope covers only the selection and ends before the menu command runs, so the
            // command does not depend on a current sketch set by the test.
            CurrentSketchScope scope(sketch);
            deselectAll();
            selectGObj(segment);
        }
        QAction* midpoint = testing::menuItemStartingWith(frame, QStringLiteral("&Midpoint"));
        // ADD_FAILURE with a null return replaces ASSERT, which cannot be used in a function that
        // returns a value.
        if (midpoint == nullptr) {
            ADD_FAILURE() << "no Midpoint item";
            return nullptr;
        }
        midpoint->trigger();
        QApplication::processEvents();
        // Relies on the new midpoint being the sketch's last object, so nothing else may be
        // constructed between the command and this line.
        return sketch->lastObject;
    }
    // Defines the transformation through the menu and its dialog, checking on the way when OK is
    // enabled. The midpoint must already exist and depend on a.
    void defineHalf(GObj* midpoint) {
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            // The image is selected before its pre-image on purpose: the roles have to come from
            // which point depends on the other, not from the order of selection.
            selectGObj(midpoint);
            selectGObj(a);
        }
        // The item is enabled some time after the selection changes, so the event loop runs until
        // it is. It is looked up afresh on each try because it may not be found yet.
        testing::spinEventLoopUntil([this] {
            QAction* define = menuBarItem(QStringLiteral("Define &Custom Transform…"));
            return define != nullptr && define->isEnabled();
        });
        actOn<CCustToolDialog>(
            menuBarItem(QStringLiteral("Define &Custom Transform…")), [](CCustToolDialog* dialog) {
                auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, id::NameEdit));
                auto* ok = static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok));
                EXPECT_EQ(edit->text(), QStringLiteral("Transform 1"));
                EXPECT_TRUE(ok->isEnabled());
                // Selecting everything makes the typed spaces replace the suggested name;
                // otherwise the text would be "Transform 1" followed by spaces and OK would stay
                // enabled.
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("  "));
                EXPECT_FALSE(ok->isEnabled()) << "only spaces";
                // Removes the two spaces so that the name typed next is exactly "Half", and tests
                // the empty name as well.
                edit->clear();
                EXPECT_FALSE(ok->isEnabled());
                QTest::keyClicks(edit, QStringLiteral("Half"));
                EXPECT_TRUE(ok->isEnabled());
                QTest::mouseClick(ok, Qt::LeftButton);
            });
    }

    Sketch* sketch = nullptr;
    CVQDView* view = nullptr;
    GObj* a = nullptr;
    GObj* c = nullptr;
    GObj* segment = nullptr;
};

TEST_F(CustomTransformWindowTest, ANamedTransformationEndsTheMenuAndCtrl1AppliesIt) {
    GObj* midpoint = midpointByCommand();
    defineHalf(midpoint);
    // Must hold before the next line, which reads the first entry of the list.
    ASSERT_EQ(customTransformCount(sketch), 1);
    EXPECT_EQ(sketch->customTransforms->preImage, a) << "the image was selected first";
    // The item's text is the name, a tab and the shortcut; the first transformation gets Ctrl+1.
    QAction* item = menuBarItem(QStringLiteral("Half\tCtrl+1"));
    ASSERT_NE(item, nullptr);

    GObj* b = nullptr;
    {
        CurrentSketchScope scope(sketch);
        // This point has no link to a, c or the midpoint, so an image of it can come only from
        // applying the transformation.
        b = testing::freePointInSketch(200, 300);
        deselectAll();
        selectGObj(b);
    }
    testing::spinEventLoopUntil([item] { return item->isEnabled(); });
    ASSERT_TRUE(item->isEnabled());
    QTest::keyClick(view->viewport(), Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    // Applying the transformation leaves the image selected in place of b. Had the shortcut done
    // nothing, b would still be first here and, being a free point, would fail the constraint
    // check.
    ASSERT_NE(sketch->firstSelected, nullptr);
    EXPECT_EQ(sketch->firstSelected->constraint, constraint::CustomTransformedPoint);

    actOn<CEditCustTransDialog>(
        menuBarItem(QStringLiteral("&Edit Custom Transforms…")), [](CEditCustTransDialog* dialog) {
            ASSERT_EQ(dialog->listBox()->count(), 1);
            EXPECT_EQ(dialog->listBox()->item(0)->text(), QStringLiteral("Half"));
        });
    EXPECT_EQ(customTransformCount(sketch), 1) << "Cancel";
}

// An image of a custom transformation looks like its own pre-image, as the
// images of Translate, Rotate and the rest do: not like the point that
// defined the transformation.
TEST_F(CustomTransformWindowTest, ImagesKeepTheColourOfTheirOwnPreImage) {
    GObj* midpoint = midpointByCommand();
    defineHalf(midpoint);
    ASSERT_EQ(customTransformCount(sketch), 1);
    QAction* item = menuBarItem(QStringLiteral("Half\tCtrl+1"));
    ASSERT_NE(item, nullptr);
    constexpr std::uint32_t kBlue = 0xC00000;
    GObj* b = nullptr;
    {
        CurrentSketchScope scope(sketch);
        b = testing::freePointInSketch(200, 300);
        b->color = kBlue;
        // The two colours must differ, or an image that wrongly copied the defining point would
        // pass too.
        ASSERT_NE(a->color, kBlue);
    }
    // Applies the transformation to one object by shortcut and returns the image, or null when the
    // selection is still the source and so nothing was made.
    const auto imageOf = [&](GObj* source) -> GObj* {
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            selectGObj(source);
        }
        testing::spinEventLoopUntil([item] { return item->isEnabled(); });
        EXPECT_TRUE(item->isEnabled());
        QTest::keyClick(view->viewport(), Qt::Key_1, Qt::ControlModifier);
        QApplication::processEvents();
        return sketch->firstSelected != source ? sketch->firstSelected : nullptr;
    };
    GObj* pointImage = imageOf(b);
    ASSERT_NE(pointImage, nullptr);
    EXPECT_EQ(pointImage->constraint, constraint::CustomTransformedPoint);
    // The mask compares only the low 24 bits and ignores whatever the top byte holds.
    EXPECT_EQ(pointImage->color & 0xFFFFFF, kBlue) << "not the defining point's colour";
}

TEST_F(CustomTransformWindowTest, AnUndoneDefiningPointFreedLaterTakesTheTransformationAndItsItem) {
    GObj* midpoint = midpointByCommand();
    defineHalf(midpoint);
    ASSERT_EQ(customTransformCount(sketch), 1);
    {
        // The replay acts on the current sketch, hence the scope; a result of 0 means it
        // succeeded.
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(replayUndoRecord(1), 0) << "the midpoint's construction";
    }
    EXPECT_EQ(customTransformCount(sketch), 1) << "kept while the undo can bring it back";
    // A new command after an undo ends the chance to redo, so the undone midpoint is freed and the
    // transformation goes with it. The new midpoint does not take its place, and the old midpoint
    // pointer must not be used from here on.
    midpointByCommand();
    EXPECT_EQ(customTransformCount(sketch), 0);
    EXPECT_EQ(menuBarItem(QStringLiteral("Half\tCtrl+1")), nullptr);
}

}  // namespace
}  // namespace trellion
