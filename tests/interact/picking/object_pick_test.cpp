// The object highlighted for a dialog and the dialog's picking: a hidden
// object shows while highlighted and hides again afterwards, also when the
// highlight moved on while changes were locked; picking follows the pointer
// over what the dialog accepts and reports the rest.
#include <gtest/gtest.h>

#include <vector>

#include "../interact_fixture.h"
#include "core/memory/list_arena.h"
#include "core/tasks/task_list.h"
#include "interact/picking/object_pick.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/references/reference_nodes.h"
#include "model/constraints/constraint.h"
#include "model/objects/hidden_state.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// Other bits may be set in highlightBits, so only kHighlighted is tested rather than the whole
// field.
bool highlighted(const GObj* obj) {
    return (obj->highlightBits & kHighlighted) != 0;
}

class HighlightedObjectTest : public InteractTest {
  protected:
    // The highlight goes before the base fixture's teardown, so no test leaves an object
    // highlighted for the next one, even when an assertion ends it early.
    void TearDown() override {
        setHighlightedObject(nullptr);
        InteractTest::TearDown();
    }
    // The point is built shown and then hidden with kHiddenByUser, which adds one to the sketch's
    // hiddenCount. The tests follow that count to see whether a highlight has really shown the
    // object.
    GObj* hiddenPoint(int x, int y) {
        GObj* point = freePointInSketch(x, y);
        setGObjHidden(point, kHiddenByUser, false);
        return point;
    }
};

TEST_F(HighlightedObjectTest, AHiddenObjectShowsWhileHighlightedAndHidesAfterwards) {
    GObj* a = hiddenPoint(100, 100);
    GObj* b = freePointInSketch(200, 100);
    ASSERT_EQ(sketch->hiddenCount, 1);
    // The call hands back the object that was highlighted before, which is null the first time.
    EXPECT_EQ(setHighlightedObject(a), nullptr);
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_TRUE(highlighted(a));
    // Showing an object for the highlight takes it out of the hidden count, 1 to 0. Moving on to b
    // puts it back, so the count must return to 1.
    EXPECT_EQ(sketch->hiddenCount, 0);
    EXPECT_EQ(setHighlightedObject(b), a);
    EXPECT_EQ(a->hidden, kHiddenByUser);
    EXPECT_FALSE(highlighted(a));
    EXPECT_TRUE(highlighted(b));
    EXPECT_EQ(sketch->hiddenCount, 1);
    EXPECT_EQ(setHighlightedObject(nullptr), b);
    EXPECT_FALSE(highlighted(b));
    EXPECT_EQ(highlightedObject(), nullptr);
}

// Both objects have a label text, but only the second label is shown beforehand. The highlight
// shows the first one too and has to remember that it did so: on leaving, it takes away the label
// it brought up and leaves the one that was already there.
TEST_F(HighlightedObjectTest, ALabelShownForTheHighlightGoesAndAShownOneStays) {
    GObj* unshown = freePointInSketch(100, 100);
    GObj* shown = freePointInSketch(200, 100);
    setUserLabel(unshown, u"A", false);
    setUserLabel(shown, u"B", false);
    showObjectLabel(unshown, false, nullptr, false);
    showObjectLabel(shown, true, nullptr, false);
    setHighlightedObject(unshown);
    EXPECT_TRUE(isObjectLabelShown(unshown));
    setHighlightedObject(shown);
    EXPECT_FALSE(isObjectLabelShown(unshown));
    EXPECT_TRUE(isObjectLabelShown(shown));
    setHighlightedObject(nullptr);
    EXPECT_TRUE(isObjectLabelShown(shown));
}

TEST_F(HighlightedObjectTest, AnObjectAlreadyHighlightedKeepsItsBit) {
    GObj* a = freePointInSketch(100, 100);
    // The bit is set by hand, as if something other than the highlight had put it there. Taking
    // the highlight off must restore the state it found, so the bit stays set.
    a->highlightBits = kHighlighted;
    setHighlightedObject(a);
    setHighlightedObject(nullptr);
    EXPECT_TRUE(highlighted(a));
}

