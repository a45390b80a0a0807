// Pressing buttons under the injected clock: what each type does, the
// run count, presentations and the timer pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "actions/buttons/button_services.h"
#include "actions/buttons/button_use.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "compute/calculations/expression_object.h"
#include "compute/parameters/parameters.h"
#include "interact/interact_services.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/hidden_state.h"
#include "motion_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

class ButtonPressTest : public MotionTest {
  protected:
    // One heartbeat: the motions, then the button timers.
    void beat() {
        // Motions go first, so a button whose motion ends in this tick is already seen as finished
        // by the timers that run after it in the same beat.
        tick();
        // The list is null when no button waits on a timer, and then there is nothing to run.
        if (sketch->buttonTimers != nullptr) {
            modelServices().runButtonTimers(sketch);
        }
    }
    // The point is left wherever its construction puts it; the tests that use it only care whether
    // it moves.
    GObj* pointOnCircle() {
        GObj* circle = circleThrough({200, 200}, {260, 200});
        return constructInSketch(constraint::PointOnPath, {circle});
    }
    static bool running(const GObj* b) { return buttonActionRunning(b); }
    // Collects the alerts, so a refused press can be checked by its message.
    RecordingAlertPresenter alerts;
};

TEST_F(ButtonPressTest, HideAndShowChangeTheirTargetsWithOneUndoRecordEach) {
    GObj* p = freePointInSketch(10, 10);
    GObj* q = freePointInSketch(20, 20);
    GObj* hide = button(button_type::Hide, {p, q});
    // Clears the options that the button got when it was made, so the press hides at once, without
    // fading or toggling.
    buttonData(hide).buttonFlags = 0;
    ASSERT_EQ(pressButton(hide, nullptr), 0);
    EXPECT_EQ(p->hidden, kHiddenByUser);
    EXPECT_EQ(q->hidden, kHiddenByUser);
    const UndoRecord* record = currentUndoRecord(sketch);
    ASSERT_NE(record, nullptr);
    // One press makes one record for both points, however many targets it changes.
    EXPECT_EQ(undoRecordAction(record), static_cast<std::uint16_t>(undo_type::Hidden));
    // Nothing left to hide: no further record.
    pressButton(hide, nullptr);
    // Comparing the pointers is enough: a new record would have become the current one.
    EXPECT_EQ(currentUndoRecord(sketch), record);

    GObj* show = button(button_type::Show, {p, q});
    // Replaces all options with this one, so the press must select what it shows, as the check of
    // both points confirms.
    buttonData(show).buttonFlags = kButtonSelectShown;
    ASSERT_EQ(pressButton(show, nullptr), 0);
    EXPECT_EQ(p->hidden, kShown);
    EXPECT_TRUE(isSelectedGObj(*p) && isSelectedGObj(*q));
    EXPECT_EQ(undoRecordAction(currentUndoRecord(sketch)), static_cast<std::uint16_t>(undo_type::Shown));
}

