// Which Translate controls show and take input, by vector type and by the
// fixed or marked state of the two distances and the angle.
#include <gtest/gtest.h>

#include "dialogs/transforms/transform_dialogs.h"

namespace trellion {
namespace {

// Takes the first table row for the control and asks for its look under the given type and state.
// A control without a row fails the test and gets a hidden, disabled look, so that the remaining
// cases still run.
ControlLook lookOf(int control, int type, int state) {
    for (const TranslateControlRow& row : translateControlTable())
        if (row.control == control) return translateControlLook(row, type, state);
    ADD_FAILURE() << control;
    return {false, false};
}

TEST(TranslateControlTableTest, ControlsShowByVectorTypeAndState) {
    // The second argument marks the angle and the first a distance. The third stays false
    // throughout.
    const int polarFixed = translateControlState(false, false, false);
    const int angleMarked = translateControlState(false, true, false);
    const int distanceMarked = translateControlState(true, false, false);
    struct Case {
        const char* what;
        int control;
        int type;
        int state;
        ControlLook look;
    };
    // Types 0, 1 and 2 are polar, rectangular and marked vector. For example, control 1019 shows
    // in type 0 with just the angle marked, but is hidden in type 2 even with nothing marked.
    const Case cases[] = {
        {"the angle edit of a fixed polar angle", 1032, 0, polarFixed, {true, true}},
        {"the angle edit once the angle is marked", 1032, 0, angleMarked, {false, false}},
        {"the marked angle's description", 1033, 0, angleMarked, {true, true}},
        {"Fixed Angle stays available while marked", 1048, 0, angleMarked, {true, true}},
        {"Marked Angle shows but rests while fixed", 1049, 0, polarFixed, {true, false}},
        {"the distance edit with the distance marked", 1019, 0, distanceMarked, {false, false}},
        {"the distance edit with only the angle marked", 1019, 0, angleMarked, {true, true}},
        {"rectangular hides the angle group", 1051, 1, polarFixed, {false, false}},
        {"rectangular shows Vertical:", 1050, 1, polarFixed, {true, true}},
        {"a marked vector hides the distance", 1019, 2, polarFixed, {false, false}},
        {"a marked vector shows its head", 1028, 2, polarFixed, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ControlLook look = lookOf(c.control, c.type, c.state);
        // Compared one by one, so a failure tells whether visibility or availability is wrong.
        EXPECT_EQ(look.shown, c.look.shown);
        EXPECT_EQ(look.enabled, c.look.enabled);
    }
}

}  // namespace
}  // namespace trellion