// While changes are locked the previous highlight is kept, not dropped: the
// hidden object it showed hides again once the lock ends.
TEST_F(HighlightedObjectTest, AHighlightReplacedUnderTheLockIsGivenBackWhenItEnds) {
    GObj* a = hiddenPoint(100, 100);
    GObj* b = hiddenPoint(200, 100);
    setHighlightedObject(a);
    // Two points are hidden, and the highlight has shown a, so one is left in the count.
    ASSERT_EQ(sketch->hiddenCount, 1);
    lockHighlightChanges();
    // Locks nest. Two are taken here, so the first unlock below changes nothing and only the
    // second gives a back.
    lockHighlightChanges();
    // The current object changes at once even under the lock, so a is returned as the previous
    // one. Only what is drawn waits.
    EXPECT_EQ(setHighlightedObject(b), a);
    EXPECT_EQ(a->hidden, kShown) << "held while locked";
    EXPECT_EQ(b->hidden, kHiddenByUser) << "no new highlight is drawn while locked";
    EXPECT_FALSE(highlighted(b));
    unlockHighlightChanges();
    EXPECT_EQ(a->hidden, kShown) << "still locked once";
    unlockHighlightChanges();
    EXPECT_EQ(a->hidden, kHiddenByUser);
    EXPECT_FALSE(highlighted(a));
    // Ending the lock restores a but does not draw b, although b is now the highlighted object.
    // Both points therefore count as hidden, and clearing b at the end must not change the count a
    // second time.
    EXPECT_EQ(sketch->hiddenCount, 2);
    EXPECT_EQ(highlightedObject(), b);
    setHighlightedObject(nullptr);
    EXPECT_EQ(b->hidden, kHiddenByUser);
    EXPECT_EQ(sketch->hiddenCount, 2);
}

// The highlight goes from a to b and back to a under one lock. The record of a being hidden by the
// user dates from its first highlight; a new record made on the way back would find a shown and
// leave it shown for good.
TEST_F(HighlightedObjectTest, AnObjectHighlightedAgainUnderTheLockKeepsItsFirstRecord) {
    GObj* a = hiddenPoint(100, 100);
    GObj* b = freePointInSketch(200, 100);
    setHighlightedObject(a);
    lockHighlightChanges();
    setHighlightedObject(b);
    setHighlightedObject(a);
    unlockHighlightChanges();
    // The lock ends with a as the current object again, so it stays shown and highlighted until
    // the highlight is cleared.
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_TRUE(highlighted(a));
    setHighlightedObject(nullptr);
    EXPECT_EQ(a->hidden, kHiddenByUser);
    EXPECT_EQ(sketch->hiddenCount, 1);
}

// A dialog that takes points only, and records what it hears.
struct PickRecord {
    // Each pair is the previous target and the new one, with null for no target.
    std::vector<std::pair<GObj*, GObj*>> hovers;
    std::vector<GObj*> committed;
    std::vector<GObj*> rejected;
    int nothingHit = 0;
    GObj* takes = nullptr;  // with mode 1 only this object is taken
};

// Mode 1 compares with the one object in takes, so a null takes refuses every object. In other
// modes the kind decides, and points alone are accepted.
int acceptPoints(GObj* obj, int mode, void* data) {
    const auto* record = static_cast<PickRecord*>(data);
    if (mode == 1) return obj == record->takes ? 1 : 0;
    return obj->kind == kind::Point ? 1 : 0;
}
void commitTarget(GObj* target, GObj*, int, void* data, void*) {
    static_cast<PickRecord*>(data)->committed.push_back(target);
}
void hoverChanged(GObj* previous, GObj* target, int, void* data) {
    static_cast<PickRecord*>(data)->hovers.emplace_back(previous, target);
}
void nothingHit(GObj*, GObj*, int, void* data, void*) {
    ++static_cast<PickRecord*>(data)->nothingHit;
}
void rejected(GObj* obj, int, void* data) {
    static_cast<PickRecord*>(data)->rejected.push_back(obj);
}

class ObjectPickTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        // The address of record is handed over as the callbacks' data, and each callback casts it
        // back to PickRecord. The rejected callback is not among these; a test that wants it sets
        // it separately.
        beginObjectPick({.accept = acceptPoints, .commit = commitTarget, .hoverChanged = hoverChanged,
                         .nothingHit = nothingHit},
                        &record);
    }
    void TearDown() override {
        // One test ends the pick itself, so this call must also work when no pick is running.
        endObjectPick();
        InteractTest::TearDown();
    }
    PickRecord record;
};

TEST_F(ObjectPickTest, TheTargetFollowsThePointerOverWhatTheDialogTakes) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 100);
    GObj* line = constructInSketch(constraint::Segment, {a, b});
    setObjectPickRejected(rejected);
    EXPECT_EQ(trackObjectPick(at(100, 100)), 1);
    EXPECT_TRUE(highlighted(a));
    EXPECT_EQ(trackObjectPick(at(100, 100)), 1);
    // At x = 150 the pointer is on the segment, 50 away from either end point, so the segment is
    // the only candidate and acceptPoints refuses it.
    EXPECT_EQ(trackObjectPick(at(150, 100)), 0) << "the segment is not taken";
    EXPECT_FALSE(highlighted(a));
    EXPECT_EQ(trackObjectPick(at(151, 100)), 0);
    EXPECT_EQ(trackObjectPick(at(200, 100)), 1);
    // Five moves give three changes: onto a, off it, and onto b. The repeated move at (100, 100)
    // and the one from 150 to 151 add nothing.
    const std::vector<std::pair<GObj*, GObj*>> hovers{{nullptr, a}, {a, nullptr}, {nullptr, b}};
    EXPECT_EQ(record.hovers, hovers) << "reported once per change of target";
    EXPECT_EQ(record.rejected, std::vector<GObj*>{line}) << "reported once while it stays the same";
}

