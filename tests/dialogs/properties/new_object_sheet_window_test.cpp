// A command that makes an object and opens a window on it (each kind of
// action button, Iterate's preview, a family of functions' Properties) or asks
// for it in a dialog first (Plot Value, Plot New Function), closed every way a
// user closes it: OK keeps the object with its undo step; Cancel, Escape, the
// close box and a click elsewhere in the sketch take it away, from the
// document, its saved bytes and the window's pixels alike.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../dialogs_program_test.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "compute/derivatives/radians_question.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/framework/vqd_dialog.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/value_dialogs/plot_dialogs.h"
#include "document/open_document/document_record.h"
#include "fuzz/saved_document_bytes.h"
#include "compute/parameters/parameters.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

// The ways a user closes the window. A click elsewhere in the sketch does
// not close it: on empty space it beeps, on another object the sheet follows
// that object; the window is closed afterwards.
enum class Closing {
    Ok,
    Cancel,
    Escape,
    CloseBox,
    EmptyPlaceThenCancel,
    OtherObjectThenCancel,
    OtherObjectThenOk
};

const char* closingName(Closing closing) {
    switch (closing) {
        case Closing::Ok:
            return "OK";
        case Closing::Cancel:
            return "Cancel";
        case Closing::Escape:
            return "Escape";
        case Closing::CloseBox:
            return "the close box";
        case Closing::EmptyPlaceThenCancel:
            return "a click on empty space, then Cancel";
        case Closing::OtherObjectThenCancel:
            return "a click on another object, then Cancel";
        case Closing::OtherObjectThenOk:
            return "a click on another object, then OK";
    }
    return "";
}

bool keeps(Closing closing) {
    return closing == Closing::Ok || closing == Closing::OtherObjectThenOk;
}

// A command of the table: its menu item, what it is chosen on and the window
// it opens: a sheet on what it made, Iterate's dialog over its preview, or a
// dialog that asks before anything is made.
enum class Selection {
    PointA,
    PointsAB,
    Function,
    FunctionPlot,
    Nothing,
    HideButton,
    ParameterAndPlot,
    Parameter
};
enum class Window { Sheet, Iterate, PlotValue, Calculator };
struct Command {
    const char* item;
    Selection selection;
    Window window = Window::Sheet;
};

// Whether the command's object lives while its window is open.
bool previews(const Command& command) {
    return command.window == Window::Sheet || command.window == Window::Iterate;
}

bool isWindowOf(const Command& command, QWidget* widget) {
    switch (command.window) {
        case Window::Sheet:
            return dynamic_cast<CVQDPropSheet*>(widget) != nullptr;
        case Window::Iterate:
            return dynamic_cast<CIterateDlg*>(widget) != nullptr;
        case Window::PlotValue:
            return dynamic_cast<CPlotValue*>(widget) != nullptr;
        case Window::Calculator:
            return dynamic_cast<CCalcDialog*>(widget) != nullptr;
    }
    return false;
}

// Two objects where the command takes several, so that a selection put
// back is seen to keep its order.
const Command kCommands[] = {
    {"&Hide/Show", Selection::PointsAB},
    {"&Animation…", Selection::PointsAB},
    {"&Movement…", Selection::PointsAB},
    {"&Scroll…", Selection::PointA},
    {"Sound", Selection::Function},
    // A plot stands for its function; cancelled, the plot is selected again.
    {"Sound", Selection::FunctionPlot},
    {"&Link…", Selection::Nothing},
    {"&Presentation…", Selection::HideButton},
    {"&Iterate…", Selection::PointsAB, Window::Iterate},
    // A parameter and a plot that depends on it: the family's sheet.
    {"Family of F&unctions…", Selection::ParameterAndPlot},
    {"Plot &Value on", Selection::Parameter, Window::PlotValue},
    {"Plot New &Function…", Selection::Nothing, Window::Calculator},
};