// A fading Hide keeps its targets in sight while they blink out and hides
// them, with the undo step, when the blink ends; a fading Show shows them at
// once and lets them blink in.
TEST_F(ButtonPressTest, FadingButtonsBlinkOutBeforeHidingAndInAfterShowing) {
    // Holds the last call to the blink service: which objects, which style, and the step to run
    // when the blink ends. The test runs that step itself, which lets it look at the state during
    // the blink.
    struct Blink {
        std::vector<GObj*> objects;
        int style = -1;
        std::function<void()> then;
    };
    // Static, so the lambda below can reach it without a capture. It outlives a single run of the
    // test and is therefore reset before use.
    static Blink last;
    last = {};
    buttonServices().blinkObjects = [](GObj* const* objects, int count, int style, bool,
                                       std::function<void()> then) {
        last = {std::vector<GObj*>(objects, objects + count), style, std::move(then)};
    };
    GObj* p = freePointInSketch(10, 10);
    GObj* q = freePointInSketch(20, 20);
    GObj* hide = button(button_type::Hide, {p, q});
    buttonData(hide).buttonFlags = kButtonFade;
    const UndoRecord* before = currentUndoRecord(sketch);
    ASSERT_EQ(pressButton(hide, nullptr), 0);
    EXPECT_EQ(last.style, 0);
    EXPECT_EQ(last.objects, (std::vector<GObj*>{p, q}));
    // During the blink the point is still shown and no undo record has been made. Both come only
    // when the continuation runs.
    EXPECT_EQ(p->hidden, kShown);
    EXPECT_EQ(currentUndoRecord(sketch), before);
    ASSERT_TRUE(last.then);
    last.then();
    EXPECT_EQ(p->hidden, kHiddenByUser);
    EXPECT_EQ(q->hidden, kHiddenByUser);
    ASSERT_NE(currentUndoRecord(sketch), before);
    EXPECT_EQ(undoRecordAction(currentUndoRecord(sketch)), static_cast<std::uint16_t>(undo_type::Hidden));
    // A blink ended twice (a second press ends the first) hides nothing again.
    const UndoRecord* hidden = currentUndoRecord(sketch);
    // By now both points are hidden, so the second run finds nothing to change and must not add
    // another undo step.
    last.then();
    EXPECT_EQ(currentUndoRecord(sketch), hidden);

    GObj* show = button(button_type::Show, {p, q});
    buttonData(show).buttonFlags = kButtonFade;
    ASSERT_EQ(pressButton(show, nullptr), 0);
    // Fading in uses another style than fading out, 3 against 0. The points are shown and the
    // record is made without the continuation having been called.
    EXPECT_EQ(last.style, 3);
    EXPECT_EQ(p->hidden, kShown);
    EXPECT_EQ(undoRecordAction(currentUndoRecord(sketch)), static_cast<std::uint16_t>(undo_type::Shown));
    // The services are shared beyond this test, so the hook is taken out again and later presses
    // do not blink into this test's record.
    buttonServices().blinkObjects = nullptr;
}

