// The window and helpers of the action button tests: a new document's
// window at 600 by 420, buttons made through Edit > Action Buttons on a
// selection, clicks on a button's frame, heartbeats on the test clock and a
// reopening through File > Open.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <initializer_list>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "commands/command_services.h"
#include "commands/edit/blink_objects.h"
#include "commands/rows/command_entries.h"
#include "core/tasks/task_list.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {

namespace testing {

// The middle of the button's frame in the view.
inline QPoint buttonFace(const Sketch* sketch, const GObj* button) {
    const ButtonKindData& data = buttonData(button);
    return QPoint(data.x + data.frameRight / 2 - sketch->window.left,
                  data.y + data.frameBottom / 2 - sketch->window.top);
}

// A click on the button's face, the pointer resting on it first.
inline void clickButtonFace(CVQDView* view, const Sketch* sketch, const GObj* button) {
    const QPoint at = buttonFace(sketch, button);
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// A new button opens its Properties sheet, as it does for users; the tests
// take its first choices with OK, for as long as `owner` lives.
inline void acceptPropertySheets(QObject* owner) {
    auto* sheets = new QTimer(owner);
    QObject::connect(sheets, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<CVQDPropSheet*>(widget); sheet != nullptr && sheet->isVisible())
                sheet->accept();
    });
    sheets->start(20);
}

}  // namespace testing

class ActionButtonsTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        testing::acceptPropertySheets(frame);
        app->newDocument();
        QApplication::processEvents();
        ASSERT_TRUE(takeWindow());
    }
    // The current window becomes the one the test works in, at 600 by 420.
    bool takeWindow() {
        window = placedWindow();
        if (window == nullptr) return false;
        view = window->view();
        sketch = window->document()->sketch();
        return true;
    }
    // Saves the document under `name`, closes its window and opens it again
    // by File > Open.
    bool reopenThroughFileOpen(const char* name) {
        const QString saved = dir.filePath(QString::fromUtf8(name));
        if (!window->document()->doSave(saved, false)) return false;
        window->document()->setModified(false);
        window->close();
        QApplication::processEvents();
        testing::answerFileDialog(saved);
        QAction* open = nullptr;
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->text() != "&File" || top->menu() == nullptr) continue;
            for (QAction* entry : top->menu()->actions())
                if (entry->text().startsWith("&Open")) open = entry;
        }
        if (open == nullptr) return false;
        open->trigger();
        if (!takeWindow()) return false;
        // Whatever blinks as the document opens ends first.
        blinkOut();
        return true;
    }
    QAction* item(const char* text) {
        flushCommandStates();
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->menu() == nullptr) continue;
            if (QAction* found = testing::findMenuItem(top->menu(), QString::fromUtf8(text))) return found;
        }
        return nullptr;
    }
    // Selects the objects, chooses the item and answers the new button.
    GObj* make(const char* text, std::initializer_list<GObj*> selection) {
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            for (GObj* obj : selection) selectGObj(obj);
        }
        QAction* action = item(text);
        EXPECT_TRUE(action != nullptr && action->isEnabled()) << text;
        if (action == nullptr || !action->isEnabled()) return nullptr;
        action->trigger();
        GObj* made = sketch->lastObject;
        EXPECT_TRUE(made != nullptr && made->kind == kind::Button) << text;
        if (made == nullptr || made->kind != kind::Button) return nullptr;
        // New buttons all start in the same place: each goes to a row of its own.
        CurrentSketchScope scope(sketch);
        buttonData(made).y = 40 * ++buttonsMade;
        layoutButtonFrame(made);
        return made;
    }
    void click(GObj* button) { testing::clickButtonFace(view, sketch, button); }
    void beat() {
        clock.advance(33);
        runDueTasks();
    }
    // A fading Hide hides its targets once they have blinked out.
    void blinkOut() {
        for (int i = 0; i < 100 && blinkRunning(); ++i) beat();
        EXPECT_FALSE(blinkRunning());
    }
    GObj* point(double x, double y) {
        CurrentSketchScope scope(sketch);
        return testing::freePointInSketch(x, y);
    }

    CChildFrame* window = nullptr;
    int buttonsMade = 0;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

}  // namespace trellion
