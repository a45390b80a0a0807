// A parameter's value in the program's window: a flick up off the value
// steps it by one unit (one undo step), a quick click opens it for typing.
#include <QApplication>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "commands/undo/undo_list.h"
#include "commands/undo/undo_redo_command.h"
#include "compute/calculations/expression_object.h"
#include "compute/measurements/measure_caption.h"
#include "compute/parameters/parameters.h"
#include "core/tasks/task_list.h"
#include "interact/trackers/value_tracker.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

class ValueTrackerWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
        CurrentSketchScope scope(sketch);
        parameter = newParameterFromValue(2.0);
        ASSERT_NE(parameter, nullptr);
        // Shown with its value in an edit box, as a new parameter is.
        expressionData(parameter).calculationFlag = 1;
        ASSERT_TRUE(buildMeasureCaption(parameter));
        recomputeGObj(parameter, nullptr, false);
        QApplication::processEvents();
        view->viewport()->repaint();
        QApplication::processEvents();
        const auto box = textReferenceHooks().valueReferenceBox;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box(parameter, &valueBox));
    }
    QPoint onValue() const {
        return QPoint((valueBox.left + valueBox.right) / 2 - sketch->window.left,
                      (valueBox.top + valueBox.bottom) / 2 - sketch->window.top);
    }
    void moveHeld(QPoint to) {
        QWidget* target = view->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QApplication::processEvents();
    }
    double value() const { return expressionData(parameter).measure.value; }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* parameter = nullptr;
    Rect16 valueBox{};
};

TEST_F(ValueTrackerWindowTest, AFlickUpStepsTheValueAndAClickOpensIt) {
    const double before = value();
    QWidget* viewport = view->viewport();
    QTest::mouseMove(viewport, onValue());
    QApplication::processEvents();
    QTest::mousePress(viewport, Qt::LeftButton, {}, onValue());
    moveHeld(onValue() - QPoint(0, 80));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onValue() - QPoint(0, 80));
    QApplication::processEvents();
    EXPECT_GT(value(), before);
    const double once = value();

    QTest::mouseMove(viewport, onValue());
    QApplication::processEvents();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onValue());
    QApplication::processEvents();
    EXPECT_NE(sketch->activeTextEdit, nullptr) << "a click opens the value for typing";
    EXPECT_DOUBLE_EQ(value(), once);
    CurrentSketchScope scope(sketch);
    commitInPlaceEdit();
}

// Held far above the value the parameter keeps stepping on the clock; one
// Undo takes every step back. A press held still for 300 ms opens the value.
TEST_F(ValueTrackerWindowTest, AHeldFlickIsOneUndoStepAndAStillPressOpensTheValue) {
    const double before = value();
    QWidget* viewport = view->viewport();
    QTest::mouseMove(viewport, onValue());
    QApplication::processEvents();
    QTest::mousePress(viewport, Qt::LeftButton, {}, onValue());
    const QPoint far = onValue() - QPoint(0, 150);
    moveHeld(far);
    const double first = value();
    for (int elapsed = 0; elapsed < 1000; elapsed += kValueTrackerTickMs) {
        clock.advance(kValueTrackerTickMs);
        runDueTasks();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, far);
    QApplication::processEvents();
    EXPECT_GT(first, before);
    EXPECT_GT(value(), first) << "the held pointer repeats the step";
    {
        CurrentSketchScope scope(sketch);
        OnUndoRedo(0);
    }
    EXPECT_DOUBLE_EQ(value(), before);

    QTest::mouseMove(viewport, onValue());
    QApplication::processEvents();
    QTest::mousePress(viewport, Qt::LeftButton, {}, onValue());
    for (int elapsed = 0; elapsed < 297; elapsed += kValueTrackerTickMs) {
        clock.advance(kValueTrackerTickMs);
        runDueTasks();
    }
    EXPECT_EQ(sketch->activeTextEdit, nullptr) << "not yet a hold";
    clock.advance(kValueTrackerTickMs);
    runDueTasks();
    EXPECT_NE(sketch->activeTextEdit, nullptr);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onValue());
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(value(), before);
    CurrentSketchScope scope(sketch);
    commitInPlaceEdit();
}