TEST_F(ButtonPressTest, ATogglingButtonSwapsTheWordOfItsTypedLabelInEachCaseForm) {
    // Only the word itself changes, in its own case: "Hide", "hide" and "HIDE" become "Show",
    // "show" and "SHOW". An ampersand before it stays in place. A label without the word, such as
    // "Conceal", is left alone although the button's type still changes.
    const struct {
        std::u16string typed;
        std::u16string afterHiding;
    } cases[] = {
        {u"Hide the point", u"Show the point"}, {u"&Hide it", u"&Show it"},
        {u"hide", u"show"},                     {u"HIDE ALL", u"SHOW ALL"},
        {u"&hide x", u"&show x"},               {u"Conceal", u"Conceal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        GObj* p = freePointInSketch(10, 10);
        GObj* toggle = button(button_type::Hide, {p});
        buttonData(toggle).buttonFlags = kButtonToggle;
        // The label is typed while the button is still a Hide button, so the swap has the user's
        // own words to work on.
        setUserLabel(toggle, c.typed, false);
        // Hidden by another means: the button becomes a Show button.
        setGObjHidden(p, kHiddenByUser, false);
        EXPECT_EQ(buttonData(toggle).buttonType, button_type::Show);
        EXPECT_EQ(getObjectLabel(toggle, 1), c.afterHiding);
        // Showing the point again has to bring back the type and the exact typed label, so the
        // swap can be undone without loss.
        setGObjHidden(p, kShown, false);
        EXPECT_EQ(buttonData(toggle).buttonType, button_type::Hide);
        EXPECT_EQ(getObjectLabel(toggle, 1), c.typed);
    }
}

TEST_F(ButtonPressTest, AnimateStartsWithAnUndoRecordAndStopsOnlyItsOwnMotions) {
    GObj* p = pointOnCircle();
    GObj* animate = button(button_type::Animate, {p});
    ASSERT_EQ(pressButton(animate, nullptr), 0);
    EXPECT_TRUE(running(animate));
    EXPECT_EQ(undoRecordAction(currentUndoRecord(sketch)), static_cast<std::uint16_t>(kAnimateUndoAction));
    // One beat is enough to tell a running motion from one that was merely registered.
    const DPoint before = at(p);
    beat();
    EXPECT_NE(at(p), before);
    // The second press on a running button stops it and reports success too. No motion may remain
    // in the sketch afterwards.
    ASSERT_EQ(pressButton(animate, nullptr), 0);
    EXPECT_FALSE(running(animate));
    EXPECT_FALSE(sketchHasMotions(sketch));
}

TEST_F(ButtonPressTest, MovedPointsArriveOnTheSameTickTheNearerAtHalfTheSpeed) {
    // The near point has 30 to go and the far one 60. To arrive together the near one has to move
    // at half the speed, which the check after the first beat measures.
    GObj* near = freePointInSketch(100, 100);
    GObj* nearGoal = freePointInSketch(130, 100);
    GObj* far = freePointInSketch(100, 200);
    GObj* farGoal = freePointInSketch(160, 200);
    GObj* move = button(button_type::Move, {near, nearGoal, far, farGoal});
    buttonData(move).buttonParam = kMoveToPressPlace;
    ASSERT_EQ(pressButton(move, nullptr), 0);
    // Undone as "Move", the button's own word.
    EXPECT_EQ(undoRecordAction(currentUndoRecord(sketch)), static_cast<std::uint16_t>(kMoveUndoAction));
    beat();
    EXPECT_NEAR((at(near).x - 100) * 2, at(far).x - 100, 1e-6);
    int nearArrival = 0;
    int farArrival = 0;
    // Counting starts at 2 because one beat has already been run. The limit of 200 keeps a motion
    // that never arrives from hanging the test.
    for (int t = 2; t < 200 && running(move); ++t) {
        beat();
        // Zero means not yet arrived, so only the first tick at the goal is kept.
        if (nearArrival == 0 && std::fabs(at(near).x - 130) < 1e-6) {
            nearArrival = t;
        }
        if (farArrival == 0 && std::fabs(at(far).x - 160) < 1e-6) {
            farArrival = t;
        }
    }
    EXPECT_FALSE(running(move));
    // Without this check the next one could pass with both arrivals still at zero, that is, with
    // neither point having arrived.
    EXPECT_GT(nearArrival, 2);
    EXPECT_EQ(nearArrival, farArrival);
}

TEST_F(ButtonPressTest, MoveRefusalsShowTheirMessagesVerbatim) {
    GObj* p = freePointInSketch(50, 50);
    GObj* there = freePointInSketch(50, 50);
    GObj* gone = freePointInSketch(80, 80);
    GObj* a = newParameterFromValue(2);
    GObj* b = newParameterFromValue(2);
    const struct {
        // The first pair of points lies at the same place and the two parameters are both 2, so
        // each has nothing to do, but with a message of its own. In the last case it is the moving
        // point, not the goal, that does not exist.
        std::vector<GObj*> parents;
        VqdErrTag code;
        std::u16string message;
    } cases[] = {
        {{p, there}, 110, u"Nothing will move now, because this button’s points are already at their destinations."},
        {{a, b}, 111, u"Nothing will move now, because this button’s parameters already have their destination values."},
        {{gone, p}, 108, u"This button’s moving point does not currently exist. Restore it by dragging objects or undoing steps before moving."},
    };
    // The cases hold pointers, so clearing the mark after the table is built still affects the
    // last one.
    gone->defined = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const UndoRecord* record = currentUndoRecord(sketch);
        // The button is made empty and its parents are appended afterwards, so its creation does
        // not see them and only the press judges them.
        GObj* move = button(button_type::Move, {});
        for (GObj* parent : c.parents) {
            listAppendPointer(&move->parents, parent);
        }
        // Drops the alert of the case before, so the count of one below belongs to this press.
        alerts.alerts.clear();
        EXPECT_EQ(pressButtonOnce(move), c.code);
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].message, c.message);
        // A refused move must leave no undo step behind.
        EXPECT_EQ(currentUndoRecord(sketch), record);
    }
}

