/*
 * Exercises the life of a sketch record: creation with defaults taken from the global preferences,
 * its turns as current and as front sketch, and freeing. Current and front are separate global
 * settings: setCurrentSketch chooses the sketch whose list arena and units are live, and
 * activateFrontSketch then brings that one to the front, so the calls come in that order. The
 * later tests use a sketch that the fixture frees, so a test that frees it must put a new one in
 * its place. Heap refusals come from a global hook that is taken out again after use.
 */
#include "model/sketch/sketch.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/alerts/status_prompt.h"
#include "core/listeners.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/object_chain.h"
#include "model/geometry/display_units.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch_bounds.h"
#include "model/update/invalidate.h"
#include "model_test_support.h"

namespace trellion {
namespace {

using testing::EngineTest;
using testing::SketchTest;

using SketchRecordTest = EngineTest;

TEST_F(SketchRecordTest, NewSketchStartsEmptyWithItsOwnArena) {
    // The length unit and its pixel size must be in place before newSketch, which works the
    // default distances out from them: one inch at 96 pixels gives the 96.0 expected below.
    globalPreferences().sketch.lengthUnit = kInches;
    DisplayUnits units;
    units.pixelsPerUnit[kInches] = 96.0;
    setDisplayUnits(units);
    Sketch* sketch = newSketch(nullptr);
    ASSERT_NE(sketch, nullptr);
    ASSERT_NE(sketch->listArena, nullptr);
    EXPECT_EQ(listArenaSize(sketch->listArena), 8200u);
    EXPECT_EQ(sketch->prefs.lengthUnit, kInches);
    EXPECT_EQ(sketch->invalidRect, kWholeSketchRect);
    EXPECT_EQ(sketch->traceBounds, kEmptyRect16);
    EXPECT_EQ(sketch->drawPassClip, kEmptyRect16);
    EXPECT_EQ(sketch->firstObject, nullptr);
    EXPECT_EQ(sketch->layerRings[11], nullptr);
    EXPECT_EQ(sketch->zoom, 1.0);
    EXPECT_EQ(sketch->secondScale, 1.0);
    EXPECT_EQ(sketch->print.scalePercent, 100.0);
    EXPECT_EQ(sketch->print.pointX, 32767);
    EXPECT_EQ(sketch->heartbeat.owner, sketch);
    EXPECT_EQ(sketch->heartbeat.active, 0);
    {
        using namespace transform_record;
        const TransformOptions& options = sketch->transformOptions;
        EXPECT_EQ(options[FirstDistance].real, 96.0);
        EXPECT_EQ(options[SecondDistance].real, 96.0);
        // EXPECT_DOUBLE_EQ allows four units in the last place. Half of this shortened literal
        // lies about fifteen from half of pi at full precision, so a default computed from a more
        // exact pi would fail here.
        EXPECT_DOUBLE_EQ(options[PolarAngle].real, 3.1415926535898 / 2);
        EXPECT_DOUBLE_EQ(options[RotationAngle].real, 3.1415926535898 / 2);
        EXPECT_EQ(options[Numerator].real, 1.0);
        EXPECT_EQ(options[Denominator].real, 2.0);
        EXPECT_EQ(options[TranslateBy].maximum, 1);
        EXPECT_EQ(options[Transformation].flags, 0);
        EXPECT_EQ(options[Preview].flags, 0);
        EXPECT_EQ(options[RatioMarked].flags, 3);
    }
    EXPECT_EQ(sketch->labelCounters[20].numbered, 1);
    EXPECT_EQ(sketch->mode, kSketchPage);
    EXPECT_FALSE(isCustomToolSketch(*sketch));
    freeSketch(sketch);

    // With pixels as the unit the default distance is 100, not one unit, which would be a single
    // pixel.
    globalPreferences().sketch.lengthUnit = kPixels;
    sketch = newSketch(nullptr);
    EXPECT_EQ(sketch->transformOptions[transform_record::SecondDistance].real, 100.0);
    freeSketch(sketch);
}

TEST_F(SketchRecordTest, NewSketchFailsWithoutLeaving) {
    releaseMemoryReserve();
    // refuseFrom is the number of requests granted before the refusals start: 0 fails the first
    // allocation, 1 lets the first succeed and fails the next. The second pass needs newSketch to
    // give up with part of its work already done.
    for (int refuseFrom = 0; refuseFrom < 2; ++refuseFrom) {
        int requests = 0;
        setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
        EXPECT_EQ(newSketch(nullptr), nullptr);
    }
    // The hook refers to a counter local to the loop body, so it must be gone before anything else
    // asks for heap memory.
    setHeapRefusalHook(nullptr);
}

TEST_F(SketchRecordTest, CurrentSketchHandsTheLiveArenaOver) {
    Sketch* a = newSketch(nullptr);
    Sketch* b = newSketch(nullptr);
    a->prefs.angleUnit = kSignedDegrees;
    // The return value is the sketch that was current before, here none.
    EXPECT_EQ(setCurrentSketch(a), nullptr);
    EXPECT_EQ(displayUnits().angleUnit, kSignedDegrees);
    // Grow a's arena while it is current, so that it moves.
    ListRef list = 0;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(listAppend(&list, static_cast<ListItem>(i)), 1);
    }
    Sketch* previous = nullptr;
    // The former sketch comes back both as the result and through the optional second argument.
    EXPECT_EQ(setCurrentSketch(b, &previous), a);
    EXPECT_EQ(previous, a);
    // The grown arena is back in a's record once b is current. A record still holding the arena
    // from before the growth would show 8200 here.
    EXPECT_GT(listArenaSize(a->listArena), 8200u);
    // A ListRef means something only in the arena of the current sketch. The same value read under
    // b finds no item and gives 0, and it is good again once a is current.
    EXPECT_EQ(listItem(list, 4999), 0u) << "b's arena holds no such list";
    setCurrentSketch(a);
    EXPECT_EQ(listItem(list, 4999), 4999u);
    EXPECT_EQ(b->listArena != nullptr, true);
    setCurrentSketch(nullptr);
    freeSketch(a);
    freeSketch(b);
}

TEST_F(SketchRecordTest, FrontFlagFollowsTheFrontSketch) {
    Sketch* a = newSketch(nullptr);
    Sketch* b = newSketch(nullptr);
    setCurrentSketch(a);
    activateFrontSketch();
    EXPECT_EQ(frontSketch(), a);
    EXPECT_TRUE(currentIsFront());
    EXPECT_EQ(activationCounter(), 1u);
    setCurrentSketch(a);  // again: nothing changes
    EXPECT_TRUE(currentIsFront());
    // Only the current sketch changes here. The front one is still a, so the flag drops, and it
    // returns when a is current again without another activation.
    setCurrentSketch(b);
    EXPECT_FALSE(currentIsFront());
    setCurrentSketch(a);
    EXPECT_TRUE(currentIsFront());
    setCurrentSketch(nullptr);
    setCurrentSketch(nullptr);
    EXPECT_FALSE(currentIsFront());

    // Freeing the front sketch leaves no front sketch; the sketch that was
    // current before stays current.
    setCurrentSketch(b);
    // Here a is in front but not current, so freeing it may clear only the front sketch. Freeing b
    // afterwards covers the other case, a sketch that is current.
    freeSketch(a);
    EXPECT_EQ(frontSketch(), nullptr);
    EXPECT_EQ(currentSketch(), b);
    freeSketch(b);
    EXPECT_EQ(currentSketch(), nullptr);
}

TEST_F(SketchRecordTest, ActivatingStopsThePointerOfTheOldFrontSketch) {
    // Static, so that the callback can reach them without a capture.
    static Sketch* stopped = nullptr;
    static Sketch* currentWhileStopping = nullptr;
    modelServices().stopPointerActivity = [](Sketch* s) {
        stopped = s;
        currentWhileStopping = currentSketch();
    };
    Sketch* a = newSketch(nullptr);
    Sketch* b = newSketch(nullptr);
    setCurrentSketch(a);
    activateFrontSketch();
    setCurrentSketch(b);
    activateFrontSketch();
    EXPECT_EQ(stopped, a);
    // By the time of the second activation b is already current, yet the callback must see a: the
    // old front sketch is made current while its pointer activity stops, and b is put back before
    // the call returns.
    EXPECT_EQ(currentWhileStopping, a);
    EXPECT_EQ(currentSketch(), b);
    EXPECT_EQ(frontSketch(), b);
    setCurrentSketch(nullptr);
    freeSketch(a);
    freeSketch(b);
}

// A prompt about the pointer or the selection goes when another sketch comes
// to the front; one that tells of a sketch's work stays when that sketch
// comes to the front, and goes when any other does.
TEST_F(SketchRecordTest, ANewFrontSketchKeepsOnlyThePromptThatTellsOfIt) {
    static const StatusPromptProvider prompt{
        [](char16_t** text, const StatusPromptProvider*) { *text = nullptr; }, nullptr};
    Sketch* a = newSketch(nullptr);
    Sketch* b = newSketch(nullptr);
    Sketch* c = newSketch(nullptr);
    struct Case {
        const Sketch* subject;
        Sketch* next;
        bool kept;
    };
    // The subjects in turn: none, the sketch coming to the front, the one leaving it, and one that
    // is neither. Only the second keeps the prompt.
    const Case cases[] = {{nullptr, b, false}, {b, b, true}, {a, b, false}, {c, b, false}};
    for (const Case& k : cases) {
        // Each round leaves b in front, so a is brought back before the prompt is set. Done later,
        // this activation could itself remove the prompt under test.
        setCurrentSketch(a);
        activateFrontSketch();
        setStatusPrompt(&prompt, 0);
        setStatusPromptSubject(k.subject);
        setCurrentSketch(k.next);
        activateFrontSketch();
        EXPECT_EQ(statusPromptIs(prompt.callback, nullptr), k.kept) << (k.subject == b);
        // Needed for the case that keeps its prompt, which would otherwise run on into the next
        // round. The subject must be null afterwards whether the prompt was kept or not.
        clearStatusPrompt(0);
        EXPECT_EQ(statusPromptSubject(), nullptr);
    }
    setCurrentSketch(nullptr);
    freeSketch(a);
    freeSketch(b);
    freeSketch(c);
}

using SketchContentTest = SketchTest;

TEST_F(SketchContentTest, PreferencesInForceAndShownObjects) {
    EXPECT_EQ(sketchPrefs(), &sketch->prefs);
    // A nonzero tool object count switches sketchPrefs from the sketch's own preferences to the
    // global ones.
    sketch->toolObjectCount = 1;
    EXPECT_EQ(sketchPrefs(), &globalPreferences().sketch);
    sketch->toolObjectCount = 0;

    EXPECT_FALSE(sketchHasShownGObj());
    GObj* hidden = make(kind::Point, constraint::Free, genus::Point);
    hidden->hidden = kHiddenByUser;
    EXPECT_FALSE(sketchHasShownGObj());
    make(kind::Point, constraint::Free, genus::Point);
    EXPECT_TRUE(sketchHasShownGObj());
}

TEST_F(SketchContentTest, NameIsAnOwnedCopy) {
    // A writable array, so that changing it after the call shows whether the sketch kept the
    // caller's pointer or made a copy.
    char16_t name[] = u"Page 1";
    EXPECT_EQ(setSketchName(name, sketch), 0);
    name[0] = u'X';
    EXPECT_EQ(std::u16string(sketch->name), u"Page 1");
    EXPECT_EQ(setSketchName(nullptr, sketch), 0);
    EXPECT_EQ(sketch->name, nullptr);
    releaseMemoryReserve();
    setHeapRefusalHook([](std::size_t) { return true; });
    // A refused copy is reported as 100, where success is 0. The name was null before the call and
    // must still be null after it.
    EXPECT_EQ(setSketchName(u"Page 2", sketch), 100);
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(sketch->name, nullptr);
}

TEST_F(SketchContentTest, FreeingTellsListenersOfTheSketchAndItsObjects) {
    static int sketchEvents = 0;
    static int objectEvents = 0;
    // The statics outlive one run of the test, so they are zeroed for a repeated run in the same
    // process.
    sketchEvents = objectEvents = 0;
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    make(kind::Straight, constraint::Segment, genus::Segment, {a, a});
    // Only code 1 is counted, so other events sent during the freeing do not disturb the totals.
    // Each listener must hear that code exactly once.
    addListener(&sketch->listeners, nullptr,
                [](void*, void*, std::int32_t code) { sketchEvents += code == 1; });
    addListener(&gobjSide(a).listeners, nullptr,
                [](void*, void*, std::int32_t code) { objectEvents += code == 1; });
    freeSketch(sketch);
    sketch = newSketch(nullptr);  // for the fixture to free
    EXPECT_EQ(sketchEvents, 1);
    EXPECT_EQ(objectEvents, 1);
    // Freeing the current sketch leaves none current, and newSketch does not make its result
    // current.
    EXPECT_EQ(currentSketch(), nullptr);
}

// A child may stand before its parent in the chain (a merge undone out of
// order leaves it so): freeing the sketch frees the parent first and must
// not read it again for the child.
TEST_F(SketchContentTest, FreeingWithAChildBeforeItsParentReadsNoFreedParent) {
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    GObj* b = make(kind::Point, constraint::Free, genus::Point);
    GObj* segment = make(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    removeGObj(segment);
    // Inserting after null puts the segment at the head of the chain, ahead of both points it
    // depends on.
    insertGObj(segment, nullptr);
    ASSERT_EQ(sketch->firstObject, segment);
    // The call itself is the check: no expectation follows, so a read of the freed parent shows as
    // a crash or in a memory checker's report.
    freeSketch(sketch);
    sketch = newSketch(nullptr);  // for the fixture to free
}

// The extent check runs at every pass of the event loop: it walks the
// objects again only after a change, so that a drag resting in a large
// sketch costs nothing. A box moved without telling anyone shows whether
// the objects were walked.
TEST_F(SketchContentTest, ExtentCheckWalksTheObjectsOnlyAfterAChange) {
    GObj* point = make(kind::Point, constraint::Free, genus::Point);
    // Moves the boxes without invalidating, so usedBounds follows only if the objects are really
    // walked.
    auto place = [&](std::int16_t at) {
        point->screenBox = point->extentBox =
            Rect16{at, at, std::int16_t(at + 10), std::int16_t(at + 10)};
    };
    place(10);
    // A new sketch starts with its whole area invalid. That is emptied first, so that the point's
    // own invalidation is the only change pending.
    sketch->invalidRect = kEmptyRect16;
    invalidateGObj(point);
    checkSketchExtentChanged();
    EXPECT_EQ(sketch->usedBounds, (Rect16{10, 10, 20, 20}));
    takeSketchInvalidRect(sketch);
    checkSketchExtentChanged();  // the change now shown
    EXPECT_EQ(sketch->invalidRect, kEmptyRect16);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a change waiting to be shown", [&] { invalidateGObj(point); }},
        {"a change shown since",
         [&] {
             // The invalid rectangle is taken before the check runs, so the check cannot rely on
             // finding one still pending.
             invalidateGObj(point);
             takeSketchInvalidRect(sketch);
         }},
        {"another structure", [&] { ++sketch->structureCounter; }},
        {"another window", [&] { sketch->window.right += 1; }},
        {"another zoom", [&] { sketch->zoom *= 2; }},
        {"used bounds a draw pass set", [&] { sketch->usedBounds = kEmptyRect16; }},
    };
    std::int16_t at = 10;
    for (const Case& c : cases) {
        at += 20;
        place(at);
        checkSketchExtentChanged();
        // The point has moved but nothing has been reported, so the old place must still stand. In
        // the first case at is 30 and the left edge is still 10; after the change it becomes 30.
        EXPECT_EQ(sketch->usedBounds.left, at - 20)
            << "walked with nothing changed before " << c.what;
        c.change();
        checkSketchExtentChanged();
        EXPECT_EQ(sketch->usedBounds.left, at) << c.what;
        // Brings the check to rest again: whatever this case left invalid is taken and one more
        // check absorbs it, so the next case starts with nothing changed.
        takeSketchInvalidRect(sketch);
        checkSketchExtentChanged();
    }
}

}  // namespace
}  // namespace trellion
