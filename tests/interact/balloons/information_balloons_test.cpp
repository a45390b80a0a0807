// Information balloons: the placement scores as a table, then the tool
// through the pointer with the real engine, made-up font metrics and the
// injected clock: opening, links, fading and closing on the heartbeat, help
// balloons, the menu and the text size steps.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../interact_fixture.h"
#include "actions/actions_state.h"
#include "actions/active_mode_bits.h"
#include "interact/balloons/balloon_fading.h"
#include "interact/balloons/balloon_list.h"
#include "interact/balloons/balloon_placement.h"
#include "interact/balloons/information_tool.h"
#include "interact/toolbox/current_tool.h"
#include "mathtext/object_text/live_regions.h"
#include "model/constraints/constraint.h"
#include "model/model_services.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/sketch_heartbeat.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// Scores count up from the smallest int, so a row's penalty is what it adds to this, and a lower
// score is a better place.
constexpr std::int32_t kLowest = INT_MIN;

// The frame in the middle costs 10 for its central position, and that 10 is part of each expected
// score built on it except in the row that stops early. Half of it under a window, 800 of its
// 1600, adds 50 × 100.
TEST(BalloonPlacement, ScoresFollowEachTerm) {
    const Rect16 middle{180, 130, 220, 170};  // centred in the visible rectangle
    const Rect16 windowHalf{200, 130, 260, 200};
    const Rect16 balloonCorner{215, 165, 315, 265};
    const Rect16 objectInside{190, 140, 200, 150};
    // Shares a 10 by 10 square with the frame, the same area as objectInside, yet adds 10 where
    // objectInside adds 50: lying wholly inside the frame costs more than reaching into its
    // corner.
    const Rect16 objectCorner{100, 100, 190, 140};
    // Does not touch the frame, yet its row expects 50 more than the centred one. A balloon to
    // avoid costs something even without overlap, and 200 when fully covered.
    const Rect16 farCorner{0, 0, 10, 10};
    struct Case {
        const char* what;
        Rect16 frame;
        std::vector<Rect16> windows;
        std::vector<Rect16> balloons;
        const Rect16* avoid;
        std::vector<Rect16> objects;
        // The score to beat. Scoring gives up once its running sum reaches this, so the result may
        // then be a partial sum.
        std::int32_t best;
        std::int32_t score;
    };
    // The inset begins at x = 10: the frame from 0 to 40 has 10 of its 40 columns outside, or 25
    // %, and the one from 5 to 105 has 5 of 100, or 5 %. In the last row the window's 5000 already
    // passes the best of 100, so neither the balloon's 100 nor the centre's 10 is added.
    const Case cases[] = {
        {"misses the inset area", {500, 500, 540, 540}, {}, {}, nullptr, {}, kNoPlacementYet,
         kMissesVisibleArea},
        {"centred", middle, {}, {}, nullptr, {}, kNoPlacementYet, kLowest + 10},
        // 25 % outside the inset: 25 × 10 × 10; centre term 2.
        {"a quarter outside", {0, 100, 40, 140}, {}, {}, nullptr, {}, kNoPlacementYet,
         kLowest + 2502},
        // 5 % outside: 5 × 2 × 10; centre term 4.
        {"a little outside", {5, 100, 105, 140}, {}, {}, nullptr, {}, kNoPlacementYet,
         kLowest + 104},
        {"half under a window", middle, {windowHalf}, {}, nullptr, {}, kNoPlacementYet,
         kLowest + 5010},
        {"touching a balloon", middle, {}, {balloonCorner}, nullptr, {}, kNoPlacementYet,
         kLowest + 14},
        {"over a balloon", middle, {}, {middle}, nullptr, {}, kNoPlacementYet, kLowest + 110},
        {"over the avoided balloon", middle, {}, {}, &middle, {}, kNoPlacementYet,
         kLowest + 210},
        {"clear of the avoided balloon", middle, {}, {}, &farCorner, {}, kNoPlacementYet,
         kLowest + 60},
        {"over an object", middle, {}, {}, nullptr, {objectInside}, kNoPlacementYet,
         kLowest + 60},
        {"over an object's corner", middle, {}, {}, nullptr, {objectCorner}, kNoPlacementYet,
         kLowest + 20},
        // The sum stops once it reaches the best so far.
        {"stops at the best", middle, {windowHalf}, {middle}, nullptr, {}, kLowest + 100,
         kLowest + 5000},
    };
    for (const Case& c : cases) {
        PlacementScene scene;
        scene.visible = {0, 0, 400, 300};
        scene.windows = c.windows;
        scene.balloons = c.balloons;
        scene.avoid = c.avoid;
        scene.objects = c.objects;
        EXPECT_EQ(scoreBalloonFrame(c.frame, scene, c.best), c.score) << c.what;
    }
}

