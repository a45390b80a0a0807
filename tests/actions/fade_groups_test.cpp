// Pulse groups on the heartbeat under the test clock: the cycle of steps,
// the highlight of a lone object, what a release gives back, a newer group
// waiting for an older one, and the reveal of a held live reference.
#include <gtest/gtest.h>

#include <vector>

// The fixture's headers come before Qt's, whose keywords they would trip on.
#include "motion_fixture.h"
#include "support/fake_metrics_port.h"

#include "actions/actions_state.h"
#include "actions/buttons/button_kind.h"
#include "actions/fades/fade_group.h"
#include "actions/fades/reference_reveal.h"
#include "core/tasks/task_list.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mathtext_state.h"
#include "model/constraints/constraint.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {
namespace {

using testing::constructInSketch;
using testing::freePointInSketch;
using testing::gMotionClock;
using testing::MotionTest;

class FadeGroupsTest : public MotionTest {
  protected:
    // The clock moves on, then the heartbeat's fade step runs.
    bool after(int ms) {
        gMotionClock += ms;
        return modelServices().runFadeGroups(sketch) != 0;
    }
    static bool fading(const GObj* obj) { return (gobjDrawFlags(obj) & kDrawFading) != 0; }
};

TEST_F(FadeGroupsTest, AShownPointFadesOutFirstThenCycles) {
    GObj* p = freePointInSketch(50, 50);
    GObj* objects[] = {p};
    FadeGroup* group = newFadeGroup(objects, kPulseGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(sketch->heartbeat.fadeGroups, group);
    EXPECT_TRUE(sketch->heartbeat.active);
    // {ms since the last step, alpha, hidden state, highlighted}: rows f to
    // i, then a to e and f again; a step is due only once its row's hold ends.
    const struct {
        int ms;
        int alpha;
        std::int32_t hidden;
        bool highlighted;
    } steps[] = {{0, 191, kShown, false},
                 {49, 191, kShown, false},
                 {1, 127, kShown, false},
                 {50, 63, kShown, false},
                 {50, 0, kHiddenAsFirstParent, false},
                 {199, 0, kHiddenAsFirstParent, false},
                 {1, 63, kShown, false},
                 {50, 127, kShown, false},
                 {50, 191, kShown, false},
                 {50, 255, kShown, false},
                 {100, 255, kShown, true},
                 {249, 255, kShown, true},
                 {1, 191, kShown, false}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_TRUE(after(steps[i].ms));
        EXPECT_EQ(gobjFadeAlpha(p), steps[i].alpha) << i;
        EXPECT_EQ(p->hidden, steps[i].hidden) << i;
        EXPECT_EQ(isDrawnHighlighted(p), steps[i].highlighted) << i;
        EXPECT_TRUE(fading(p));
    }
    freeFadeGroup(group);
    EXPECT_EQ(sketch->heartbeat.fadeGroups, nullptr);
    EXPECT_FALSE(fading(p));
    EXPECT_EQ(p->hidden, kShown);
}

TEST_F(FadeGroupsTest, OnlyALoneObjectIsHighlightedAndReleaseRestoresEachExactly) {
    GObj* hidden = freePointInSketch(10, 10);
    GObj* highlighted = freePointInSketch(20, 20);
    setGObjHidden(hidden, kHiddenByUser, false);
    setGObjDrawFlags(highlighted, gobjDrawFlags(highlighted) | kDrawHighlighted);
    setUserLabel(hidden, u"H", false);
    ASSERT_FALSE(isObjectLabelShown(hidden));
    GObj* objects[] = {hidden, highlighted};
    FadeGroup* group = newFadeGroup(objects, kPulseGroup);
    ASSERT_NE(group, nullptr);
    bool everHighlighted = false;
    bool seen = false;
    after(0);
    EXPECT_TRUE(isObjectLabelShown(hidden));  // the pulse shows the user's label
    for (int ms = 0; ms < 2000; ms += 10) {
        after(10);
        everHighlighted = everHighlighted || isDrawnHighlighted(hidden);
        seen = seen || hidden->hidden == kShown;
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(everHighlighted);
    freeFadeGroup(group);
    EXPECT_EQ(hidden->hidden, kHiddenByUser);
    EXPECT_FALSE(isObjectLabelShown(hidden));
    EXPECT_FALSE(isDrawnHighlighted(hidden));
    // It was highlighted before the pulse, so it stays so.
    EXPECT_TRUE(isDrawnHighlighted(highlighted));
    EXPECT_FALSE(fading(hidden) || fading(highlighted));
}

TEST_F(FadeGroupsTest, ANewerGroupOnTheSameObjectWaitsForTheOlder) {
    GObj* p = freePointInSketch(50, 50);
    GObj* objects[] = {p};
    FadeGroup* older = newFadeGroup(objects, kPulseGroup);
    after(0);  // row f: fading out
    FadeGroup* newer = newFadeGroup(objects, kPulseGroup);
    ASSERT_EQ(sketch->heartbeat.fadeGroups, newer);
    for (int i = 0; i < 5; ++i) {
        after(50);
        EXPECT_EQ(newer->entries[0].state, kFadeNew);
    }
    freeFadeGroup(older);
    EXPECT_EQ(p->hidden, kShown);
    after(0);
    EXPECT_EQ(newer->entries[0].state, kFadePulsing);
    EXPECT_EQ(gobjFadeAlpha(p), 191);  // it starts afresh from row f
    freeFadeGroup(newer);
    EXPECT_EQ(sketch->heartbeat.fadeGroups, nullptr);
}

TEST_F(FadeGroupsTest, AGroupLeavesItsOwnSketchWhicheverIsCurrent) {
    GObj* p = freePointInSketch(50, 50);
    GObj* objects[] = {p};
    FadeGroup* group = newFadeGroup(objects, kPulseGroup);
    after(0);
    Sketch* other = newSketch(nullptr);
    setCurrentSketch(other);
    freeFadeGroup(group);
    setCurrentSketch(sketch);
    EXPECT_EQ(sketch->heartbeat.fadeGroups, nullptr);
    EXPECT_FALSE(fading(p));
    freeSketch(other);
}

TEST_F(FadeGroupsTest, ASketchClosedDuringAPulseEndsIt) {
    Sketch* other = newSketch(nullptr);
    setCurrentSketch(other);
    GObj* held = freePointInSketch(5, 5);
    GObj* more = freePointInSketch(9, 9);
    startReferenceReveal(held);
    GObj* objects[] = {more};
    ASSERT_NE(newFadeGroup(objects, kPulseGroup), nullptr);
    ASSERT_NE(actionsState().referenceReveal, nullptr);
    setCurrentSketch(sketch);
    freeSketch(other);  // the sanitizer reports a group left behind
    EXPECT_EQ(actionsState().referenceReveal, nullptr);
}

TEST_F(FadeGroupsTest, AHeldReferenceToAShowButtonRevealsItsTargetsAndTheReleaseShowsThem) {
    GObj* a = freePointInSketch(10, 10);
    GObj* b = freePointInSketch(20, 20);
    setGObjHidden(a, kHiddenByUser, false);
    setGObjHidden(b, kHiddenByUser, false);
    ListRef parents = 0;
    for (GObj* target : {a, b, a}) {
        listAppendPointer(&parents, target);
    }
    GObj* show = createActionButton(button_type::Show, parents, 0, nullptr, false);
    ASSERT_NE(show, nullptr);
    // The caption's tracker calls the text layer's entries, which start-up fills.
    mathTextState().startReferenceReveal(show);
    FadeGroup* group = actionsState().referenceReveal;
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count, 2);
    EXPECT_EQ(group->entries[0].object, a);
    EXPECT_EQ(group->entries[1].object, b);
    after(0);
    after(200);  // hidden targets fade in from row a, never highlighted
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_TRUE(fading(b));
    EXPECT_FALSE(isDrawnHighlighted(a));
    // A release on the reference: the press, then the end of the reveal. The
    // pulse gives the targets back hidden before the press shows them.
    mathTextState().pressReferencedButton(show);
    mathTextState().finishReferenceReveal();
    EXPECT_EQ(actionsState().referenceReveal, nullptr);
    EXPECT_EQ(sketch->heartbeat.fadeGroups, nullptr);
    for (int i = 0; i < 30 && (a->hidden != kShown || b->hidden != kShown); ++i) {
        after(33);
        runDueTasks();
    }
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_EQ(b->hidden, kShown);
    EXPECT_FALSE(fading(a) || fading(b));
}

TEST_F(FadeGroupsTest, AHiddenButtonStaysUnseenAMomentBeforeItFadesIn) {
    GObj* p = freePointInSketch(10, 10);
    ListRef parents = 0;
    listAppendPointer(&parents, p);
    GObj* animate = createActionButton(button_type::Animate, parents, 0, nullptr, false);
    ASSERT_NE(animate, nullptr);
    setGObjHidden(animate, kHiddenByUser, false);
    mathTextState().startReferenceReveal(animate);
    after(0);
    EXPECT_EQ(gobjFadeAlpha(animate), 0);
    EXPECT_EQ(animate->hidden, kHiddenAsFirstParent);
    after(199);
    EXPECT_EQ(animate->hidden, kHiddenAsFirstParent);
    after(1);
    EXPECT_EQ(animate->hidden, kShown);
    EXPECT_EQ(gobjFadeAlpha(animate), 63);
    EXPECT_FALSE(isDrawnHighlighted(animate));
    mathTextState().finishReferenceReveal();
    EXPECT_EQ(animate->hidden, kHiddenByUser);
}

// The press comes in at the text kind's click tracker, as the pointer layer
// hands it over: the tracker of a caption whose reference was clicked in while
// typing, laid out with made-up font metrics.
TEST_F(FadeGroupsTest, HoldingALiveReferencePulsesItsObjectOnTheHeartbeat) {
    testing::FakeMetricsPort port;
    port.metrics = testing::FakeFontMetrics{9, 3, 6};
    port.install();
    GObj* p = freePointInSketch(200, 200);
    GObj* text = nullptr;
    ASSERT_EQ(createCaption(1000, 20, 20, false, &text), 0);
    ASSERT_EQ(beginCaptionEdit(text, false, false, 0), 0);
    const Point16 onPoint{200, 200};
    TextTracker* click = textEditClickTracker(Point16{0, 0}, nullptr, 0, nullptr);
    ASSERT_NE(click, nullptr);
    moveTextTracker(click, onPoint);
    endTextTracker(click, onPoint, true);
    for (int i = 0; i < 20 && nextTaskDueTime(nullptr) != 0; ++i) {
        gMotionClock += 50;
        runDueTasks();  // the reference flies in
    }
    endInPlaceEdit(inPlaceEdit().editor, true);
    ASSERT_EQ(text->constraint, constraint::CompositeText);

    Rect16 box{};
    ASSERT_TRUE(liveRefRect(0, text, &box));
    const Point16 on{static_cast<std::int16_t>((box.left + box.right) / 2),
                     static_cast<std::int16_t>((box.top + box.bottom) / 2)};
    void* made = nullptr;
    ASSERT_TRUE(kindClass(kind::Text).clickTracker(text, on, kTrackNoMargin, &made));
    auto* tracker = static_cast<TextTracker*>(made);
    ASSERT_NE(tracker, nullptr);
    gMotionClock += 33;
    runDueTasks();
    EXPECT_TRUE(fading(p));
    EXPECT_EQ(gobjFadeAlpha(p), 191);  // shown: it fades out first
    for (int i = 0; i < 10; ++i) {
        gMotionClock += 33;
        runDueTasks();
    }
    EXPECT_EQ(p->hidden, kHiddenAsFirstParent);  // row i: unseen for a moment
    endTextTracker(tracker, on, true);
    EXPECT_EQ(p->hidden, kShown);
    EXPECT_FALSE(fading(p));
    EXPECT_FALSE(isDrawnHighlighted(p));
    EXPECT_EQ(sketch->heartbeat.fadeGroups, nullptr);
}

}  // namespace
}  // namespace trellion
