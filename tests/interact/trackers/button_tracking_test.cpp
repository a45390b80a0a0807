// A press on a button follows the pointer: the pressed look while inside,
// the action on a release inside only. Enter presses a single selected button.
#include <gtest/gtest.h>

#include "../interact_fixture.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "interact/interact_state.h"
#include "interact/keyboard/keyboard_commands.h"
#include "interact/pointer/pointer_tracking.h"

namespace trellion::testing {
namespace {

// Plays pointer and key events against a Hide button and judges them by the button's pressed look
// and by whether its target point ends up hidden. SetUp places the target, builds the button on it
// and works out a point inside its frame. The pointer test hovers before it presses, because the
// hover is what arms the tracking.
class ButtonTrackingTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        sketch->window = {0, 0, 800, 600};
        target = freePointInSketch(400, 400);
        ListRef parents = 0;
        listAppendPointer(&parents, target);
        hide = createActionButton(button_type::Hide, parents, 0, nullptr, false);
        ASSERT_NE(hide, nullptr);
        buttonData(hide).buttonFlags = 0;
        const ButtonKindData& data = buttonData(hide);
        // The middle of the frame, taking its right and bottom as extents from the button's
        // position.
        inside = {data.x + data.frameRight / 2, data.y + data.frameBottom / 2};
    }
    void hover(int x, int y) {
        pointerState().lastPoint = kNoPointerPoint;
        move(x, y);
    }
    bool pressedLook() const { return (hide->highlightBits & kButtonPressedLook) != 0; }

    GObj* target = nullptr;
    GObj* hide = nullptr;
    struct {
        int x;
        int y;
    } inside{};
};

TEST_F(ButtonTrackingTest, AReleaseInsidePressesAndAReleaseOutsideDoesNot) {
    hover(inside.x, inside.y);
    ASSERT_EQ(mode(), kTrackArmed);
    press(inside.x, inside.y);
    EXPECT_TRUE(pressedLook());
    move(700, 50);
    EXPECT_FALSE(pressedLook());
    release(700, 50);
    EXPECT_EQ(target->hidden, kShown);
    EXPECT_FALSE(selected(hide));

    hover(inside.x, inside.y);
    press(inside.x, inside.y);
    // Leaves and returns within a single press: going outside suspends the press without
    // cancelling it, so the release inside still hides the target.
    move(700, 50);
    move(inside.x, inside.y);
    EXPECT_TRUE(pressedLook());
    release(inside.x, inside.y);
    EXPECT_FALSE(pressedLook());
    EXPECT_EQ(target->hidden, kHiddenByUser);
}

TEST_F(ButtonTrackingTest, EnterPressesTheOnlySelectedButton) {
    selectGObj(hide);
    EXPECT_EQ(onSketchSpecialKey(key_code::Enter, false), 1);
    EXPECT_EQ(target->hidden, kHiddenByUser);
}

}  // namespace
}  // namespace trellion::testing