// Where nothing is drawn: a click there picks nothing.
const QPoint kEmptyPlace(560, 380);

class NewObjectSheetWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        window = newDocumentWindow(600, 420);
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = window->document()->sketch();
        CurrentSketchScope scope(sketch);
        a = testing::freePointInSketch(120, 160);
        b = testing::freePointInSketch(220, 120);
        // Iterate maps A to C.
        c = testing::constructInSketch(constraint::Midpoint,
                                       {testing::constructInSketch(constraint::Segment, {a, b})});
        // The Sound button asks nothing of a sketch in radians.
        switchSketchToRadians();
        tone = testing::functionInSketch("sin(2*pi*440*x)");
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        ASSERT_NE(system, nullptr);
        tonePlot = testing::constructInSketch(constraint::FunctionPlot, {tone, system});
        // A family of lines through the origin, flat enough to stay off the
        // places the table clicks.
        slope = newParameterFromValue(0.01);
        ASSERT_NE(slope, nullptr);
        GObj* line = testing::functionInSketch("m0*x", {slope});
        linePlot = testing::constructInSketch(constraint::FunctionPlot, {line, system});
        ListRef targets = 0;
        listAppendPointer(&targets, a);
        hide = createActionButton(button_type::Hide, targets, 0, nullptr, false);
        ASSERT_NE(hide, nullptr);
        buttonData(hide).y = 300;
        layoutButtonFrame(hide);
        deselectAll();
        QApplication::processEvents();
    }
    void select(Selection selection) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        switch (selection) {
            case Selection::PointA:
                selectGObj(a);
                break;
            case Selection::PointsAB:
                selectGObj(a), selectGObj(b);
                break;
            case Selection::Function:
                selectGObj(tone);
                break;
            case Selection::FunctionPlot:
                selectGObj(tonePlot);
                break;
            case Selection::HideButton:
                selectGObj(hide);
                break;
            case Selection::ParameterAndPlot:
                selectGObj(slope), selectGObj(linePlot);
                break;
            case Selection::Parameter:
                selectGObj(slope);
                break;
            case Selection::Nothing:
                break;
        }
    }
    // What the view shows, once it has drawn what it was told changed.
    QImage shot() {
        QApplication::processEvents();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Where the view draws the objects made since `before`, in its pixels.
    QRect boxOfNew(const std::vector<GObj*>& before) const {
        Rect16 box = kEmptyRect16;
        for (GObj* obj : objects())
            if (std::find(before.begin(), before.end(), obj) == before.end())
                unionGObjBounds(obj, box);
        if (rectIsEmpty(box))
            return {};
        const QRect shown(box.left - sketch->window.left, box.top - sketch->window.top,
                          box.right - box.left, box.bottom - box.top);
        return shown.adjusted(-2, -2, 2, 2) & view->viewport()->rect();
    }
    // What the view shows once the whole sketch is drawn again: what the
    // document holds, whatever was left painted.
    QImage redrawnShot() {
        {
            CurrentSketchScope scope(sketch);
            sketchInvalidateRect(sketch->window);
        }
        return shot();
    }
    std::vector<GObj*> selection() const {
        std::vector<GObj*> selected;
        for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
             obj = obj->nextSelected)
            selected.push_back(obj);
        return selected;
    }
    static QImage part(const QImage& image, const QRect& box) { return image.copy(box); }
    std::vector<GObj*> objects() const {
        std::vector<GObj*> all;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            all.push_back(obj);
        return all;
    }
    QPoint viewPointOf(GObj* point) const {
        const DPoint at = pointData(point).location;
        return QPoint(static_cast<int>(at.x) - sketch->window.left,
                      static_cast<int>(at.y) - sketch->window.top);
    }
    void clickAt(QPoint at) {
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    QString undoText() const {
        QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        return undo != nullptr ? undo->text().section(u'\t', 0, 0) : QString();
    }
    static void press(QWidget* opened, int id) {
        QTest::mouseClick(static_cast<QPushButton*>(dialogControl(opened, id)), Qt::LeftButton);
    }
    // The window the command opened on what it made, closed the given way.
    void close(QWidget* opened, Closing closing) {
        switch (closing) {
            case Closing::Ok:
                press(opened, dialog_id::Ok);
                break;
            case Closing::Cancel:
                press(opened, dialog_id::Cancel);
                break;
            case Closing::Escape:
                QTest::keyClick(opened->focusWidget() != nullptr ? opened->focusWidget() : opened,
                                Qt::Key_Escape);
                break;
            case Closing::CloseBox:
                opened->close();
                break;
            case Closing::EmptyPlaceThenCancel:
                clickAt(kEmptyPlace);
                EXPECT_TRUE(opened->isVisible()) << "a click on empty space leaves the window open";
                press(opened, dialog_id::Cancel);
                break;
            case Closing::OtherObjectThenCancel:
            case Closing::OtherObjectThenOk:
                clickAt(viewPointOf(b));
                EXPECT_TRUE(opened->isVisible()) << "the window follows the object clicked";
                press(opened,
                      closing == Closing::OtherObjectThenOk ? dialog_id::Ok : dialog_id::Cancel);
                break;
        }
        QApplication::processEvents();
    }

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* c = nullptr;
    GObj* tone = nullptr;
    GObj* tonePlot = nullptr;
    GObj* hide = nullptr;
    GObj* slope = nullptr;
    GObj* linePlot = nullptr;
};