TEST_F(ButtonPressTest, AnUndefinedDestinationCountsAsDistanceOneHundred) {
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(0, 100);
    GObj* goal = freePointInSketch(0, 150);
    GObj* nowhere = freePointInSketch(500, 500);
    // Its coordinates stay at (500, 500), about 707 from p. If they were used, q would move at
    // about 0.07 of the speed, so the expected 0.5, which is 50 / 100, shows that they are
    // ignored.
    nowhere->defined = 0;
    // q is 50 away, p's destination counts 100: p sets the pace, so q
    // moves at half of the slow speed per tick.
    GObj* move = button(button_type::Move, {p, nowhere, q, goal});
    buttonData(move).buttonFlags = 0;
    ASSERT_EQ(pressButton(move, nullptr), 0);
    beat();
    EXPECT_NEAR(at(q).y - 100, 0.5 * motionBaseSpeed(), 1e-6);
}

TEST_F(ButtonPressTest, ScrollGoesInEightIntegerSteps) {
    sketch->window = Rect16{0, 0, 400, 300};
    GObj* p = freePointInSketch(80, 41);
    GObj* scroll = button(button_type::Scroll, {p});
    buttonData(scroll).buttonFlags = 0;
    static std::vector<Point16> origins;
    origins.clear();
    interactServices().scrollMainView = [](Sketch*, Point16 origin) { origins.push_back(origin); };
    ASSERT_EQ(pressButton(scroll, nullptr), 0);
    // The goal is the point's own place, (80, 41). 80 divides into eight steps of 10, but 41 does
    // not: the view moves 5 at a time and the last step makes up the rest, from 35 to 41, so it
    // ends exactly on the goal.
    const std::vector<Point16> expected{{10, 5},  {20, 10}, {30, 15}, {40, 20},
                                        {50, 25}, {60, 30}, {70, 35}, {80, 41}};
    EXPECT_EQ(origins, expected);
    // The sketch's own window has to follow as well, not just the calls to the view.
    EXPECT_EQ(sketch->window.left, 80);
    // Centred: the goal moves up and left by half the window.
    buttonData(scroll).buttonFlags = 1;
    origins.clear();
    pressButton(scroll, nullptr);
    // Half of the 400 by 300 window is 200 and 150, so the goal is (-120, -109). An origin below
    // zero is accepted as it is.
    EXPECT_EQ(origins.back(), (Point16{80 - 200, 41 - 150}));
}

// What an address may open is the URL service's to decide (the shell's
// tests show what it opens and refuses): every address reaches it, and
// without an address or a service the press is refused.
TEST_F(ButtonPressTest, AddressesGoToTheUrlServiceWhichAnswersThePress) {
    static std::vector<std::u16string> opened;
    opened.clear();
    // Stands in for the real service: it notes each address and refuses one kind, which shows that
    // the press hands back the service's answer unchanged.
    buttonServices().openAddress = [](std::u16string_view address) {
        opened.emplace_back(address);
        return address.starts_with(u"javascript:") ? VqdErrTag{403} : VqdErrTag{0};
    };
    const struct {
        std::u16string address;
        VqdErrTag code;
    } cases[] = {
        {u"https://example.org/a", 0}, {u"lesson.vqd", 0}, {u"mailto:a@b.org", 0},
        {u"javascript:alert(1)", 403}, {u"", 403},
    };
    for (const auto& c : cases) {
        GObj* link = button(button_type::LinkToAddress, {});
        // For the empty case linkAddress stays as creation left it. The press answers 403 by
        // itself, and the address is absent from the list checked below: five presses, four calls.
        if (!c.address.empty()) {
            ASSERT_TRUE(copyButtonAddress(c.address, &buttonData(link).linkAddress));
        }
        EXPECT_EQ(pressButton(link, nullptr), c.code);
    }
    EXPECT_EQ(opened, (std::vector<std::u16string>{u"https://example.org/a", u"lesson.vqd", u"mailto:a@b.org",
                                                   u"javascript:alert(1)"}));
    buttonServices().openAddress = nullptr;
    GObj* unserved = button(button_type::LinkToAddress, {});
    ASSERT_TRUE(copyButtonAddress(u"https://example.org", &buttonData(unserved).linkAddress));
    EXPECT_EQ(pressButton(unserved, nullptr), 403);
    // A presentation never opens one.
    GObj* link = button(button_type::LinkToAddress, {});
    ASSERT_TRUE(copyButtonAddress(u"https://example.org", &buttonData(link).linkAddress));
    GObj* present = button(button_type::Presentation, {link});
    // No service is set at this point, yet the code is 150 and not 403, so being presented is
    // refused before the address is looked at.
    EXPECT_EQ(pressButton(link, present), 150);
}

