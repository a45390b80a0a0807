// Presses on a caption through the program's window with the arrow tool: on a
// live reference the referenced object pulses while the button is held and
// gets its own state back at the release (a referenced button is pressed); on a selected caption's margin grip
// the press drags the wrap width; anywhere else it selects and drags the
// caption as before.
#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "commands/edit/blink_objects.h"
#include "core/memory/list_arena.h"
#include "core/tasks/task_list.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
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

bool pulsing(const GObj* obj) {
    return (gobjDrawFlags(obj) & kDrawFading) != 0;
}

class CaptionPressTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        app->newDocument();
        QApplication::processEvents();
        window = placedWindow();
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = window->document()->sketch();
        CurrentSketchScope scope(sketch);
        target = testing::freePointInSketch(300, 250);
        caption = captionReferringTo(Point16{300, 250}, 60);
        ASSERT_NE(caption, nullptr);
        ASSERT_TRUE(liveRefRect(0, caption, &reference));
    }
    // A caption at (40, top), typed with a reference to the object at `at`
    // clicked in, which flies to the caret.
    GObj* captionReferringTo(Point16 at, std::int16_t top) {
        GObj* made = nullptr;
        if (createCaption(0, 40, top, true, &made) != 0) return nullptr;
        typeIntoTextEdit(u"Look at ", 8);
        TextTracker* pick = textEditClickTracker(Point16{0, 0}, nullptr, 0, nullptr);
        if (pick == nullptr) return nullptr;
        moveTextTracker(pick, at);
        endTextTracker(pick, at, true);
        for (int i = 0; i < 40 && nextTaskDueTime(nullptr) != 0; ++i) beat();
        commitInPlaceEdit();
        deselectAll();
        return made->constraint == constraint::CompositeText ? made : nullptr;
    }
    QPoint sketchPoint(int x, int y) const {
        return QPoint(x - sketch->window.left, y - sketch->window.top);
    }
    QPoint centreOf(const Rect16& box) const {
        return sketchPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    void rest(QPoint at) {
        QTest::mouseMove(view->viewport(), at);
        QApplication::processEvents();
    }
    // The engine applies an object drag at its heartbeat.
    void drag(QPoint from, QPoint to) {
        rest(from);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view->viewport(), to);
        for (int i = 0; i < 3; ++i) beat();
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    void beat() {
        clock.advance(33);
        runDueTasks();
    }

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* target = nullptr;
    GObj* caption = nullptr;
    Rect16 reference{};
};

TEST_F(CaptionPressTest, HoldingALiveReferencePulsesItsObjectUntilTheRelease) {
    const QPoint on = centreOf(reference);
    rest(on);
    EXPECT_EQ(pointerShape(), kPromptRevealObject);
    EXPECT_FALSE(pulsing(target)) << "resting on the reference reveals nothing yet";
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, on);
    int pulsingBeats = 0;
    bool unseen = false;
    for (int i = 0; i < 20; ++i) {
        beat();
        pulsingBeats += pulsing(target) ? 1 : 0;
        unseen = unseen || target->hidden != kShown;
    }
    EXPECT_EQ(pulsingBeats, 20);
    EXPECT_TRUE(unseen) << "the pulse fades the point out for a moment";
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_EQ(target->hidden, kShown);
    EXPECT_FALSE(pulsing(target));
    EXPECT_FALSE(isDrawnHighlighted(target));
    EXPECT_EQ(sketch->heartbeat.fadeGroups, nullptr);
    EXPECT_EQ(sketch->firstSelected, nullptr) << "a press on a reference selects nothing";
}

TEST_F(CaptionPressTest, APressBesideTheReferenceSelectsAndDragsTheCaption) {
    const Rect16 box = caption->screenBox;
    const QPoint onWords = sketchPoint(box.left + 6, (reference.top + reference.bottom) / 2);
    ASSERT_LT(box.left + 6, reference.left);
    drag(onWords, onWords + QPoint(30, 20));
    EXPECT_EQ(sketch->heartbeat.fadeGroups, nullptr);
    EXPECT_FALSE(pulsing(target));
    EXPECT_TRUE(isSelectedGObj(*caption));
    EXPECT_EQ(caption->screenBox.left, box.left + 30);
    EXPECT_EQ(caption->screenBox.top, box.top + 20);

    // Selected, it shows its margin grip, and a drag on the grip narrows it
    // (the text wraps again, then the width fits its widest line).
    const std::int32_t width = currentWrapWidth(caption);
    const Rect16 moved = caption->screenBox;
    const QPoint grip = sketchPoint(moved.right - 2, moved.bottom - 2);
    rest(grip);
    EXPECT_EQ(pointerShape(), kPromptMarginHover);
    drag(grip, grip - QPoint(20, 0));
    EXPECT_LT(currentWrapWidth(caption), width);
    EXPECT_GT(caption->screenBox.bottom - caption->screenBox.top, moved.bottom - moved.top);
    EXPECT_EQ(caption->screenBox.top, moved.top);
    EXPECT_TRUE(isSelectedGObj(*caption));
}

// A reference to a Hide button pulses the button's targets while held, and
// the release on it presses the button.
TEST_F(CaptionPressTest, ReleasingOnAReferenceToAButtonPressesIt) {
    GObj* hide = nullptr;
    GObj* naming = nullptr;
    Rect16 box{};
    {
        CurrentSketchScope scope(sketch);
        ListRef parents = 0;
        ASSERT_TRUE(listAppendPointer(&parents, target));
        hide = createActionButton(button_type::Hide, parents, 0, nullptr, false);
        ASSERT_NE(hide, nullptr);
        ButtonKindData& data = buttonData(hide);
        data.x = 400;
        data.y = 100;
        layoutButtonFrame(hide);
        naming = captionReferringTo(Point16{static_cast<std::int16_t>(data.x + data.frameRight / 2),
                                            static_cast<std::int16_t>(data.y + data.frameBottom / 2)},
                                    140);
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(liveRefRect(0, naming, &box));
    }
    const QPoint on = centreOf(box);
    rest(on);
    EXPECT_EQ(pointerShape(), kPromptPerformAction);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, on);
    beat();
    EXPECT_TRUE(pulsing(target));
    EXPECT_FALSE(pulsing(hide));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_FALSE(pulsing(target));
    // The hide comes once the target has blinked out.
    finishBlink();
    EXPECT_EQ(target->hidden, kHiddenByUser);
}

}  // namespace
}  // namespace trellion