TEST(BalloonPlacement, EarliestFrameWinsATieAndEdgesAreAvoided) {
    PlacementScene scene;
    scene.visible = {0, 0, 400, 300};
    // Around the centre every direction scores the same: direction 0 wins.
    const Point16 centre{200, 150};
    BalloonPlacement chosen = chooseBalloonPlacement(20, 10, true, {&centre, 1}, scene);
    EXPECT_EQ(chosen.direction, 0);
    EXPECT_EQ(chosen.score, kLowest + 8);
    // Near the top-right corner only down and to the left stays inside.
    const Point16 corner{380, 20};
    chosen = chooseBalloonPlacement(20, 10, true, {&corner, 1}, scene);
    EXPECT_EQ(chosen.direction, 3);
    // A later anchor wins only with a lower score: the centre is the worse
    // place, so the corner's frame wins though it comes second.
    const Point16 anchors[] = {centre, corner};
    chosen = chooseBalloonPlacement(20, 10, true, anchors, scene);
    EXPECT_EQ(chosen.anchor, corner);
    EXPECT_EQ(chosen.direction, 3);
}

TEST(BalloonTextSize, StepsUpAndDown) {
    std::vector<int> up;
    // Each result is fed back in until the size comes back unchanged, so both functions must
    // return their argument at their limit or the walk would not end. The expected sizes grow by a
    // factor of 1.2, rounded: 14 × 1.2 = 16.8 gives 17.
    for (int size = 12, next = 0; (next = largerBalloonTextSize(size)) != size; size = next) {
        up.push_back(next);
    }
    EXPECT_EQ(up, (std::vector<int>{14, 17, 20, 24, 29, 35, 42, 50, 60, 72}));
    std::vector<int> down;
    for (int size = 12, next = 0; (next = smallerBalloonTextSize(size)) != size; size = next) {
        down.push_back(next);
    }
    // Dividing 10 by 1.2 would give about 8.3, but the walk stops at 9, the smallest size.
    EXPECT_EQ(down, (std::vector<int>{10, 9}));
}

// What the fake popup menu was given. The fake captures nothing, so it writes to globals, and
// SetUp has to clear them because texts is only appended to. checked holds the index of the last
// ticked item, or -1 if none was.
struct MenuCall {
    std::vector<std::u16string> texts;
    int checked = -1;
    bool largerEnabled = false;
    bool smallerEnabled = false;
};
MenuCall gMenu;
int gMenuChoice = -1;
GObj* gPropertiesOf = nullptr;

class InformationToolTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        sketch->window = {0, 0, 800, 600};
        chooseTool(tool::Information);
        gMenu = {};
        gMenuChoice = -1;
        gPropertiesOf = nullptr;
        interactServices().trackPopupMenu = [](const PopupMenuItem* items, int count, Point16) {
            for (int i = 0; i < count; ++i) {
                gMenu.texts.emplace_back(items[i].text);
                if (items[i].checked) gMenu.checked = i;
            }
            gMenu.largerEnabled = items[balloon_menu::LargerText].enabled;
            gMenu.smallerEnabled = items[balloon_menu::SmallerText].enabled;
            return gMenuChoice;
        };
        interactServices().openProperties = [](GObj* obj, int) {
            gPropertiesOf = obj;
            return true;
        };
    }
    // Balloons are removed at once because no heartbeat follows that could finish a fade. The
    // heartbeat task is part of the sketch, so it is unlinked before the base class tears down.
    void TearDown() override {
        closeAllBalloons(sketch, true);
        unlinkTask(&sketch->heartbeat);
        chooseTool(tool::TranslateArrow);
        InteractTest::TearDown();
    }
    static InfoBalloon* front() { return firstBalloon(currentSketch()); }
    static int balloonCount() {
        int n = 0;
        for (InfoBalloon* b = front(); b != nullptr; b = b->next) ++n;
        return n;
    }
    // Moves the clock and runs one heartbeat.
    void tick(int ms) {
        clock->advance(ms);
        sketchHeartbeat(nullptr, 0);
    }
    // A point inside the balloon over a link of the type, found by scanning.
    static bool linkPoint(InfoBalloon* balloon, std::int32_t type, Point16* out) {
        // Scans row by row from the top left, with the right and bottom edges excluded. The hit
        // must be on this very balloon, so a spot where another one is hit does not count. On
        // failure, out is left untouched.
        for (int y = balloon->frame.top; y < balloon->frame.bottom; ++y) {
            for (int x = balloon->frame.left; x < balloon->frame.right; ++x) {
                LiveRegion* link = nullptr;
                if (balloonAtPoint(at(x, y), &link) == balloon && link != nullptr &&
                    link->type == type) {
                    *out = at(x, y);
                    return true;
                }
            }
        }
        return false;
    }
    FakeMetricsPort port;
};

