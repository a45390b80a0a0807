// Choosing the back buffer of transformed pictures, as the Preferences
// sheet's list will: OpenGL made on demand, a failure stepping the choice
// back one entry with alert 435, the software buffer listed only while it
// is available.
#include <gtest/gtest.h>

#include "draw/backbuffer/accelerated_graphics_choice.h"
#include "draw/backbuffer/back_buffer_renderers.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/backbuffer/software_back_buffer.h"
#include "../draw_test_support.h"
#include "model/sketch/preferences.h"

namespace trellion {
namespace {

class AcceleratedGraphicsChoiceTest : public testing::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    }
    void TearDown() override {
        releaseBackBuffers();
        forceGLContextFailure(false);
        softwareDeviceFaults() = {};
        forgetGLAttempt();
        forgetD3dAttempt();
        globalPreferences().pictureBackEnd = 1;
        DrawTest::TearDown();
    }
    // A fresh run whose main frame made the buffers that could be made.
    static void startRun(bool glWorks, bool softwareWorks) {
        releaseBackBuffers();
        forgetGLAttempt();
        forgetD3dAttempt();
        forceGLContextFailure(!glWorks);
        softwareDeviceFaults().noDeviceFactory = !softwareWorks;
        createD3dWindow();
        installBackBufferRenderers();
    }
};

TEST_F(AcceleratedGraphicsChoiceTest, ChoicesTakeWhatCanBeMade) {
    struct Case {
        const char* name;
        bool glWorks, softwareWorks;
        std::vector<int> entries;
        int chosen, taken, alert;
    };
    const Case cases[] = {
        {"none", true, true, {0, 1, 2}, 0, 0, 0},
        {"software buffer", true, true, {0, 1, 2}, 1, 1, 0},
        {"OpenGL", true, true, {0, 1, 2}, 2, 2, 0},
        {"OpenGL that fails steps back", false, true, {0, 1, 2}, 2, 1, 435},
        {"software buffer missing: OpenGL", true, false, {0, 2}, 1, 2, 0},
        {"neither", false, false, {0, 2}, 1, 0, 435},
        {"out of range", true, true, {0, 1, 2}, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRun(c.glWorks, c.softwareWorks);
        EXPECT_EQ(acceleratedGraphicsEntries(), c.entries);
        const AcceleratedGraphicsChoice choice = chooseAcceleratedGraphics(c.chosen);
        EXPECT_EQ(choice.value, c.taken);
        EXPECT_EQ(choice.alert, c.alert);
        EXPECT_EQ(globalPreferences().pictureBackEnd, c.taken);
        EXPECT_EQ(meshBackBuffer(c.taken) != nullptr, c.taken != 0);
    }
}

}  // namespace
}  // namespace trellion