TEST_F(ButtonPressTest, ASequenceShowsItsNextMemberOneSecondAfterTheAnimationEnds) {
    GObj* p = pointOnCircle();
    GObj* q = freePointInSketch(10, 10);
    setGObjHidden(q, kHiddenByUser, false);
    GObj* animate = button(button_type::Animate, {p});
    GObj* show = button(button_type::Show, {q});
    GObj* sequence = button(button_type::Presentation, {animate, show});
    buttonData(sequence).buttonFlags = kPresentSequentially;
    // The pause is given in tenths of a second: 10 makes the 1000 ms checked below.
    buttonData(sequence).buttonParam = 10;
    ASSERT_EQ(pressButton(sequence, nullptr), 0);
    EXPECT_TRUE(running(animate));
    EXPECT_TRUE(running(sequence));
    for (int i = 0; i < 10; ++i) {
        beat();
    }
    // While the animation runs the sequence waits for it, so these beats must not show the point.
    EXPECT_EQ(q->hidden, kHiddenByUser);
    // The user stops the animation: the pause starts now.
    pressButton(animate, nullptr);
    const TimeValue stopped = gMotionClock;
    // The limit of 3000 ms ends the loop if the pause never runs out; the check after it then
    // fails instead of the test hanging.
    while (q->hidden != kShown && gMotionClock - stopped < 3000) {
        beat();
    }
    EXPECT_EQ(q->hidden, kShown);
    EXPECT_GE(gMotionClock - stopped, 1000);
    // The pause can only be noticed on a beat, so it may run over by less than one beat, 33 ms.
    EXPECT_LT(gMotionClock - stopped, 1000 + 33);
    EXPECT_FALSE(running(sequence));
    // The finished sequence must take its timer with it, so that the list is empty again.
    EXPECT_EQ(sketch->buttonTimers, nullptr);
}

TEST_F(ButtonPressTest, ASimultaneousPresentationStoppingAtTheFirstActionStopsEveryMember) {
    GObj* p = pointOnCircle();
    GObj* mover = freePointInSketch(0, 0);
    GObj* goal = freePointInSketch(10, 0);
    GObj* animate = button(button_type::Animate, {p});
    GObj* move = button(button_type::Move, {mover, goal});
    buttonData(move).buttonParam = kMoveToPressPlace;
    GObj* together = button(button_type::Presentation, {animate, move});
    // Only the stop-after bits are set. The sequential flag is absent, so both members start with
    // the press.
    buttonData(together).buttonFlags = kStopAfterFirst << kPresentStopAfterShift;
    ASSERT_EQ(pressButton(together, nullptr), 0);
    EXPECT_TRUE(running(animate) && running(move) && running(together));
    for (int i = 0; i < 100 && running(move); ++i) {
        beat();
    }
    EXPECT_FALSE(running(move));
    // Nothing has stopped the animation directly: the end of the short move ends the presentation,
    // and that stops its other member.
    EXPECT_FALSE(running(animate));
    EXPECT_FALSE(running(together));
    EXPECT_FALSE(sketchHasMotions(sketch));
    // Running the presentation must leave its stored options as they were, or the next press would
    // behave differently.
    EXPECT_EQ(buttonData(together).buttonFlags, kStopAfterFirst << kPresentStopAfterShift);
}