TEST_F(InformationToolTest, ClickOnAPointOpensItsBalloonAndEmptySpaceFadesItOver3Seconds) {
    GObj* p = freePointInSketch(300, 300);
    move(300, 300);
    EXPECT_EQ(interactState().pointerShape, 19);
    click(300, 300);
    InfoBalloon* balloon = front();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->target, p);
    EXPECT_EQ(balloon->anchor, at(300, 300));
    EXPECT_TRUE(balloon->anchored);
    EXPECT_EQ(balloon->textStyle.size, 12);
    EXPECT_EQ(balloon->describeMode, describe_mode::Parents);
    EXPECT_NE(actionsState().activeModes & active_mode::Balloons, 0u);
    EXPECT_EQ(mode(), kTrackIdle);

    click(700, 50);
    ASSERT_EQ(balloon->fadeCount, 10);
    // Ten steps of 300 ms make the 3 seconds. Each round checks both sides of a step: in the
    // first, the opacity is still 1.0 after 299 ms and 0.9 one millisecond later.
    for (int step = 9; step >= 1; --step) {
        tick(299);
        EXPECT_FLOAT_EQ(balloon->opacity, (step + 1) / 10.0f) << "not yet";
        tick(1);
        EXPECT_FLOAT_EQ(balloon->opacity, step / 10.0f);
    }
    // The tenth step takes the balloon off the list, so the old pointer is not read again and the
    // list head is checked instead.
    tick(300);
    EXPECT_EQ(front(), nullptr);
    EXPECT_EQ(actionsState().activeModes & active_mode::Balloons, 0u);
}

TEST_F(InformationToolTest, ClosingFadesIn50msStepsOrAtOnce) {
    freePointInSketch(300, 300);
    click(300, 300);
    // With false the mode bit goes at once, but the balloon stays in the list, marked Closing,
    // until its fade ends. An open list therefore does not mean that the mode is on.
    closeAllBalloons(sketch, false);
    EXPECT_EQ(actionsState().activeModes & active_mode::Balloons, 0u);
    ASSERT_NE(front(), nullptr);
    EXPECT_EQ(front()->describeMode, describe_mode::Closing);
    // Closing steps last 50 ms instead of 300, so nine of them leave an opacity of 0.1 at 450 ms
    // and the tenth removes the balloon at 500.
    for (int step = 0; step < 9; ++step) tick(50);
    ASSERT_NE(front(), nullptr);
    EXPECT_FLOAT_EQ(front()->opacity, 0.1f);
    tick(50);
    EXPECT_EQ(front(), nullptr);

    click(300, 300);
    ASSERT_NE(front(), nullptr);
    closeAllBalloons(sketch, true);
    EXPECT_EQ(front(), nullptr);
}

