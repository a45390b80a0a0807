// Live references in captions: values, part texts, rebuilding against the
// parents, refilling after a target recomputes, the part menu, the targets a
// caption may refer to, insertion with its flight, and the hover look.
#include <gtest/gtest.h>

#include "core/tasks/task_list.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/references/part_menu.h"
#include "mathtext/references/reference_insertion.h"
#include "mathtext/references/reference_styles.h"
#include "mathtext/references/reference_targets.h"
#include "model/update/overlay_listeners.h"
#include "reference_fixture.h"
#include "support/manual_clock.h"

namespace trellion {
namespace {

using testing::ReferenceTest;
using testing::TestCaption;

// Checks live references from the number packed in a node up to the tracking of a press. The
// common path is that caption() builds choice nodes naming a parent and a part,
// rebuildCompositeText() stores the target's text as the node's alternative, and shown() reads it
// back. The editing tests go the other way: insertReference() gathers targets as they are typed
// and finishCaptionReferences() merges them into parents and part records. A second fixture
// further down adds layout, so that points can be matched to references.
TEST(ReferenceValues, PackPositionAndPartAndMapPartsToCanonicalOnes) {
    // The part sits in the high 16 bits and the position plus one in the low 16: position 0 with
    // part 12 gives 0x000C0001. The added one keeps a reference to the first parent apart from 0,
    // the dead value.
    EXPECT_EQ(referenceValue(0, 12), 0x000C0001);
    EXPECT_EQ(referencePosition(referenceValue(4, 13)), 4);
    EXPECT_EQ(referencePart(referenceValue(4, 13)), 13);
    EXPECT_EQ(referencePosition(0), -1);  // dead
    struct Case {
        std::int32_t part;
        bool parameter;
        std::int32_t canonical;
    };
    // Several parts share one canonical part: 2, 11 and 14 give 11, while 0, 5 and 12 give 12.
    // Part 14 is listed with both flags because there the parameter flag changes the answer, from
    // 11 to 12.
    for (const Case c : {Case{2, false, 11}, Case{11, false, 11}, Case{14, false, 11},
                         Case{14, true, 12}, Case{3, false, 10}, Case{10, true, 10},
                         Case{4, false, 13}, Case{13, true, 13}, Case{1, false, 1},
                         Case{0, false, 12}, Case{5, true, 12}, Case{12, false, 12}}) {
        EXPECT_EQ(canonicalValuePart(c.part, c.parameter), c.canonical)
            << c.part << " " << c.parameter;
    }
}

TEST_F(ReferenceTest, ValueAndAddendTextsAndUndefined) {
    struct Case {
        double value;
        bool defined;
        std::string number;
        std::string addend;
    };
    // The number carries its sign as an en dash, while the addend has a spaced plus or hyphen
    // before the absolute value. An undefined value gives the bare word in both forms, with no
    // operator in front.
    for (const Case& c : {Case{2.5, true, "2.50", " + 2.50"}, Case{-2.5, true, "\u20132.50", " - 2.50"},
                          Case{1.0, false, "undefined", "undefined"}}) {
        MfsNode* number = valueNumberPartMfs(c.value, c.defined, 2, 0, 0);
        MfsNode* addend = valueAddendPartMfs(c.value, c.defined, 2);
        EXPECT_EQ(plain(number), c.number);
        EXPECT_EQ(plain(addend), c.addend);
        freeMfsTree(number);
        freeMfsTree(addend);
    }
}

TEST_F(ReferenceTest, RebuildingKeepsEachTargetOnceAndLeavesDeletedOnesDead) {
    GObj* a = value(1.0);
    GObj* b = value(2.0);
    GObj* gone = value(3.0);
    GObj* text = caption({a, gone, b}, {{0, 12}, {1, 12}, {2, 13}, {0, 13}});
    TestCaption& data = captionData(text);
    // This first rebuild has to run while all three targets are in the sketch, since a dead
    // reference can only keep a text it was given earlier.
    ASSERT_TRUE(rebuildCompositeText(text));
    EXPECT_EQ(shown(data.tree), (std::vector<std::string>{"1.00", "3.00", " + 2.00", " + 1.00"}));

    // The deleted target leaves the sketch.
    gone->next = kUnlinked;
    ListRef parents = 0;
    // The new list skips the unlinked target, so b moves from position 2 to 1 and its node value
    // is rewritten to match. The node of the deleted target becomes 0, and a, though referenced
    // twice, is listed once.
    ASSERT_TRUE(rebuildReferences(text->parents, data.tree, &parents));
    EXPECT_EQ(listPointers<GObj>(parents).size(), 2);
    EXPECT_EQ(listPointer<GObj>(parents, 0), a);
    EXPECT_EQ(listPointer<GObj>(parents, 1), b);
    std::vector<std::int32_t> valuesSeen;
    forEachRefNode(
        data.tree, [](MfsNode* node, void* out) { static_cast<std::vector<std::int32_t>*>(out)->push_back(node->value); },
        &valuesSeen);
    EXPECT_EQ(valuesSeen, (std::vector<std::int32_t>{referenceValue(0, 12), 0, referenceValue(1, 13),
                                                     referenceValue(0, 13)}));
    EXPECT_EQ(shown(data.tree)[1], "3.00");  // dead, with its last text
    freeList(&parents);
    gone->next = text;  // the fixture frees it with the sketch
}

TEST_F(ReferenceTest, NodesAreRefilledOnlyAfterTheirTargetRecomputed) {
    GObj* a = value(1.0);
    GObj* b = value(2.0);
    GObj* text = caption({a, b}, {{0, 12}, {1, 12}});
    TestCaption& data = captionData(text);
    static int refreshes = 0;
    // The counter is static because the updater lambda captures nothing, so it must be reset in
    // case the test runs again in the same process.
    refreshes = 0;
    setTextCategoryUpdater(kTextTexts, [](GObj*) { ++refreshes; });
    ASSERT_TRUE(rebuildCompositeText(text));
    // Two references were filled, yet the caption is refreshed once per rebuild.
    EXPECT_EQ(refreshes, 1);
    const ReferencePart second = referencePartAt(data.parts, 1);
    const MfsNode* before = getMfsChoice(second.node, nullptr);

    values()[a].value = 5.0;
    values()[b].value = 7.0;
    ++a->computeCount;  // only a recomputed
    ASSERT_TRUE(rebuildCompositeText(text));
    EXPECT_EQ(shown(data.tree), (std::vector<std::string>{"5.00", "2.00"}));
    // Comparing pointers shows that b's alternative was left in place, which equal text alone
    // would not prove.
    EXPECT_EQ(getMfsChoice(second.node, nullptr), before);
    EXPECT_EQ(refreshes, 2);
    // No computeCount has moved since the last rebuild, so this one reports no change and skips
    // the refresh.
    EXPECT_FALSE(rebuildCompositeText(text));
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(data.refreshing, 0);
}

TEST_F(ReferenceTest, ACaptionInItsOwnRefreshStopsTheWalkAndLeavesItPending) {
    GObj* a = value(1.0);
    GObj* inner = caption({a}, {{0, 12}});
    GObj* outer = caption({inner, a}, {{0, 11}, {1, 12}});
    captionData(inner).refreshing = 1;
    // The walk meets inner first and stops there because inner is marked as refreshing. The
    // reference to a comes later in the row, so it is never filled, and pending records that a
    // rebuild is still owed.
    rebuildCompositeText(outer);
    EXPECT_EQ(captionData(outer).pending, 1);
    EXPECT_EQ(shown(captionData(outer).tree)[1], "(none)");
    captionData(inner).refreshing = 0;
    // With the mark gone the same call walks the whole row and clears pending.
    rebuildCompositeText(outer);
    EXPECT_EQ(captionData(outer).pending, 0);
}

TEST_F(ReferenceTest, FinishingAnEditRebuildsParentsAndPartRecords) {
    GObj* a = value(1.0);
    GObj* b = value(2.0);
    GObj* text = caption({}, {});
    TestCaption& data = captionData(text);
    ListRef parents = 0;
    // Typed in the order b, a, b.
    for (GObj* target : {b, a, b}) {
        MfsNode* node = insertReference(&parents, target, kPartValue);
        ASSERT_NE(node, nullptr);
        adoptMfsChild(data.tree, node);
    }
    // Merges the list in order of first use: b, a, b becomes b, a. The part records still number
    // three, one for each reference node in the tree.
    ASSERT_TRUE(finishCaptionReferences(&parents, data.tree, &data.parts));
    ASSERT_EQ(listPointers<GObj>(parents).size(), 2);
    EXPECT_EQ(listPointer<GObj>(parents, 0), b);
    ASSERT_EQ(referencePartCount(data.parts), 3);
    // A reference counts as 4 words, so three of them make 12.
    EXPECT_EQ(countRefWords(data.tree), 12);
    const ReferencePart last = referencePartAt(data.parts, 2);
    EXPECT_EQ(last.position, 1);
    EXPECT_EQ(last.part, kPartValue);
    EXPECT_EQ(last.node, mfsLastChild(data.tree));
    EXPECT_EQ(shown(data.tree), (std::vector<std::string>{"2.00", "1.00", "2.00"}));
    freeList(&parents);
}

TEST_F(ReferenceTest, PartMenuGoesThroughTheChooserWithTheValueUnderThePointer) {
    GObj* a = value(4.0);
    // The chooser lambda captures nothing, so it reports what it saw through statics, which are
    // cleared or overwritten on each run.
    static PartMenu seen;
    static std::vector<std::string> items;
    static int placed = 0;
    items.clear();
    setPartMenuChooser([](const PartMenu& menu) {
        seen = menu;
        for (int i = 0; i < menu.count; ++i) {
            // The item texts are copied out inside the chooser, so the checks after the call do
            // not depend on how long the menu's trees live.
            items.push_back(plain(menu.items[i]));
        }
        const auto height = [&menu](int i) { return menu.items[i]->ascent + menu.items[i]->descent; };
        // The menu's top is placed so that the middle of item 1, the default, lies at the
        // pointer's y of 200: go up by all of item 0 and half of item 1.
        placed = 200 - height(0) - height(1) / 2;
        return 2;
    });
    // The chooser's answer is an item index, not a part: index 2 is translated to kPartAddend.
    EXPECT_EQ(popupPartMenu(a, Point16{100, 200}, context), kPartAddend);
    EXPECT_EQ(seen.count, 4);
    EXPECT_EQ(seen.defaultIndex, 1);
    EXPECT_EQ(seen.origin.y, placed);
    EXPECT_EQ(items[1], "Value: 4.00");
    EXPECT_EQ(items[2], "Value as Addend:  + 4.00");

    setPartMenuChooser([](const PartMenu&) { return -1; });
    EXPECT_EQ(popupPartMenu(a, Point16{100, 200}, context), -1);
    GObj* text = caption({}, {});  // a caption offers no choice
    // ADD_FAILURE fails the test if the chooser is called at all, so the -1 must come from the
    // caption having no parts to offer.
    setPartMenuChooser([](const PartMenu&) -> int { ADD_FAILURE(); return 0; });
    EXPECT_EQ(popupPartMenu(text, Point16{0, 0}, context), -1);
}

TEST_F(ReferenceTest, DependentsOfTheCaptionCannotBeReferenced) {
    GObj* a = value(1.0);
    GObj* text = caption({a}, {{0, 12}});
    GObj* child = value(2.0, {text});
    GObj* grandchild = value(3.0, {child});
    GObj* other = value(4.0, {a});
    // Marking rules out the caption and whatever descends from it, since a reference makes its
    // target a parent and one to a descendant would close a loop. other depends only on a, so it
    // stays allowed.
    markReferenceTargets(text);
    EXPECT_TRUE(canReferenceFromCaption(a, text));
    EXPECT_TRUE(canReferenceFromCaption(other, text));
    EXPECT_FALSE(canReferenceFromCaption(text, text));
    EXPECT_FALSE(canReferenceFromCaption(child, text));
    EXPECT_FALSE(canReferenceFromCaption(grandchild, text));
    // Another caption marks afresh.
    EXPECT_TRUE(canReferenceFromCaption(text, child));
    clearReferenceTargets();
    EXPECT_EQ(a->markBits & kReferenceableMark, 0u);
}

TEST_F(ReferenceTest, InsertingAtTheCaretFliesAFrameOnTheTaskList) {
    testing::ManualClock clock;
    GObj* a = value(1.0);
    a->screenBox = Rect16{0, 0, 10, 10};
    MfsEditSession* edit = newMfsEditSession(Rect16{300, 300, 400, 320},
                                             newMfsNode(kMfsRow, nullptr, 0), context);
    ASSERT_NE(edit, nullptr);
    ListRef parents = 0;
    ASSERT_TRUE(insertReferenceAtCaret(edit, &parents, kPartValue, a, Point16{50, 50}));
    EXPECT_EQ(countRefWords(edit->tree), 4);
    EXPECT_EQ(listPointer<GObj>(parents, 0), a);
    TimeValue due = 0;
    ASSERT_EQ(nextTaskDueTime(&due), 1);  // the flight waits for the task list
    // The loop allows 20 steps of 50 ms, one second in all. A flight that never ended would
    // therefore fail the check below instead of hanging the test.
    for (int i = 0; i < 20 && nextTaskDueTime(nullptr) != 0; ++i) {
        clock.advance(50);
        runDueTasks();
    }
    EXPECT_EQ(nextTaskDueTime(nullptr), 0);  // landed and gone
    // Ending the edit hands the tree back, so the test has to free it, along with the parents list
    // it passed in.
    freeMfsTree(endMfsEdit(edit, 0));
    freeList(&parents);

    // The time follows the distance between the boxes with a floor of 100 ms: an offset of 30 and
    // 40 is 50 long but takes 100, while 180 and 240 is 300 long and takes 300.
    EXPECT_EQ(referenceFlightMs(Rect16{0, 0, 2, 2}, Rect16{30, 40, 32, 42}), 100);
    EXPECT_EQ(referenceFlightMs(Rect16{0, 0, 2, 2}, Rect16{300, 400, 302, 402}), 500);
    EXPECT_EQ(referenceFlightMs(Rect16{0, 0, 2, 2}, Rect16{180, 240, 182, 242}), 300);
}

TEST_F(ReferenceTest, HoveredAndPressedReferencesLookDifferent) {
    GObj* a = value(1.0);
    GObj* text = caption({a}, {{0, 12}});
    rebuildCompositeText(text);
    MfsNode* node = referencePartAt(captionData(text).parts, 0).node;
    // Fetches the alternative again on each call, so it reads the current style even if drawing
    // put another tree in its place.
    const auto look = [node] { return mfsTail<MfsStyleTail>(getMfsChoice(node, nullptr))->style; };
    // The second argument is the look: 0 for plain, 1 for hovered and 2 for pressed.
    drawReferenceNode(node, 1);
    EXPECT_EQ(look().underline, 2);
    EXPECT_EQ(look().blue, 256);
    drawReferenceNode(node, 2);
    EXPECT_EQ(look().red, 205);
    EXPECT_EQ(look().blue, 1);
    EXPECT_NE(hotTargetStyle(1), hotTargetStyle(2));
    drawReferenceNode(node, 0);
    EXPECT_EQ(look().underline, 1);
    EXPECT_EQ(look().red, 0);
    // Only the style has changed through the three looks; the text is the one the rebuild gave.
    EXPECT_EQ(plain(getMfsChoice(node, nullptr)), "1.00");
}

}  // namespace
}  // namespace trellion