TEST_F(ButtonPressTest, AnElapsedTimePresentationStopsOnTheTimerPass) {
    GObj* p = pointOnCircle();
    GObj* animate = button(button_type::Animate, {p});
    GObj* timed = button(button_type::Presentation, {animate});
    buttonData(timed).buttonFlags = kStopAfterTime << kPresentStopAfterShift;
    // Tenths of a second again: 5 is 500 ms.
    buttonData(timed).buttonParam = 5;
    ASSERT_EQ(pressButton(timed, nullptr), 0);
    const TimeValue started = gMotionClock;
    // beat runs the timers after the motions, and it is that second half which ends this
    // presentation. The limit of 2000 ms guards against a timer that never fires.
    while (running(animate) && gMotionClock - started < 2000) {
        beat();
    }
    EXPECT_FALSE(running(animate));
    EXPECT_GE(gMotionClock - started, 500);
    EXPECT_LT(gMotionClock - started, 500 + 33);
}

TEST_F(ButtonPressTest, PresentedLinksMustEndASequence) {
    GObj* link = button(button_type::LinkToPage, {});
    // Set again because a new page link with no other page to go to turns itself into an address
    // link, which would be refused for another reason.
    buttonData(link).buttonType = button_type::LinkToPage;
    GObj* show = button(button_type::Show, {});
    GObj* first = button(button_type::Presentation, {link, show});
    buttonData(first).buttonFlags = kPresentSequentially;
    // The link comes first and the Show button after it, so going to the page would leave the
    // sequence unfinished.
    EXPECT_EQ(pressButton(link, first), 149);
    // A presentation ending in a link starts sequential; made simultaneous,
    // it cannot present the link either.
    GObj* together = button(button_type::Presentation, {show, link});
    EXPECT_EQ(buttonData(together).buttonFlags, kPresentSequentially);
    buttonData(together).buttonFlags = 0;
    EXPECT_EQ(pressButton(link, together), 149);
}

TEST_F(ButtonPressTest, ShortcutsMatchExactlyFirstAndTheOtherCaseOnlyWithoutAnExactMatch) {
    GObj* p = freePointInSketch(1, 1);
    GObj* q = freePointInSketch(2, 2);
    GObj* upper = button(button_type::Hide, {p});
    setUserLabel(upper, u"Hide &A", false);
    // The shortcut key is taken from the letter after the ampersand when the label is built, so
    // this has to follow setUserLabel and come before any key is tried.
    buildLabelMfs(upper);
    ASSERT_EQ(buttonData(upper).shortcutKey, u'A');
    // Only "A" exists so far, so "a" finds it as the other case.
    EXPECT_TRUE(pressButtonByShortcut(u'a'));
    EXPECT_EQ(p->hidden, kHiddenByUser);
    GObj* lower = button(button_type::Hide, {q});
    setUserLabel(lower, u"Hide &a", false);
    buildLabelMfs(lower);
    // Shows p again so that the next press reveals which button was chosen: the exact match hides
    // q and leaves p in sight.
    setGObjHidden(p, kShown, false);
    EXPECT_TRUE(pressButtonByShortcut(u'a'));
    EXPECT_EQ(q->hidden, kHiddenByUser);
    EXPECT_EQ(p->hidden, kShown);
    // A key that no button has is reported as not used.
    EXPECT_FALSE(pressButtonByShortcut(u'z'));
    // Keys of the sketch and generated labels give none.
    setUserLabel(lower, u"Hide &+", false);
    buildLabelMfs(lower);
    EXPECT_EQ(buttonData(lower).shortcutKey, 0);
}

TEST_F(ButtonPressTest, APageLinkArrivingPressesTheButtonWithItsLinkId) {
    GObj* p = freePointInSketch(1, 1);
    GObj* q = freePointInSketch(2, 2);
    GObj* other = button(button_type::Hide, {p});
    GObj* named = button(button_type::Hide, {q});
    buttonData(other).linkId = 4;
    buttonData(named).linkId = 5;
    // The button with id 4 was made first, so choosing by order rather than by id would hide p.
    pressLinkedButton(sketch, 5);
    EXPECT_EQ(q->hidden, kHiddenByUser);
    EXPECT_EQ(p->hidden, kShown);
}

}  // namespace
}  // namespace trellion::testing
