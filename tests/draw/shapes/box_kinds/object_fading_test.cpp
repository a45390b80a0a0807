// Colours of faded objects move toward the port's background by the fade
// level: each byte (level x background + (20 - level) x byte) / 20.
#include <gtest/gtest.h>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/box_kinds/object_fading.h"
#include "../../draw_test_support.h"

namespace trellion {
namespace {

using ObjectFadingTest = testing::DrawTest;

TEST_F(ObjectFadingTest, ColoursMoveTowardTheBackgroundByTheFadeLevel) {
    struct Case {
        std::uint8_t drawFlags;
        ColorRef background;
        ColorRef color;
        ColorRef faded;
    };
    const Case cases[] = {
        // Not faded: the level stays 0 and nothing changes.
        {0, makeColorRef(255, 255, 255), makeColorRef(0, 0, 0), makeColorRef(0, 0, 0)},
        {kDrawProvisional, makeColorRef(255, 255, 255), makeColorRef(0, 0, 0),
         makeColorRef(191, 191, 191)},
        {kDrawProvisional, makeColorRef(255, 255, 255), makeColorRef(200, 100, 0),
         makeColorRef(241, 216, 191)},
        {kDrawProvisional, makeColorRef(0, 0, 0), makeColorRef(200, 100, 40),
         makeColorRef(50, 25, 10)},
        // A text style without a colour draws in 0x10000, faded as bytes too.
        {kDrawProvisional, makeColorRef(255, 255, 255), 0x10000, makeColorRef(191, 191, 191)},
    };
    DrawPort port;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        port.backgroundColor = c.background;
        {
            FadeLevelScope fade(c.drawFlags);
            EXPECT_EQ(fadeColorTowardBackground(&port, c.color), c.faded);
        }
        EXPECT_EQ(drawingState().fadeLevel, 0);
    }
}

}  // namespace
}  // namespace trellion
