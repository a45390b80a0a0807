// Edit > Action Buttons (handler 25): the new button on the selection, the
// Properties sheet that may cancel it, a Hide and Show pair as one step, and
// the presentations that cannot be made.
#include <vector>

#include "../undo_test_support.h"
#include "actions/buttons/button_data.h"
#include "commands/rows/command_handlers.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "interact/interact_services.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/display_units.h"
#include "model/sketch/preferences.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"
#include "support/token_rows.h"

namespace trellion::testing {
namespace {

// Runs the action button handler on chosen selections, then finds the buttons by walking the
// sketch's object chain and checks their types, parents and undo steps. Warnings go to a recording
// presenter, whose preset answer decides whether a questioned button is made. One test puts its
// own callback in place of the Properties sheet, and TearDown clears it because the services are
// shared between tests.
class ButtonCommandTest : public UndoTest {
  protected:
    void TearDown() override {
        interactServices().openProperties = nullptr;
        UndoTest::TearDown();
    }
    static void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) {
            selectGObj(obj);
        }
    }
    // A result of 0 does not mean that a button was made: cancelled and refused runs return 0 too,
    // so the tests count the buttons as well.
    static std::int32_t run(std::int32_t argument) {
        return commandHandler(handler_slot::ActionButton)(argument);
    }
    // Buttons come in chain order. The tests take back() as the newest one, which relies on new
    // objects joining the end of the chain.
    std::vector<GObj*> buttons() const {
        std::vector<GObj*> out;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (isButton(obj)) {
                out.push_back(obj);
            }
        }
        return out;
    }
    RecordingAlertPresenter alerts;
};

TEST_F(ButtonCommandTest, EveryTypeCanRun) {
    // The argument is a menu choice and not the button's type: 9 can give Sound or SoundOfTwo, and
    // 11 makes two buttons.
    for (std::int32_t argument : {0, 11, 2, 3, 4, 7, 8, 9, 54}) {
        EXPECT_TRUE(commandHandlerCanRun(handler_slot::ActionButton, argument)) << argument;
    }
}

TEST_F(ButtonCommandTest, SoundButtonsHearThePlottedFunctionsThatPassTheirChecks) {
    // The frequencies below hold only in radians, where sin(2*pi*440*x) makes 440 cycles per unit
    // of x. Read as degrees it would make about 7.7, since 2*pi*440 is about 2765 and a cycle
    // takes 360.
    sketchPrefs()->angleUnit = kRadians;
    refreshDisplayUnits();
    GObj* tone = functionInSketch("sin(2*pi*440*x)");
    GObj* low = functionInSketch("cos(2*pi*300*x)");
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
    ASSERT_NE(system, nullptr);
    GObj* plot = constructInSketch(constraint::FunctionPlot, {tone, system});
    const struct {
        std::vector<GObj*> selection;
        std::int32_t argument;
        std::int32_t type;
        // The parents expected on the button are functions, with a plot replaced by the function
        // it draws, in the order of selecting: {low, plot} gives {low, tone}.
        std::vector<GObj*> targets;
    } cases[] = {
        {{plot}, 8, button_type::Sound, {tone}},
        {{plot, low}, 9, button_type::SoundOfTwo, {tone, low}},
        {{low, plot}, 9, button_type::SoundOfTwo, {low, tone}},
        // A plot and its own function are one sound.
        {{tone, plot}, 9, button_type::Sound, {tone}},
    };
    for (const auto& c : cases) {
        deselectAll();
        for (GObj* obj : c.selection) {
            selectGObj(obj);
        }
        ASSERT_EQ(run(c.argument), 0);
        // Buttons from earlier cases stay in the sketch, so only the last one belongs to this
        // case.
        GObj* made = buttons().back();
        EXPECT_EQ(buttonData(made).buttonType, c.type);
        std::vector<GObj*> targets;
        for (GObj* target : listPointers<GObj>(made->parents)) {
            targets.push_back(target);
        }
        EXPECT_EQ(targets, c.targets);
    }
    EXPECT_TRUE(alerts.alerts.empty());
    EXPECT_TRUE(alerts.questions.empty());
}