// A value opened for typing and left as it was is no change: the saved
// document keeps its title without the changed mark and asks nothing at
// Quit. A value typed and entered marks it, and one Undo gives back the
// document as it was saved.
TEST_F(ValueTrackerWindowTest, AValueOpenedAndLeftUnchangedLeavesTheDocumentUnchanged) {
    struct Case {
        const char* typed;
        Qt::Key key;
        double value;
        bool changed;
        bool undoStep;
    };
    const Case cases[] = {
        {"", Qt::Key_Escape, 2.0, false, false},
        {"7", Qt::Key_Escape, 2.0, false, false},
        {"", Qt::Key_Return, 2.0, false, false},
        {"5", Qt::Key_Return, 5.0, true, true},
        // The same value with more decimals shows with them.
        {"2.00000", Qt::Key_Return, 2.0, true, false},
    };
    CChildFrame* window = activeWindow();
    ASSERT_NE(window, nullptr);
    CVQDAppDoc* document = window->document();
    QWidget* viewport = view->viewport();
    // The frame follows the document's state when the event loop waits.
    const auto title = [&] {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
        return window->windowTitle();
    };
    ASSERT_TRUE(document->onSaveDocument(dir.filePath("value.vqd")));
    for (const Case& c : cases) {
        const std::string what = std::string(c.typed) + (c.key == Qt::Key_Escape ? " Escape" : " Enter");
        ASSERT_FALSE(document->isModified()) << what;
        ASSERT_FALSE(title().startsWith('*')) << what;
        UndoRecord* saved = currentUndoRecord(sketch);
        QTest::mouseMove(viewport, onValue());
        QApplication::processEvents();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onValue());
        QApplication::processEvents();
        ASSERT_NE(sketch->activeTextEdit, nullptr) << what;
        if (*c.typed != '\0') {
            QTest::keyClick(viewport, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(viewport, c.typed);
        }
        QTest::keyClick(viewport, c.key);
        QApplication::processEvents();
        ASSERT_EQ(sketch->activeTextEdit, nullptr) << what;
        EXPECT_DOUBLE_EQ(value(), c.value) << what;
        EXPECT_EQ(document->isModified(), c.changed) << what;
        EXPECT_EQ(title().startsWith('*'), c.changed) << what << ": " << title().toStdString();
        if (c.changed && !c.undoStep) {
            ASSERT_TRUE(document->onSaveDocument(dir.filePath("value.vqd"))) << what;
        } else if (c.changed) {
            EXPECT_NE(currentUndoRecord(sketch), saved) << what;
            QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
            ASSERT_NE(undo, nullptr) << what;
            EXPECT_EQ(undo->text().section('\t', 0, 0).toStdString(), "&Undo Edit Parameter") << what;
            {
                CurrentSketchScope scope(sketch);
                OnUndoRedo(0);
            }
            EXPECT_DOUBLE_EQ(value(), 2.0) << what;
            EXPECT_EQ(currentUndoRecord(sketch), saved) << what << ": one step";
            EXPECT_FALSE(document->isModified()) << what;
        } else {
            EXPECT_EQ(currentUndoRecord(sketch), saved) << what << ": nothing recorded";
        }
    }
}

// The box a click opens for typing is the box drawn after the parameter's
// name: both of its upright edges lie where its frame is drawn, and the edit
// opens inside it rather than over the name.
TEST_F(ValueTrackerWindowTest, TheValueBoxIsWhereItIsDrawn) {
    const QImage shown = view->viewport()->grab().toImage();
    const auto dark = [&](int x, int y) {
        return qGray(shown.pixel(x - sketch->window.left, y - sketch->window.top)) < 128;
    };
    ASSERT_GT(valueBox.left, parameter->screenBox.left + 10) << "a name before the box";
    int left = 0;
    int right = 0;
    int rows = 0;
    for (int y = valueBox.top + 3; y < valueBox.bottom - 3; ++y, ++rows) {
        left += dark(valueBox.left, y) ? 1 : 0;
        right += dark(valueBox.right - 1, y) ? 1 : 0;
    }
    ASSERT_GT(rows, 5);
    EXPECT_EQ(left, rows) << "the frame's left edge at x " << valueBox.left;
    EXPECT_EQ(right, rows) << "the frame's right edge at x " << valueBox.right - 1;
    CurrentSketchScope scope(sketch);
    ASSERT_EQ(beginCaptionEdit(parameter, false, true, 0), 0);
    EXPECT_GT(inPlaceEdit().frame.left, valueBox.left);
    EXPECT_LT(inPlaceEdit().frame.right, valueBox.right);
    commitInPlaceEdit();
}

}  // namespace
}  // namespace trellion