TEST_F(InformationToolTest, LinksHighlightAndOpenTheLinkedObjectsBalloonElsewhere) {
    GObj* a = freePointInSketch(300, 300);
    GObj* b = freePointInSketch(420, 330);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    click(360, 315);
    InfoBalloon* first = front();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->target, segment);
    Point16 onLink{};
    ASSERT_TRUE(linkPoint(first, kRegionOtherObject, &onLink));

    // Hovering alone sets hoverLink, lights the linked object in the sketch and recolours the
    // link, before any button is pressed.
    move(onLink.x, onLink.y);
    EXPECT_EQ(interactState().pointerShape, 21);
    LiveRegion* link = first->hoverLink;
    ASSERT_NE(link, nullptr);
    auto* named = const_cast<GObj*>(link->object);
    EXPECT_NE(named->highlightBits & kHighlighted, 0);
    EXPECT_EQ(link->colour[0], 1);  // blue, each component plus one
    EXPECT_EQ(link->colour[2], 256);

    press(onLink.x, onLink.y);
    EXPECT_EQ(first->hoverState, link_hover::Pressed);
    // With one added to each component, 255, 0, 255 is stored as 256, 1, 256. The pointer taken
    // before the press is still used, so the press must recolour the same region in place.
    EXPECT_EQ(link->colour[0], 256);  // magenta
    EXPECT_EQ(link->colour[1], 1);
    EXPECT_EQ(link->colour[2], 256);
    EXPECT_EQ(first->fadeCount, -1);
    release(onLink.x, onLink.y);

    ASSERT_EQ(balloonCount(), 2);
    InfoBalloon* opened = front();
    EXPECT_EQ(opened->target, named);
    // The new balloon must cover less than a tenth of the first one. Multiplying the overlap by
    // ten avoids a division and its rounding.
    EXPECT_LT(overlapArea(opened->frame, first->frame) * 10,
              std::int64_t{first->frame.right - first->frame.left} *
                  (first->frame.bottom - first->frame.top));

    // Moving off the links clears the highlight.
    move(780, 580);
    EXPECT_EQ(named->highlightBits & kHighlighted, 0);
}

TEST_F(InformationToolTest, DescribedLinkOpensPropertiesAndHiddenTagTogglesWithUndo) {
    GObj* p = freePointInSketch(300, 300);
    setGObjHidden(p, kHiddenByUser, false);
    // A hidden object is shown while its balloon is open and hidden again on closing, unless
    // keepShown was set. Clicking the tag sets it for p; q below is closed without that click.
    InfoBalloon* balloon = describeObjectInBalloon(p, describe_mode::Parents, {}, nullptr);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(p->hidden, kShown) << "shown while described";
    Point16 tag{};
    ASSERT_TRUE(linkPoint(balloon, kRegionHiddenTag, &tag));
    // Static because the wrapper below captures nothing but must reach both. Statics outlast one
    // run of the test, hence the assignments that follow.
    static int pushed = 0;
    static void (*previous)(UndoRecord*, int) = nullptr;
    pushed = 0;
    previous = modelServices().pushUndoRecord;
    ASSERT_NE(previous, nullptr);
    // Counts the record and hands it on, so that the undo step is still carried out by the
    // callback that was installed before.
    modelServices().pushUndoRecord = [](UndoRecord* record, int perform) {
        ++pushed;
        previous(record, perform);
    };
    click(tag.x, tag.y);
    modelServices().pushUndoRecord = previous;
    EXPECT_TRUE(balloon->keepShown);
    EXPECT_EQ(pushed, 1);
    closeAllBalloons(sketch, true);
    EXPECT_EQ(p->hidden, kShown) << "kept shown";

    GObj* q = freePointInSketch(500, 300);
    setGObjHidden(q, kHiddenByUser, false);
    describeObjectInBalloon(q, describe_mode::Parents, {}, nullptr);
    closeAllBalloons(sketch, true);
    EXPECT_EQ(q->hidden, kHiddenByUser) << "hidden again";

    balloon = describeObjectInBalloon(p, describe_mode::Parents, {}, nullptr);
    Point16 self{};
    ASSERT_TRUE(linkPoint(balloon, kRegionDescribedObject, &self));
    click(self.x, self.y);
    EXPECT_EQ(gPropertiesOf, p);
}

TEST_F(InformationToolTest, ThreeEmptyClicksShowHelpOnceAndAnEmptySketchItsOwnHelp) {
    click(100, 100);
    ASSERT_NE(front(), nullptr) << "an empty sketch's help";
    EXPECT_EQ(front()->describeMode, describe_mode::Help);
    closeAllBalloons(sketch, true);
    click(100, 100);
    EXPECT_EQ(front(), nullptr) << "only the first time";

    freePointInSketch(300, 300);
    // Earlier clicks on empty space may already have been counted, so the loop makes only the
    // silent ones still missing before the third: two from a count of 0, none from 2.
    const int before = interactState().balloons.emptyClicks;
    for (int i = before; i < 2; ++i) {
        click(100, 100);
        EXPECT_EQ(front(), nullptr);
    }
    click(100, 100);
    ASSERT_NE(front(), nullptr);
    EXPECT_EQ(front()->describeMode, describe_mode::Help);
    // Help balloons sit at a left quadrant centre and carry no menu.
    EXPECT_FALSE(balloonPopupMenu(front()->frame.left == 0 ? at(1, 1)
                                                           : at(front()->frame.left + 5,
                                                                front()->frame.top + 5),
                                  true));
}