TEST_F(ButtonCommandTest, AWarningAboutTheFunctionMayCancelTheSoundButton) {
    sketchPrefs()->angleUnit = kRadians;
    refreshDisplayUnits();
    // Each function trips one check: 0.5 is constant, 10 cycles per unit of x are too slow, an
    // amplitude of 0.01 is too quiet, and 3+sin(...) runs from 2 to 4, all above 1.0. The first
    // three ask, and the answer decides whether the button is made; the last only tells, and the
    // button is made anyway.
    const struct {
        const char* function;
        const char16_t* message;
        bool asked;
        int answer;
        bool made;
    } cases[] = {
        {"0.5", u"That function does not appear to oscillate, and so is not likely to be audible. Are you sure you want to create a Sound Button to hear it?", true, kAlertButtonCancel, false},
        {"sin(2*pi*10*x)", u"That function currently appears to oscillate very slowly (beneath the range of hearing). Are you sure you want to create a Sound Button to hear it?", true, kAlertButtonOk, true},
        {"0.01*sin(2*pi*440*x)", u"That function currently may be too quiet to hear. Are you sure you want to create a Sound Button to hear it?", true, kAlertButtonCancel, false},
        {"3+sin(2*pi*440*x)", u"That function’s amplitude (volume) is consistently greater than the maximum value of 1.0, and will be clipped (limited) to the maximum.", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // The presenter keeps adding to its lists, and each case expects exactly one entry.
        alerts.alerts.clear();
        alerts.questions.clear();
        // Set before the run, because the question is answered while the handler is still working.
        alerts.questionAnswer = c.answer;
        GObj* f = functionInSketch(c.function);
        deselectAll();
        selectGObj(f);
        const std::size_t before = buttons().size();
        ASSERT_EQ(run(8), 0);
        EXPECT_EQ(buttons().size(), before + (c.made ? 1 : 0));
        if (c.asked) {
            ASSERT_EQ(alerts.questions.size(), 1u);
            EXPECT_EQ(alerts.questions[0].title, u"Sound Problem");
            EXPECT_EQ(alerts.questions[0].message, c.message);
        } else {
            ASSERT_EQ(alerts.alerts.size(), 1u);
            EXPECT_EQ(alerts.alerts[0].title, u"Sound Problem");
            EXPECT_EQ(alerts.alerts[0].message, c.message);
        }
    }
}

TEST_F(ButtonCommandTest, ThePropertiesSheetOpensOnTheNewButtonAndItsCancelLeavesNothing) {
    GObj* p = freePointInSketch(10, 10);
    GObj* q = freePointInSketch(20, 20);
    // Static locals can be used in the lambda without a capture. The answer starts as false, the
    // sheet's Cancel.
    static GObj* sheetOn = nullptr;
    static bool answer = false;
    interactServices().openProperties = [](GObj* obj, int) {
        sheetOn = obj;
        return answer;
    };
    // p is selected last and so heads the selection chain, while the button's parents follow the
    // order of selecting, q and then p.
    select({q, p});
    const int before = undoCount();
    ASSERT_EQ(run(0), 0);
    // The sheet was given a real button, which must be gone again once the run returns.
    EXPECT_NE(sheetOn, nullptr);
    EXPECT_TRUE(buttons().empty());
    EXPECT_EQ(undoCount(), before);
    // The selection the sheet saw is back in its order.
    EXPECT_EQ(sketch->firstSelected, p);

    // Nothing is selected anew here: the second run works on the selection that the cancelled one
    // put back.
    answer = true;
    ASSERT_EQ(run(0), 0);
    ASSERT_EQ(buttons().size(), 1u);
    GObj* hide = buttons()[0];
    EXPECT_EQ(sheetOn, hide);
    EXPECT_EQ(listPointer<GObj>(hide->parents, 0), q);
    EXPECT_EQ(listPointer<GObj>(hide->parents, 1), p);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_TRUE(isSelectedGObj(*hide));
    // The latest selected object heads the chain, so null here means that q and p are no longer
    // selected.
    EXPECT_EQ(hide->nextSelected, nullptr);
}

TEST_F(ButtonCommandTest, AHideAndShowPairIsOneStep) {
    GObj* p = freePointInSketch(10, 10);
    select({p});
    const int before = undoCount();
    ASSERT_EQ(run(11), 0);
    const std::vector<GObj*> made = buttons();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(buttonData(made[0]).buttonType, button_type::Hide);
    EXPECT_EQ(buttonData(made[1]).buttonType, button_type::Show);
    EXPECT_EQ(undoCount(), before + 1);
    // One undo must remove both buttons. They are still read afterwards, so this relies on undo
    // unlinking objects without freeing them.
    ASSERT_EQ(replayUndoRecord(1), 0);
    for (GObj* button : made) {
        EXPECT_FALSE(isInSketchChain(*button));
    }
}

TEST_F(ButtonCommandTest, PresentationsOfLinksThatCannotBePresentedAreRefused) {
    GObj* p = freePointInSketch(10, 10);
    select({p});
    run(0);
    GObj* hide = buttons().back();
    // The first run left its new button as the selection, so this one acts on that button and not
    // on p.
    run(0);
    GObj* link = buttons().back();
    // Overwriting the type is enough to get a page link for the presentation check, with no second
    // page to link to.
    buttonData(link).buttonType = button_type::LinkToPage;
    // A link to an address needs no selected objects.
    select({});
    ASSERT_EQ(run(54), 0);
    GObj* address = buttons().back();
    ASSERT_EQ(buttonData(address).buttonType, button_type::LinkToAddress);
    // The order matters in the first case, where the page link stands before the end of the
    // sequence. In the second the address is already last and is refused all the same.
    const struct {
        std::vector<GObj*> selection;
        std::u16string message;
    } cases[] = {
        {{link, hide}, u"Link action buttons can only be presented at the end of a sequential presentation."},
        {{hide, address}, u"Links to URLs cannot be presented by a presentation button."},
    };
    for (const auto& c : cases) {
        deselectAll();
        for (GObj* obj : c.selection) {
            selectGObj(obj);
        }
        const std::size_t count = buttons().size();
        alerts.alerts.clear();
        ASSERT_EQ(run(7), 0);
        EXPECT_EQ(buttons().size(), count);
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].message, c.message);
    }
}

}  // namespace
}  // namespace trellion::testing
