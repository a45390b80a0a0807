/*
 * Places points, segments and buttons in a sketch, moves the pointer over them and checks the
 * pointer shape, the status text and how often that text is built. Most tests follow one path:
 * build objects, call hover() or move(), then read pointerShape() and statusText(). Hooks written
 * into the shared interactServices() record stand in for tool hints, buttons, balloons and kind
 * trackers. They capture nothing, so what they count or read lives in globals that a test has to
 * set before it moves the pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../interact_fixture.h"
#include "core/alerts/status_prompt.h"
#include "core/text/text_utilities.h"
#include "interact/interact_services.h"
#include "interact/pointer/hit_test.h"
#include "interact/pointer/hover.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/creation/object_chain.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion::testing {
namespace {

// Raised by the showToolHint hook; SetUp() zeroes it, since a global keeps its value from one test
// to the next.
int gToolHints = 0;

class HoverTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        gToolHints = 0;
        interactServices().showToolHint = [] { ++gToolHints; };
    }
    // The status text as the status bar reads it; counts a rebuild.
    std::u16string statusText() {
        // The text may stay null, and a std::u16string must not be constructed from a null
        // pointer, so null is turned into an empty string.
        const char16_t* text = nullptr;
        rebuilds += getStatusPrompt(&text);
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    // The typed label is what the prompts name the point by: label A at (100, 100) gives "Drag or
    // Select Point A".
    GObj* labelledPoint(int x, int y, std::u16string_view label) {
        GObj* p = freePointInSketch(x, y);
        setUserLabel(p, label, false);
        return p;
    }
    void hover(int x, int y) {
        // A new point each time, so the move is never a repeat.
        pointerState().lastPoint = kNoPointerPoint;
        move(x, y);
    }
    int rebuilds = 0;
};

TEST_F(HoverTest, PromptsByTheSelectionUnderThePointer) {
    GObj* typed = labelledPoint(100, 100, u"A");
    GObj* plain = freePointInSketch(200, 200);
    // Where the typed label is named in the prompt, the cases with this object expect "this Point"
    // instead.
    plain->label.originLevel = 1;
    // Not hovered in any case; it only makes the selection two objects large, which turns "Drag"
    // into "Drag Selected Points".
    GObj* elsewhere = freePointInSketch(300, 300);
    struct Case {
        const char* what;
        GObj* object;
        std::initializer_list<GObj*> selection;
        const char16_t* prompt;
    };
    // Three selection states, each with a typed and a plain label. The verb follows the hovered
    // object (Select or Deselect), the first half of the sentence follows the size of the
    // selection.
    const Case cases[] = {
        {"unselected, typed label", typed, {}, u"Drag or Select Point A"},
        {"unselected, plain label", plain, {}, u"Drag or Select this Point"},
        {"only selected", typed, {typed}, u"Drag or Deselect Point A"},
        {"only selected, plain label", plain, {plain}, u"Drag or Deselect this Point"},
        {"one of several", typed, {typed, elsewhere}, u"Drag Selected Points or Deselect Point A"},
        {"one of several, plain",
         plain,
         {plain, elsewhere},
         u"Drag Selected Points or Deselect this Point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one sketch, so the selection of the case before has to go first.
        deselectAll();
        for (GObj* obj : c.selection) {
            selectGObj(obj);
        }
        // Aiming at the middle of the object's own box keeps coordinates out of the table.
        const Point16 p = rectCenter(c.object->screenBox);
        hover(p.x, p.y);
        EXPECT_EQ(pointerShape(), 1);
        EXPECT_EQ(statusText(), c.prompt);
    }
}

TEST_F(HoverTest, SelectNextOverAnUnselectedObjectAboveASelectedOne) {
    GObj* lower = freePointInSketch(100, 100);
    // Same place as the lower point but made later, so it lies above and is the one the pointer
    // finds.
    GObj* upper = labelledPoint(100, 100, u"B");
    selectGObj(lower);
    // The pick start moved to the lower point; the upper is still found first
    // from the head.
    sketch->lastSelectedInLayer.fill(nullptr);
    hover(100, 100);
    EXPECT_EQ(pointerState().hoverPrompt.object, upper);
    EXPECT_EQ(statusText(), u"Drag Selected Point or Select Next Point B");
    // No move comes between this change and the call, so hoverPromptText() has to work from the
    // object already under the pointer. Level 0 adds the article: "the Next Point B".
    upper->label.originLevel = 0;
    EXPECT_EQ(hoverPromptText(), u"Drag Selected Point or Select the Next Point B");
}

TEST_F(HoverTest, CrossingPromptsToConstructTheIntersection) {
    GObj* a = freePointInSketch(50, 50);
    GObj* b = freePointInSketch(150, 150);
    GObj* c = freePointInSketch(50, 150);
    GObj* d = freePointInSketch(150, 50);
    constructInSketch(constraint::Segment, {a, b});
    constructInSketch(constraint::Segment, {c, d});
    // The diagonals of the square from 50 to 150 cross at (100, 100); the pointer is one unit to
    // the right, so being near the crossing is enough.
    hover(101, 100);
    EXPECT_EQ(statusText(), u"Click to construct the intersection");
}

TEST_F(HoverTest, StatusTextIsRebuiltOnlyWhenWhatItSaysChanges) {
    GObj* p = labelledPoint(100, 100, u"C");
    GObj* other = freePointInSketch(300, 300);
    hover(100, 100);
    EXPECT_EQ(statusText(), u"Drag or Select Point C");
    // Taken after the first text was read, so that its build is already in the baseline.
    const std::uint32_t built = hoverPromptBuildCount();
    // Within the same object nothing is rebuilt.
    for (const Point16 at : {at(101, 100), at(100, 101), at(99, 99)}) {
        // hover() clears the last point, so these moves are really handled. The count stays level
        // because the prompt is unchanged, not because a repeated move was skipped.
        hover(at.x, at.y);
        statusText();
    }
    EXPECT_EQ(hoverPromptBuildCount(), built);
    // A selection change, a label shown and another object each make one build.
    selectGObj(other);
    // Same place and same object as in the last build; only the selection differs.
    hover(100, 100);
    statusText();
    EXPECT_EQ(hoverPromptBuildCount(), built + 1);
    // The label's shown flag (placing a label needs a measuring port).
    p->label.showLabel = !p->label.showLabel;
    hover(100, 100);
    statusText();
    EXPECT_EQ(hoverPromptBuildCount(), built + 2);
    hover(300, 300);
    statusText();
    EXPECT_EQ(hoverPromptBuildCount(), built + 3);
    // The same object with nothing changed since the last build, so the count stays at three above
    // the baseline.
    hover(300, 300);
    statusText();
    EXPECT_EQ(hoverPromptBuildCount(), built + 3);
}

TEST_F(HoverTest, LongLabelFitsThePromptWhole) {
    // The fixed words take 21 units, so the whole prompt is 276 units long and must not be cut.
    const std::u16string label(255, u'x');
    labelledPoint(100, 100, label);
    hover(100, 100);
    EXPECT_EQ(statusText(), u"Drag or Select Point " + label);
}

TEST_F(HoverTest, EmptySpaceShowsTheToolHintAndAltTheScrollShape) {
    freePointInSketch(100, 100);
    hover(400, 400);
    EXPECT_EQ(pointerShape(), 0);
    EXPECT_EQ(gToolHints, 1);
    pointerState().lastPoint = kNoPointerPoint;
    // The pointer is on the point here, yet the scroll shape and text are expected: Alt goes
    // before the object.
    move(100, 100, kAlt);
    EXPECT_EQ(pointerShape(), 14);
    EXPECT_EQ(statusText(), u"Click to begin scrolling the window");
}

// A button: its frame (the whole box here) is its active part.
GObj* buttonAt(Rect16 box) {
    GObjHead head;
    head.constraint = constraint::ActionButton;
    // Filled in by hand instead of through a constraint: the hit test that replaces the real one
    // reads nothing but screenBox.
    GObj* button = allocGObj(kind::Button, head);
    button->defined = 1;
    button->screenBox = box;
    insertGObj(button, kChainEnd);
    return button;
}

// Set for each case before the move; the buttonActionRunning hook returns it.
bool gButtonRunning = false;

TEST_F(HoverTest, ShapesAndHintsByWhatLiesUnderThePointer) {
    // Buttons come with their own module; here one answers by its box.
    struct ButtonHitTest {
        // A reference into the kind table that the rest of the program uses, so the change has to
        // be undone. It is declared before the saved pointer because members are initialised in
        // that order.
        KindClass& buttons = kindClassForSetup(kind::Button);
        decltype(KindClass::hitTest) saved = buttons.hitTest;
        ButtonHitTest() {
            buttons.hitTest = [](Point16 point, GObj* obj) {
                return pointInRect16(obj->screenBox, point);
            };
        }
        // A destructor restores the entry even when an ASSERT leaves the test early.
        ~ButtonHitTest() { buttons.hitTest = saved; }
    } byBox;
    interactServices().onActivePart = [](GObj* obj, Point16) { return obj->kind == kind::Button; };
    interactServices().buttonActionRunning = [](GObj*) { return gButtonRunning; };
    interactServices().balloonAt = [](Point16 point) { return point.x == 700; };
    GObj* lower = buttonAt(Rect16{390, 390, 460, 420});
    GObj* upper = buttonAt(Rect16{400, 400, 450, 420});
    freePointInSketch(100, 100);
    struct Case {
        int x;
        int flags;
        bool running;
        int shape;
        const char16_t* text;
    };
    // At y = 410, x = 410 lies in both buttons, 600 on nothing and 700 where balloonAt answers
    // true; x = 100 is the free point. Alt gives shape 14 even over a button.
    const Case cases[] = {
        {410, 0, false, 3, u"Press to perform this action"},
        {410, 0, true, 3, u"Press to stop this action"},
        {410, kAlt, false, 14, u"Click to begin scrolling the window"},
        {600, kRight, false, 4, u""},
        {100, kRight, false, 5, u""},
        {700, kRight, false, 22, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 10 + c.flags);
        gButtonRunning = c.running;
        pointerState().lastPoint = kNoPointerPoint;
        // Only the free point is at y = 100; the other cases use the height of the buttons.
        move(c.x, c.x == 100 ? 100 : 410, c.flags);
        EXPECT_EQ(pointerShape(), c.shape);
        EXPECT_EQ(statusText(), c.text);
    }
    // Buttons are searched from the top of their layer whatever was selected.
    GObj* top = hitTestSketch(at(410, 410), nullptr, false, nullptr, nullptr);
    // Which of the overlapping buttons is on top is left open. What counts is that selecting it
    // does not make the next search go on to the other.
    ASSERT_TRUE(top == lower || top == upper);
    selectGObj(top);
    EXPECT_EQ(hitTestSketch(at(410, 410), nullptr, false, nullptr, nullptr), top);
    interactServices() = InteractServices{};
}

TEST_F(HoverTest, HintsByNumberAreVerbatim) {
    const std::pair<int, const char16_t*> hints[] = {
        {0, u"Select or drag objects"},
        {9, u"Click and drag to create a caption"},
        {10, u"Click to show or hide the label"},
        {11, u"Drag the label, or double-click to edit this label"},
        {13, u"Click to edit this value; flick up or down to adjust it"},
        {15, u"Drag to scroll the window"},
        {18, u"Click objects to describe their definitions"},
        {19, u"Click to describe this object\u2019s definition"},
        {35, u"Click to stop editing text"},
        {36, u"Click to insert a link to this object in your caption"},
        {37, u"This object\u2019s text cannot be edited"},
        {62, u"Drag to rescale coordinate system"},
    };
    for (const auto& [item, text] : hints) {
        SCOPED_TRACE(item);
        showStatusHint(item);
        EXPECT_EQ(statusText(), text);
    }
}

// A kind tracker that takes the pointer over one object.
GObj* gTracked = nullptr;
// One counter for each message number from 0 to 15, indexed directly by the message.
int gTrackerMessages[16] = {};

// Counts what the tracker is told and keeps shape 13 for as long as it has the pointer.
int fakeTracker(Point16, int, int message, void**, int* shape) {
    ++gTrackerMessages[message];
    *shape = 13;
    return 1;
}

// Refuses every object but gTracked and then leaves the outputs untouched. The record is null
// because the fake keeps its counts in a global.
bool fakeTrackerFactory(GObj* obj, Point16, int, TrackerCallback* callback, void** record,
                        int* shape) {
    if (obj != gTracked) {
        return false;
    }
    *callback = fakeTracker;
    *record = nullptr;
    *shape = 13;
    return true;
}

TEST_F(HoverTest, ArmedTrackerEndsOverAnObjectAboveItOrWithAlt) {
    GObj* lower = freePointInSketch(100, 100);
    gTracked = lower;
    std::fill(std::begin(gTrackerMessages), std::end(gTrackerMessages), 0);
    interactServices().kindTracker = fakeTrackerFactory;
    hover(100, 100);
    ASSERT_EQ(mode(), kTrackArmed);
    EXPECT_EQ(pointerShape(), 13);
    // The text that goes with item 13 in the hint table, 13 being also the shape the factory sets.
    EXPECT_EQ(statusText(), u"Click to edit this value; flick up or down to adjust it");
    // Still over it: the tracker hears the hover.
    hover(100, 101);
    EXPECT_EQ(mode(), kTrackArmed);
    // The count is one, not two: the hover that armed the tracker did not reach it as a hover
    // message.
    EXPECT_EQ(gTrackerMessages[kTrackerHover], 1);
    // Another object drawn above it ends the tracker.
    freePointInSketch(100, 100);
    hover(100, 100);
    // The new point is not gTracked, so the factory refuses it and no second tracker takes over.
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_EQ(gTrackerMessages[kTrackerEnd], 1);

    // Alt releases an armed tracker too.
    gTracked = sketch->lastObject;
    // The upper point is now the tracked one, so this hover arms again; without that Alt would
    // have nothing to release.
    hover(100, 100);
    ASSERT_EQ(mode(), kTrackArmed);
    pointerState().lastPoint = kNoPointerPoint;
    move(100, 100, kAlt);
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_EQ(pointerShape(), 14);
    // The counters are not cleared in between, so the end caused by the object above is still
    // included.
    EXPECT_EQ(gTrackerMessages[kTrackerEnd], 2);

    // A press on an armed tracker follows it until the release.
    hover(100, 100);
    ASSERT_EQ(mode(), kTrackArmed);
    press(100, 100);
    EXPECT_EQ(mode(), kTrackFollowing);
    release(100, 100);
    EXPECT_EQ(gTrackerMessages[kTrackerRelease], 1);
    interactServices().kindTracker = nullptr;
}

}  // namespace
}  // namespace trellion::testing
