// Action buttons through the program's window: each Edit > Action Buttons
// item makes its button on the selection, a click on the button in the view
// (pressed on the release inside) performs its action, and its shortcut key
// presses it.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "commands/command_entries.h"
#include "commands/command_services.h"
#include "core/task_list.h"
#include "document/document_record.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/sketch_view.h"
#include "shell/vqd_app.h"
#include "shell/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class ActionButtonsTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        app->newDocument();
        QApplication::processEvents();
        window = dynamic_cast<CChildFrame*>(app->mainFrame()->mdiArea()->activeSubWindow());
        ASSERT_NE(window, nullptr);
        window->showNormal();
        window->setGeometry(0, 0, 600, 420);
        view = window->view();
        sketch = window->document()->sketch();
        QApplication::processEvents();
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
    // A click in the middle of the button's frame, the pointer resting on it first.
    void click(GObj* button) {
        const ButtonKindData& data = buttonData(button);
        const QPoint at(data.x + data.frameRight / 2 - sketch->window.left,
                        data.y + data.frameBottom / 2 - sketch->window.top);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    void beat() {
        clock.advance(33);
        runDueTasks();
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

TEST_F(ActionButtonsTest, EachItemMakesItsButtonAndAClickPerformsIt) {
    GObj* p = point(300, 300);
    GObj* q = point(350, 320);

    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(buttonData(hide).buttonType, button_type::Hide);
    click(hide);
    EXPECT_EQ(p->hidden, kHiddenByUser);

    GObj* presentation = make("&Presentation…", {hide});
    ASSERT_NE(presentation, nullptr);
    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(p, kShown, false);
    }
    click(presentation);
    EXPECT_EQ(p->hidden, kHiddenByUser);

    GObj* goal = point(400, 250);
    GObj* move = make("&Movement…", {q, goal});
    ASSERT_NE(move, nullptr);
    click(move);
    for (int i = 0; i < 300 && buttonActionRunning(move); ++i) beat();
    EXPECT_NEAR(pointData(q).location.x, 400, 0.05);
    EXPECT_NEAR(pointData(q).location.y, 250, 0.05);

    GObj* animate = make("&Animation…", {goal});
    ASSERT_NE(animate, nullptr);
    click(animate);
    EXPECT_TRUE(buttonActionRunning(animate));
    const DPoint before = pointData(goal).location;
    beat();
    EXPECT_NE(pointData(goal).location, before);
    click(animate);
    EXPECT_FALSE(buttonActionRunning(animate));

    GObj* far = point(900, 700);
    GObj* scroll = make("&Scroll…", {far});
    ASSERT_NE(scroll, nullptr);
    click(scroll);
    EXPECT_NE(sketch->window.left, 0);
}

TEST_F(ActionButtonsTest, ALinkGoesToTheOtherPageAndSoundStaysDisabled) {
    DocumentRecord* document = sketch->document;
    ASSERT_NE(document, nullptr);
    Sketch* second = nullptr;
    ASSERT_EQ(addNewPage(document, &second, document->owner, false), 0);
    GObj* p = point(100, 100);
    GObj* link = make("&Link…", {});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(buttonData(link).buttonType, button_type::LinkToPage);
    EXPECT_EQ(buttonData(link).buttonState, second->pageId);
    click(link);
    for (int i = 0; i < 10 && document->currentPage != second; ++i) beat();
    EXPECT_EQ(document->currentPage, second);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    QAction* sound = item("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isEnabled());
    (void)p;
}

TEST_F(ActionButtonsTest, TheShortcutKeyOfATypedLabelPressesTheButton) {
    GObj* p = point(300, 300);
    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    {
        CurrentSketchScope scope(sketch);
        setUserLabel(hide, u"&Keep out", true);
        buildLabelMfs(hide);
        deselectAll();
    }
    ASSERT_EQ(buttonData(hide).shortcutKey, u'K');
    QTest::keyClick(view, Qt::Key_K);
    EXPECT_EQ(p->hidden, kHiddenByUser);
}

}  // namespace
}  // namespace trellion
