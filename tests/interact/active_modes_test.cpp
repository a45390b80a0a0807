// Ending the active modes: lowest bit first, the mask read again after each
// ending (stopping the motions ends their pause too; an owner may end another
// mode), stopping once nothing is left, and the kept bits left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actions_state.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_starts.h"
#include "commands/command_services.h"
#include "interact/active_modes.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/toolbox/current_tool.h"
#include "interact_fixture.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/model_services.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// What each recorded ending saw: its bit and the mask when it ran.
std::vector<std::string> gEndings;
bool gBalloonsEndStroke = false;

std::string seen(int bit) {
    return std::to_string(bit) + "@" + std::to_string(currentActiveModes());
}

class ActiveModesTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        sketch->window = {0, 0, 800, 600};
        gEndings.clear();
        gBalloonsEndStroke = false;
        modelServices().closeAllBalloons = [](Sketch*, bool) {
            gEndings.push_back(seen(active_mode::Balloons));
            if (gBalloonsEndStroke) actionsState().activeModes &= ~active_mode::MarkerStroke;
        };
        interactServices().finishFreehandStroke = [] { gEndings.push_back(seen(active_mode::MarkerStroke)); };
    }
    void TearDown() override {
        leaveModes();
        unlinkTask(&sketch->heartbeat);
        InteractTest::TearDown();
    }
    static void leaveModes() {
        commitInPlaceEdit();
        stopMotions(0);
        chooseTool(tool::TranslateArrow);
        actionsState().activeModes = 0;
    }
    // Brings up the modes of the mask the way their owners do, the balloons'
    // and the Marker's bits by hand.
    void enter(std::uint32_t modes) {
        if (modes & active_mode::MotionsRunning) {
            GObj* p = freePointInSketch(100, 100);
            deselectAll();
            selectGObj(p);
            ASSERT_TRUE(animateSelection());
            if (modes & active_mode::MotionsPaused) togglePauseMotions();
        }
        if (modes & active_mode::TextEdit) {
            chooseTool(tool::Text);
            doubleClick(300, 300);
            ASSERT_TRUE(isTextEditActive());
        }
        actionsState().activeModes |= modes & (active_mode::Balloons | active_mode::MarkerStroke);
        ASSERT_EQ(currentActiveModes(), modes);
    }
    FakeMetricsPort port;
};

constexpr std::uint32_t kAll = active_mode::MotionsRunning | active_mode::MotionsPaused | active_mode::TextEdit |
                               active_mode::Balloons | active_mode::MarkerStroke;

TEST_F(ActiveModesTest, ModesEndLowestFirstReadingTheMaskAgainAfterEach) {
    struct Case {
        const char* name;
        std::uint32_t modes;
        std::uint32_t keep;
        bool balloonsEndStroke;
        std::vector<std::string> endings;
        std::uint32_t left;
    } cases[] = {
        // Motions and edit end before the balloons, which end before the
        // stroke; the pause went with the motions and is not resumed.
        {"everything", kAll, 0, false, {"16@48", "32@32"}, 0},
        {"a menu command keeps the text edit", kAll, active_mode::TextEdit, false, {"16@56", "32@40"},
         active_mode::TextEdit},
        {"a pointer press keeps the motions", kAll, active_mode::KeepMotions, false, {"16@54", "32@38"},
         active_mode::KeepMotions},
        {"ending the pause resumes", active_mode::MotionsRunning | active_mode::MotionsPaused,
         active_mode::MotionsRunning, false, {}, active_mode::MotionsRunning},
        {"an ending that ends another mode", active_mode::Balloons | active_mode::MarkerStroke, 0, true,
         {"16@48"}, 0},
        {"nothing to end", 0, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.modes);
        gEndings.clear();
        gBalloonsEndStroke = c.balloonsEndStroke;
        endActiveModesExcept(c.keep);
        EXPECT_EQ(gEndings, c.endings);
        EXPECT_EQ(currentActiveModes(), c.left);
        EXPECT_EQ(isTextEditActive(), (c.left & active_mode::TextEdit) != 0);
        leaveModes();
    }
}

}  // namespace
}  // namespace trellion::testing
