// The OpenGL back buffer on the test command's virtual display (Mesa's
// software renderer): tried once per run, a framebuffer kept while frames
// keep their size, frames cleared to nothing, and pixels read back top-down
// as B, G, R, A. These tests fail, never skip, when no context can be made.
#include <gtest/gtest.h>

#include <vector>

#include "draw/backbuffer/gl_back_buffer.h"
#include "../draw_test_support.h"
#include "../fixture_meshes.h"

namespace trellion {
namespace {

class GLBackBufferTest : public testing::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
        forceGLContextFailure(false);
        forgetGLAttempt();
        ASSERT_EQ(CreateGLBackBuffer(), 1)
            << "no OpenGL context: run the tests under scripts/test, which starts a display";
    }
    void TearDown() override {
        forceGLContextFailure(false);
        forgetGLAttempt();
        DrawTest::TearDown();
    }
    // The frame's pixels, read back.
    static std::vector<std::uint8_t> read() {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(glFrameBytes()), 0xAB);
        ReadGLBackBuffer(glFrameWidth(), glFrameHeight(), pixels.data());
        return pixels;
    }
};

TEST_F(GLBackBufferTest, AFailedContextIsNotTriedAgain) {
    forgetGLAttempt();
    forceGLContextFailure(true);
    EXPECT_EQ(CreateGLBackBuffer(), 0);
    forceGLContextFailure(false);
    EXPECT_EQ(CreateGLBackBuffer(), 0);
    EXPECT_EQ(InitGLContext(), 0);
    EXPECT_FALSE(glHasContext());
    EXPECT_EQ(BeginGLBackBufferFrame({0, 0, 10, 10}), 0);
}

TEST_F(GLBackBufferTest, FramebufferIsKeptWhileFramesKeepTheirSize) {
    struct Step {
        DeviceRect rect;
        int made;
    };
    const Step steps[] = {
        {{0, 0, 40, 30}, 1},
        {{15, 5, 55, 35}, 0},
        {{0, 0, 41, 30}, 1},
        {{0, 0, 41, 31}, 1},
    };
    for (const Step& s : steps) {
        const int before = glFramebuffersMade();
        ASSERT_EQ(BeginGLBackBufferFrame(s.rect), 1);
        EXPECT_EQ(glFramebuffersMade() - before, s.made);
        EXPECT_EQ(glFrameRect(), s.rect);
        EXPECT_EQ(glFrameRowBytes(), s.rect.width() * 4);
        EXPECT_EQ(glFrameBytes(), s.rect.width() * s.rect.height() * 4);
        glMakeNoContextCurrent();
    }
    EXPECT_EQ(BeginGLBackBufferFrame({5, 5, 5, 9}), 0);
    EXPECT_FALSE(glContextIsCurrent());
}

TEST_F(GLBackBufferTest, ReadsBackTopDownAsBlueGreenRedAlpha) {
    // One half-transparent cell over the frame's top half.
    const testing::FixtureMesh top = testing::fixtureMesh(
        1, 1, testing::bilinear({10, 20}, {0, 0}, {40, 0}, {40, 20}, {0, 20}), [](int, int) {
            return testing::CellColour{200, 100, 50, 128};
        });
    ASSERT_EQ(BeginGLBackBufferFrame({10, 20, 50, 60}), 1);
    drawPictureMeshGL(top.mesh());
    const std::vector<std::uint8_t> pixels = read();
    glMakeNoContextCurrent();
    const auto at = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>((y * 40 + x) * 4);
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    // Composed over the clear with one and one minus source alpha: the
    // colour as it was given.
    EXPECT_EQ(at(0, 0), (std::vector<int>{50, 100, 200, 128}));
    EXPECT_EQ(at(39, 19), (std::vector<int>{50, 100, 200, 128}));
    EXPECT_EQ(at(0, 20), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(at(39, 39), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(GLBackBufferTest, AllUndefinedMeshLeavesOnlyTheClear) {
    testing::FixtureMesh mesh = testing::fixtureMesh(
        2, 2, testing::bilinear({0, 0}, {0, 0}, {20, 0}, {20, 20}, {0, 20}), [](int, int) {
            return testing::CellColour{9, 9, 9, 255};
        });
    ASSERT_EQ(BeginGLBackBufferFrame({0, 0, 20, 20}), 1);
    drawPictureMeshGL(mesh.mesh());
    glMakeNoContextCurrent();
    for (PictureMeshCell& cell : mesh.cells) {
        cell.defined = 0;
    }
    ASSERT_EQ(BeginGLBackBufferFrame({0, 0, 20, 20}), 1);
    drawPictureMeshGL(mesh.mesh());
    const std::vector<std::uint8_t> pixels = read();
    glMakeNoContextCurrent();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
}

}  // namespace
}  // namespace trellion