TEST_F(InformationToolTest, RightButtonMenuOffersItsItemsAndGrowsTheText) {
    freePointInSketch(300, 300);
    click(300, 300);
    InfoBalloon* balloon = front();
    ASSERT_NE(balloon, nullptr);
    const Point16 inside = at(balloon->frame.left + 8, balloon->frame.top + 8);
    move(inside.x, inside.y, kRight);
    EXPECT_EQ(interactState().pointerShape, 22);
    gMenuChoice = balloon_menu::LargerText;
    click(inside.x, inside.y, kRight);
    const std::vector<std::u16string> texts{
        u"Properties…",    u"", u"Describe Parents", u"Describe Children", u"Describe Both", u"",
        u"Larger Text", u"Smaller Text", u"", u"Close this Balloon"};
    EXPECT_EQ(gMenu.texts, texts);
    EXPECT_EQ(gMenu.checked, balloon_menu::DescribeParents);
    EXPECT_TRUE(gMenu.largerEnabled);
    EXPECT_TRUE(gMenu.smallerEnabled);
    // The size for new balloons jumps from 12 to 14 at once, while the open balloon gets a target
    // and grows towards it one point at a time.
    EXPECT_EQ(interactState().balloons.textSize, 14);
    EXPECT_EQ(balloon->targetTextSize, 14);
    // The first point comes with the next heartbeat, the second 75 ms later: still 13 after 74 ms,
    // 14 after one more. Reaching the target resets it to 0.
    tick(1);
    EXPECT_EQ(balloon->textStyle.size, 13);
    tick(74);
    EXPECT_EQ(balloon->textStyle.size, 13);
    tick(1);
    EXPECT_EQ(balloon->textStyle.size, 14);
    EXPECT_EQ(balloon->targetTextSize, 0);

    runBalloonMenuItem(balloon, balloon_menu::DescribeBoth);
    ASSERT_NE(front(), nullptr);
    EXPECT_EQ(front()->describeMode, describe_mode::Both);
    EXPECT_EQ(balloonCount(), 1);
    EXPECT_EQ(front()->textStyle.size, 14) << "new balloons take the size";
    runBalloonMenuItem(front(), balloon_menu::Close);
    EXPECT_EQ(front()->describeMode, describe_mode::Closing);
    // The size lives in the shared interaction state and outlasts the balloon, so it is put back
    // for whatever runs next.
    interactState().balloons.textSize = kNewBalloonTextSize;
}

TEST_F(InformationToolTest, FollowingALinkClosesBalloonsThatHideMostOfTheObject) {
    GObj* a = freePointInSketch(300, 300);
    GObj* b = freePointInSketch(420, 330);
    constructInSketch(constraint::Segment, {a, b});
    click(360, 315);
    InfoBalloon* first = front();
    ASSERT_NE(first, nullptr);
    // A balloon of a's moved right over b.
    InfoBalloon* cover = describeObjectInBalloon(a, describe_mode::Parents, {}, nullptr);
    ASSERT_NE(cover, nullptr);
    // The box of b grown by 10 on each side, so that cover hides b completely wherever it was
    // first placed. The casts are needed because int16 arithmetic yields int, which braces refuse
    // to narrow.
    cover->frame = {static_cast<std::int16_t>(b->screenBox.left - 10),
                    static_cast<std::int16_t>(b->screenBox.top - 10),
                    static_cast<std::int16_t>(b->screenBox.right + 10),
                    static_cast<std::int16_t>(b->screenBox.bottom + 10)};
    // The link is followed from first, which stays open. cover describes a but lies over b, so it
    // starts to close; it is still in the list while fading and can be read here.
    InfoBalloon* opened = openLinkedBalloon(b, describe_mode::Parents, first);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->anchored);
    EXPECT_EQ(cover->describeMode, describe_mode::Closing);
    EXPECT_NE(first->describeMode, describe_mode::Closing);
}

}  // namespace
}  // namespace trellion::testing