TEST_F(NewObjectSheetWindowTest,
       TheWindowShowsWhatTheDocumentHoldsHoweverTheSheetOfANewObjectCloses) {
    for (const Command& command : kCommands) {
        for (Closing closing : {Closing::Ok, Closing::Cancel, Closing::Escape, Closing::CloseBox,
                                Closing::EmptyPlaceThenCancel, Closing::OtherObjectThenCancel,
                                Closing::OtherObjectThenOk}) {
            // Iterate takes a click on an object as the image it asks for.
            if (command.window == Window::Iterate &&
                (closing == Closing::OtherObjectThenCancel || closing == Closing::OtherObjectThenOk))
                continue;
            SCOPED_TRACE(std::string(command.item) + " closed by " + closingName(closing));
            select(command.selection);
            DocumentRecord* document = sketch->document;
            const command_sequences::SavedDocument saved = command_sequences::markSaved(document);
            const std::vector<GObj*> before = objects();
            const std::vector<GObj*> selectedBefore = selection();
            const QString undoBefore = undoText();
            const QImage shotBefore = redrawnShot();
            // Every window the command opens on what it made is closed the same way.
            int opened = 0;
            bool seenMade = false;
            QRect madeBox;
            const bool kept = keeps(closing);
            Closing current = closing;
            QObject watch;
            std::function<void()> closeNext;
            closeNext = [&] {
                testing::closeWhen(
                    &watch,
                    [&] {
                        for (QWidget* widget : QApplication::topLevelWidgets())
                            if (isWindowOf(command, widget) && widget->isVisible() &&
                                widget->isActiveWindow())
                                return true;
                        return false;
                    },
                    [&] {
                        QWidget* found = nullptr;
                        for (QWidget* widget : QApplication::topLevelWidgets())
                            if (isWindowOf(command, widget) && widget->isVisible())
                                found = widget;
                        if (found == nullptr)
                            return;
                        ++opened;
                        // Iterate previews once C is clicked as the image of A.
                        if (command.window == Window::Iterate)
                            clickAt(viewPointOf(c));
                        // The calculator's OK needs an expression.
                        if (command.window == Window::Calculator)
                            QTest::keyClicks(static_cast<CCalcDialog*>(found)->line(),
                                             QStringLiteral("x/100"));
                        // What the window shows of what was made is drawn in the view.
                        madeBox = boxOfNew(before);
                        seenMade = !madeBox.isEmpty() &&
                                   part(shot(), madeBox) != part(shotBefore, madeBox);
                        close(found, current);
                        if (found->isVisible()) {
                            ADD_FAILURE() << "the window stays open";
                            found->close();
                            QApplication::processEvents();
                        }
                        // Hide/Show kept makes its Show button next, with a sheet of its own.
                        if (kept && std::string(command.item) == "&Hide/Show" && opened == 1) {
                            current = Closing::Ok;
                            closeNext();
                        }
                    });
            };
            closeNext();
            // The Locus entry is named and enabled by a check run while idle.
            QAction* action = nullptr;
            testing::spinEventLoopUntil([&] {
                action = testing::menuItemStartingWith(frame, QString::fromUtf8(command.item));
                return action != nullptr && action->isEnabled();
            });
            ASSERT_TRUE(action != nullptr && action->isEnabled());
            action->trigger();
            QApplication::processEvents();
            EXPECT_GE(opened, 1);
            if (previews(command)) {
                EXPECT_TRUE(seenMade) << "the new object shows while its window is open";
            }
            const std::vector<GObj*> after = objects();
            const QImage shotAfter = shot();
            EXPECT_EQ(shotAfter, redrawnShot()) << "nothing is left painted that the sketch lacks";
            EXPECT_EQ(isDocumentModified(document), kept);
            {
                CurrentSketchScope scope(sketch);
                EXPECT_EQ(command_sequences::bytesLessViewState(document, saved.view) != saved.bytes,
                          kept)
                    << "a save writes the object exactly when it is kept";
            }
            if (kept) {
                if (!previews(command))
                    madeBox = boxOfNew(before);
                EXPECT_GT(after.size(), before.size()) << "kept";
                EXPECT_NE(undoText(), undoBefore) << "with its undo step";
                EXPECT_NE(part(shotAfter, madeBox), part(shotBefore, madeBox)) << "and drawn";
                // Undo gives back the document as saved, names and counters
                // alike, and unmarked (a store on another object is held by
                // no undo step, and stays marked); Redo the one kept, marked.
                choose(QStringLiteral("&Undo"));
                QApplication::processEvents();
                {
                    CurrentSketchScope scope(sketch);
                    EXPECT_TRUE(command_sequences::bytesLessViewState(document, saved.view) ==
                                saved.bytes)
                        << "undone, a save writes what was saved";
                }
                if (closing != Closing::OtherObjectThenOk)
                    EXPECT_FALSE(isDocumentModified(document)) << "undone";
                const std::string keptBytes = [&] {
                    choose(QStringLiteral("&Redo"));
                    QApplication::processEvents();
                    CurrentSketchScope scope(sketch);
                    return command_sequences::bytesLessViewState(document, saved.view);
                }();
                EXPECT_TRUE(keptBytes != saved.bytes) << "redone";
                EXPECT_TRUE(isDocumentModified(document)) << "redone";
                // Back to the sketch before the command, for the next row.
                choose(QStringLiteral("&Undo"));
                QApplication::processEvents();
            } else {
                EXPECT_EQ(after, before) << "nothing kept";
                EXPECT_EQ(undoText().toStdString(), undoBefore.toStdString());
                EXPECT_EQ(part(shotAfter, madeBox), part(shotBefore, madeBox))
                    << "and nothing of it left on the screen";
                // In its order too: commands take the selected objects in turn.
                EXPECT_EQ(selection(), selectedBefore) << "the selection is kept, in order";
                // Closed without a click in the sketch, the window is as it was.
                if (closing != Closing::OtherObjectThenCancel &&
                    closing != Closing::EmptyPlaceThenCancel) {
                    EXPECT_EQ(shotAfter, shotBefore) << "the window shows what it showed before";
                }
            }
            ASSERT_EQ(objects(), before);
        }
    }
}

}  // namespace
}  // namespace trellion