TEST_F(ObjectPickTest, ACommitGoesToTheTargetOrToNothingHit) {
    GObj* a = freePointInSketch(100, 100);
    // No move comes before this commit, so the commit has to look up the object under the point
    // itself.
    EXPECT_EQ(commitObjectPick(nullptr, at(100, 100)), 1);
    EXPECT_EQ(record.committed, std::vector<GObj*>{a});
    EXPECT_EQ(commitObjectPick(nullptr, at(300, 300)), 1);
    EXPECT_EQ(record.nothingHit, 1);
    // With no callback for a miss, the commit has nobody to tell and returns 0 instead of 1.
    objectPick().callbacks.nothingHit = nullptr;
    EXPECT_EQ(commitObjectPick(nullptr, at(300, 300)), 0);
}

TEST_F(ObjectPickTest, ANewModeKeepsTheTargetOnlyWhenItIsStillTaken) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 100);
    record.takes = a;
    trackObjectPick(at(100, 100));
    // Changing the mode tests the present target again without a pointer move. Here a is the
    // object in takes, so it survives.
    setObjectPickMode(1);
    EXPECT_EQ(objectPick().target, a);
    EXPECT_TRUE(highlighted(a));
    trackObjectPick(at(200, 100));
    EXPECT_EQ(objectPick().target, nullptr) << "mode 1 takes only the first point";
    setObjectPickMode(0);
    trackObjectPick(at(200, 100));
    // Mode 0 has just made b the target. With takes null, mode 1 refuses it, so the switch alone
    // must drop the target and its highlight.
    record.takes = nullptr;
    setObjectPickMode(1);
    EXPECT_EQ(objectPick().target, nullptr);
    EXPECT_FALSE(highlighted(b));
}

TEST_F(ObjectPickTest, EndingThePickTakesTheHighlightOffSilently) {
    GObj* a = freePointInSketch(100, 100);
    trackObjectPick(at(100, 100));
    // The number of hover reports is noted before the end, because ending the pick must clear the
    // highlight without calling hoverChanged.
    const std::size_t heard = record.hovers.size();
    endObjectPick();
    EXPECT_FALSE(highlighted(a));
    EXPECT_EQ(record.hovers.size(), heard);
}

// In parts mode the live value inside a caption picks the object it shows,
// and the caption shows that part highlighted until the pointer moves on.
TEST_F(ObjectPickTest, InPartsModeACaptionsLiveReferencePicksItsObject) {
    FakeMetricsPort port;
    port.install();
    sketch->window = {0, 0, 800, 600};
    GObj* point = freePointInSketch(300, 250);
    GObj* caption = nullptr;
    ASSERT_EQ(createCaption(0, 40, 60, true, &caption), 0);
    typeIntoTextEdit(u"Look at ", 8);
    // While the caption is being edited, a click on an object puts a live reference to it into the
    // text. The tracker is started, moved onto the point and ended there, as a real click would
    // do.
    TextTracker* pick = textEditClickTracker(Point16{0, 0}, nullptr, 0, nullptr);
    ASSERT_NE(pick, nullptr);
    moveTextTracker(pick, at(300, 250));
    endTextTracker(pick, at(300, 250), true);
    // Pending tasks run in steps of 33 on the test clock until none is due. The limit of 40 steps
    // keeps a task that goes on rescheduling itself from hanging the test.
    for (int i = 0; i < 40 && nextTaskDueTime(nullptr) != 0; ++i) {
        clock->advance(33);
        runDueTasks();
    }
    commitInPlaceEdit();
    deselectAll();
    // The committed text now holds a live reference, which makes the caption a composite text;
    // without it there would be no part to pick.
    ASSERT_EQ(caption->constraint, constraint::CompositeText);
    Rect16 box{};
    ASSERT_TRUE(liveRefRect(0, caption, &box));
    const Point16 on = at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    ReferenceHost host;
    ASSERT_TRUE(referenceHostOf(caption, &host));
    // Counts the caption's highlighted parts afresh at each call, since the list changes as the
    // pointer moves.
    auto parts = [&] {
        int count = 0;
        listCount(*host.highlighted, &count);
        return count;
    };

    EXPECT_EQ(trackObjectPick(on), 0) << "a caption is not a point, and parts mode is off";
    setObjectPickPartsMode(true);
    EXPECT_EQ(trackObjectPick(on), 1);
    EXPECT_EQ(objectPick().target, point);
    EXPECT_EQ(objectPick().textObject, caption);
    EXPECT_EQ(parts(), 1);
    // The entry is the index of the lit part, the same 0 that was passed to liveRefRect.
    EXPECT_EQ(listItem(*host.highlighted, 0), 0u);
    trackObjectPick(at(600, 600));
    EXPECT_EQ(parts(), 0);
    EXPECT_FALSE(highlighted(point));
}

}  // namespace
}  // namespace trellion::testing
