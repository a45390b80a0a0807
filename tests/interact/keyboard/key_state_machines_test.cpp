/*
 * Tests two keyboard actions that go on after the key press: nudging a selection while an arrow is
 * held, and gliding captions into a pile. A test sends a key, then lets time pass through runFor,
 * which advances the injected clock and runs the due tasks, and reads positions between the runs
 * to see when a step came. The held state comes from gHeldX through a stubbed service, so a test
 * sets it before sending the key.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../interact_fixture.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "core/tasks/task_list.h"
#include "interact/keyboard/caption_stacking.h"
#include "interact/keyboard/keyboard_commands.h"
#include "interact/keyboard/nudge.h"
#include "mathtext/captions/caption_creation.h"
#include "model/creation/undo_records.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/sketch_heartbeat.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// The horizontal direction the stubbed arrow service reports: 1 while Right is held, 0 for no key,
// which also ends a running nudge.
int gHeldX = 0;

// Runs engine passes for `ms`, the clock moving 1 ms a pass.
void runFor(ManualClock& clock, int ms) {
    // Single milliseconds let a task that reschedules itself run at each of its times; one jump
    // over the whole span would give it only one pass.
    for (int t = 0; t < ms; ++t) {
        clock.advance(1);
        runDueTasks();
    }
}

class KeyStateMachineTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        gHeldX = 0;
        interactServices().heldArrowKeys = [](int* dx, int* dy) {
            *dx = gHeldX;
            *dy = 0;
            return gHeldX != 0;
        };
    }
    static double x(GObj* p) { return pointData(p).location.x; }
    FakeMetricsPort port;
};

TEST_F(KeyStateMachineTest, HeldRightNudgesOnceThenRepeats) {
    GObj* p = freePointInSketch(100, 100);
    selectGObj(p);
    gHeldX = 1;
    ASSERT_EQ(onSketchSpecialKey(key_code::Right, false), 1);
    EXPECT_TRUE(isNudging());
    // The key's own repeats are taken by the running nudge.
    EXPECT_EQ(onSketchSpecialKey(key_code::Right, false), 1);
    // Counted from the key press, the checks fall at 290, 350, 580 and 640 ms, so they bracket one
    // step due near 300 and another near 600.
    runFor(*clock, 290);
    EXPECT_EQ(x(p), 101) << "one unit, then a wait of 300 ms";
    runFor(*clock, 60);
    EXPECT_EQ(x(p), 102);
    runFor(*clock, 230);
    EXPECT_EQ(x(p), 102) << "and a second wait of 300 ms";
    runFor(*clock, 60);
    EXPECT_EQ(x(p), 103);
    // Then one unit at every heartbeat tick.
    const std::int32_t ticks = sketch->heartbeat.tickCount;
    runFor(*clock, 330);
    const double steps = x(p) - 103;
    EXPECT_NEAR(steps, sketch->heartbeat.tickCount - ticks, 1);
    EXPECT_GE(steps, 8);

    gHeldX = 0;
    // Letting go sends no key event here: the nudge has to notice through the service that the
    // arrow is up.
    runFor(*clock, 100);
    EXPECT_FALSE(isNudging());
    EXPECT_FALSE(isTrackedDragActive());
    const double stopped = x(p);
    runFor(*clock, 100);
    EXPECT_EQ(x(p), stopped);

    // One record for the whole nudge.
    ASSERT_NE(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(undoRecordAction(currentUndoRecord(sketch)), 22);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(x(p), 100);
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
}

TEST_F(KeyStateMachineTest, NudgeNeedsASelection) {
    freePointInSketch(100, 100);
    gHeldX = 1;
    EXPECT_EQ(onSketchSpecialKey(key_code::Right, false), 0);
    EXPECT_FALSE(isNudging());
}

TEST_F(KeyStateMachineTest, AStoppedSketchEndsItsNudge) {
    GObj* p = freePointInSketch(100, 100);
    selectGObj(p);
    gHeldX = 1;
    ASSERT_EQ(onSketchSpecialKey(key_code::Right, false), 1);
    runFor(*clock, 50);
    stopSketchActivity(sketch);
    EXPECT_FALSE(isNudging());
    EXPECT_FALSE(isTrackedDragActive());
    // The arrow still counts as held, and 450 ms in all outlast the first 300 ms wait, so a nudge
    // that lived on would have reached 102.
    runFor(*clock, 400);
    EXPECT_EQ(x(p), 101);
}

// Walks the payload as a run of subrecords, each a 32-bit word that packs type and length,
// followed by that many bytes. The length leaves out the word itself: after a subrecord of length
// 8 at offset 0 the next starts at 12. The walk ends when less than a word remains.
std::vector<std::uint32_t> subrecordTypes(UndoRecord* record) {
    std::vector<std::uint32_t> types;
    const UndoPayload payload = undoRecordPayload(record);
    std::size_t at = 0;
    while (at + sizeof(std::uint32_t) <= payload.length) {
        const std::uint32_t word = readUndoSubrecordWord(payload.first + at);
        types.push_back(undoSubrecordType(word));
        at += sizeof(std::uint32_t) + undoSubrecordLength(word);
    }
    return types;
}

class StackingTest : public KeyStateMachineTest {
  protected:
    GObj* caption(int x, int y) {
        GObj* made = nullptr;
        EXPECT_EQ(createCaption(60, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), false, &made), 0);
        return made;
    }
};

TEST_F(StackingTest, ShiftEnterGlidesIntoAPileThenOpensItByOne) {
    GObj* first = caption(100, 100);
    GObj* second = caption(300, 50);
    GObj* third = caption(20, 400);
    const Rect16 start = second->screenBox;
    // The captions are selected in the order the pile keeps; second starts above first, at y 50,
    // so starting height does not set the order.
    for (GObj* obj : {first, second, third}) {
        selectGObj(obj);
    }
    ASSERT_EQ(onSketchSpecialKey(key_code::Enter, true), 1);
    EXPECT_TRUE(isStackingCaptions());
    const int targetTop = first->screenBox.bottom + 2;
    // Step 1 of 10 at once, a tenth of the way.
    EXPECT_EQ(second->screenBox.left, start.left + (first->screenBox.left - start.left) / 10);
    // Step 1 ran with the key press; the nine left take 9 x 50 = 450 ms.
    runFor(*clock, 460);
    EXPECT_FALSE(isStackingCaptions()) << "ten steps 50 ms apart";
    EXPECT_EQ(second->screenBox.left, first->screenBox.left);
    EXPECT_EQ(second->screenBox.top, targetTop);
    EXPECT_EQ(third->screenBox.left, first->screenBox.left);
    EXPECT_EQ(third->screenBox.top, second->screenBox.bottom + 2);
    EXPECT_TRUE(selected(first) && selected(second) && selected(third));

    UndoRecord* align = currentUndoRecord(sketch);
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(undoRecordAction(align), 29);
    EXPECT_EQ(subrecordTypes(align), (std::vector<std::uint32_t>{21, 22, 26}));

    // A stacked pile opens by one unit at once.
    ASSERT_EQ(onSketchSpecialKey(key_code::Enter, true), 1);
    EXPECT_FALSE(isStackingCaptions());
    EXPECT_EQ(second->screenBox.top, first->screenBox.bottom + 3);
    // Both gaps grow from 2 to 3, so second moves down by 1 and third by 2.
    EXPECT_EQ(third->screenBox.top, second->screenBox.bottom + 3);

    // Undo takes back the opening, then the pile.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(second->screenBox.top, targetTop);
    // The ten steps of the glide share one record.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(second->screenBox, start);
}

TEST_F(StackingTest, EscapeJumpsToTheEndAndOneCaptionIsNoPile) {
    GObj* first = caption(100, 100);
    GObj* second = caption(300, 300);
    selectGObj(first);
    EXPECT_EQ(onSketchSpecialKey(key_code::Enter, true), 0) << "one caption";
    selectGObj(second);
    ASSERT_EQ(onSketchSpecialKey(key_code::Enter, true), 1);
    // Steps at 50 and 100 ms follow the first, so Escape comes with 3 of 10 done.
    runFor(*clock, 120);
    ASSERT_TRUE(isStackingCaptions());
    EXPECT_EQ(onSketchSpecialKey(key_code::Escape, false), 1);
    EXPECT_FALSE(isStackingCaptions());
    EXPECT_EQ(second->screenBox.left, first->screenBox.left);
    EXPECT_EQ(second->screenBox.top, first->screenBox.bottom + 2);
}

}  // namespace
}  // namespace trellion::testing