namespace trellion {
namespace {

// Adds a laid-out caption with two references to the fixture, one to a value and one to another
// caption, so that tests can aim at either of them or at the text between.
class CaptionReferencesTest : public testing::ReferenceTest {
  protected:
    // "is " then a reference to a value, "is " then one to another caption,
    // laid out with the caption's box at (100, 200).
    void SetUp() override {
        ReferenceTest::SetUp();
        a = value(3.0);
        other = caption({}, {});
        newMfsText(captionData(other).tree, u"x", 1);
        text = caption({a, other}, {{0, 12}, {1, 1}});
        // Must come before the layout, because the references have no text, and so no width, until
        // they are filled.
        rebuildCompositeText(text);
        layoutMfsTree(context, captionData(text).tree);
        text->screenBox = Rect16{100, 200, 300, 260};
        const TextMargins margins = captionMargins(text);
        // origin is the start of the baseline: the 9 is the ascent of the 12 pixel font, 12 * 4 /
        // 5 in whole numbers.
        origin = Point16{static_cast<std::int16_t>(100 + margins.horizontal),
                         static_cast<std::int16_t>(200 + margins.vertical + 9)};
    }
    GObj* a = nullptr;
    GObj* other = nullptr;
    GObj* text = nullptr;
    Point16 origin{};
};

TEST_F(CaptionReferencesTest, ReferenceBoxesAndTheOneUnderThePoint) {
    // "is " is 18 wide, "3.00" 24, "is " again 18, then "x".
    Rect16 box{};
    ASSERT_TRUE(liveRefRect(0, text, &box));
    // The box runs from 18 to 18 + 24 = 42 across, and from the ascent of 9 above the baseline to
    // the descent of 3 below it.
    EXPECT_EQ(box, (Rect16{static_cast<std::int16_t>(origin.x + 18), static_cast<std::int16_t>(origin.y - 9),
                           static_cast<std::int16_t>(origin.x + 42), static_cast<std::int16_t>(origin.y + 3)}));
    // The caption has references 0 and 1, so index 2 is past the end and gives no box.
    EXPECT_FALSE(liveRefRect(2, text, &box));
    GObj* target = nullptr;
    int index = -1;
    EXPECT_TRUE(compositeTextPartRect(text, Point16{static_cast<std::int16_t>(origin.x + 20), origin.y}, &target, &index));
    EXPECT_EQ(target, a);
    EXPECT_EQ(index, 0);
    // A caption's own text shows, but it is not a target to reveal.
    EXPECT_EQ(shown(captionData(text).tree)[1], "x");
    // The second reference starts at 18 + 24 + 18 = 60 and its "x" is 6 wide, so 62 is inside it;
    // the refusal comes from the kind of target, not from a miss.
    EXPECT_FALSE(compositeTextPartRect(text, Point16{static_cast<std::int16_t>(origin.x + 62), origin.y}, &target, &index));
    EXPECT_FALSE(compositeTextPartRect(text, Point16{static_cast<std::int16_t>(origin.x + 2), origin.y}, &target, &index));
}

TEST_F(CaptionReferencesTest, APressShowsTheReferencePressedWhileThePointerStaysOnIt) {
    static int reveals = 0;
    static int finishes = 0;
    reveals = finishes = 0;
    mathTextState().startReferenceReveal = [](GObj*) { ++reveals; };
    mathTextState().finishReferenceReveal = [] { ++finishes; };
    const Point16 on{static_cast<std::int16_t>(origin.x + 20), origin.y};
    const Point16 off{static_cast<std::int16_t>(origin.x + 2), origin.y};
    ReferenceTracker tracker;
    ASSERT_TRUE(beginReferenceTracker(text, on, &tracker));
    EXPECT_EQ(reveals, 1);
    // Bound by reference because the tracker may change the list handle itself, which starts at 0;
    // a copy could go stale.
    ListRef& highlighted = captionData(text).highlighted;
    EXPECT_EQ(listFind(highlighted, 0), 0);
    EXPECT_NE(a->highlightBits & kHighlighted, 0);
    // Empties the record of drawing calls, so that what is counted next comes from
    // drawHighlightedRefs alone.
    port.drawn.clear();
    drawHighlightedRefs(text, nullptr);
    ASSERT_EQ(port.drawn.size(), 1u);
    EXPECT_EQ(port.drawn[0].what, "frame");

    // Leaving the reference takes the highlight away but does not end the press: moving back is
    // still accepted, and the reveal finishes once, at the release.
    moveReferenceTracker(&tracker, off);
    EXPECT_EQ(listFind(highlighted, 0), -1);
    EXPECT_EQ(a->highlightBits & kHighlighted, 0);
    moveReferenceTracker(&tracker, on);
    endReferenceTracker(&tracker, on, true);
    EXPECT_EQ(listFind(highlighted, 0), -1);
    EXPECT_EQ(finishes, 1);
    // TearDown frees only the captions' trees, so the list that the tracker filled is released
    // here.
    freeList(&highlighted);
    EXPECT_FALSE(beginReferenceTracker(text, off, &tracker));
}

}  // namespace
}  // namespace trellion
