// The software back buffer's calls and answers: a device that grows by 32
// pixels and never shrinks, a lost device that fails frames until it can be
// reset, a vertex buffer that never shrinks, the viewport clamped to the
// device, the projection of the frame, and the read-back of the whole
// surface.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/backbuffer/software_back_buffer.h"

namespace trellion {
namespace {

class SoftwareBackBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        forgetD3dAttempt();
        softwareDeviceFaults() = {};
        ASSERT_EQ(createD3dWindow(), 1);
    }
    void TearDown() override {
        softwareDeviceFaults() = {};
        forgetD3dAttempt();
    }
    static int frame(int width, int height, int vertices = 40) {
        return BeginD3dBackBufferFrame(width, vertices, height, {0, 0, width, height});
    }
};

TEST_F(SoftwareBackBufferTest, DeviceGrowsByItsMarginAndNeverShrinks) {
    struct Step {
        int width, height;
        int deviceWidth, deviceHeight;
        bool newDevice;
    };
    const Step steps[] = {
        {100, 100, 132, 132, true}, {120, 90, 132, 132, false}, {140, 90, 172, 132, true},
        {10, 10, 172, 132, false},  {140, 200, 172, 232, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.width << " × " << s.height);
        const int made = d3dDevicesMade();
        ASSERT_EQ(frame(s.width, s.height), 1);
        EXPECT_EQ(d3dDeviceWidth(), s.deviceWidth);
        EXPECT_EQ(d3dDeviceHeight(), s.deviceHeight);
        EXPECT_EQ(d3dDevice()->backBufferWidth(), s.deviceWidth);
        EXPECT_EQ(d3dDevicesMade() - made, s.newDevice ? 1 : 0);
    }
}

TEST_F(SoftwareBackBufferTest, LostDeviceFailsFramesUntilItCanBeReset) {
    ASSERT_EQ(frame(100, 100), 1);
    ASSERT_EQ(frame(150, 60), 1);  // 182 × 132
    softwareDeviceFaults().cooperativeLevel = kDeviceLost;
    EXPECT_EQ(frame(100, 100), 0);
    EXPECT_EQ(d3dDevice(), nullptr);
    EXPECT_EQ(d3dDeviceWidth(), 0);
    EXPECT_EQ(d3dVertexBufferSize(), 0u);
    softwareDeviceFaults().cooperativeLevel = kDeviceOk;
    ASSERT_EQ(frame(100, 100), 1);  // made again, at the size this frame wants
    EXPECT_EQ(d3dDeviceWidth(), 132);
    // Ready to be reset: released and made again in the same frame, at the
    // size the frame wants.
    softwareDeviceFaults().cooperativeLevel = kDeviceNotReset;
    const int made = d3dDevicesMade();
    ASSERT_EQ(frame(120, 50), 1);
    EXPECT_EQ(d3dDevicesMade(), made + 1);
    EXPECT_EQ(d3dDeviceWidth(), 152);
    EXPECT_EQ(d3dDeviceHeight(), 132);
}

TEST_F(SoftwareBackBufferTest, VertexBufferHoldsSixteenBytesAVertexAndNeverShrinks) {
    ASSERT_EQ(frame(50, 50, 400), 1);
    EXPECT_EQ(d3dVertexBufferSize(), 6400u);
    EXPECT_EQ(d3dVertexBuffer()->size(), 6400u);
    ASSERT_EQ(frame(50, 50, 40), 1);
    EXPECT_EQ(d3dVertexBufferSize(), 6400u);
    ASSERT_EQ(frame(50, 50, 4000), 1);
    EXPECT_EQ(d3dVertexBufferSize(), 64000u);
    softwareDeviceFaults().failVertexBuffer = true;
    EXPECT_EQ(frame(50, 50, 4001), 0);
    EXPECT_EQ(d3dVertexBufferSize(), 64000u);
}

// The pages of [data, data + bytes) the process holds in memory.
std::size_t residentPagesOf(const unsigned char* data, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data) / page * page;
    const std::size_t length = reinterpret_cast<std::uintptr_t>(data) + bytes - start;
    std::vector<unsigned char> resident((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), length, resident.data()) != 0) {
        return resident.size();
    }
    std::size_t count = 0;
    for (const unsigned char flags : resident) {
        count += flags & 1u;
    }
    return count;
}

TEST_F(SoftwareBackBufferTest, AWholeMeshVertexBufferTakesOnlyThePagesItsStripsReach) {
    // 40 vertices a cell of a 50,000-cell mesh: 32 MB, written a strip at a
    // time from its start. Made clear, yet not cleared page by page: a frame
    // that makes it does not stall.
    ASSERT_EQ(frame(50, 50, 40 * 50000), 1);
    SoftwareVertexBuffer* buffer = d3dVertexBuffer();
    ASSERT_EQ(buffer->size(), 32000000u);
    void* data = nullptr;
    ASSERT_EQ(buffer->lock(0, &data), kDeviceOk);
    std::memset(data, 0x5A, 8192);
    ASSERT_EQ(buffer->unlock(), kDeviceOk);
    EXPECT_LT(residentPagesOf(buffer->data(), buffer->size()), 64u);
    EXPECT_EQ(buffer->data()[8192], 0u);
    EXPECT_EQ(buffer->data()[buffer->size() - 1], 0u);
    // The device's own surfaces start clear too.
    SoftwareSurface& target = d3dDevice()->renderTarget();
    EXPECT_EQ(target.pixels()[0], 0u);
    EXPECT_EQ(target.pixels()[target.width() * target.height() - 1], 0u);
}

TEST_F(SoftwareBackBufferTest, CreationFailuresFailTheFrame) {
    struct Case {
        const char* name;
        bool failDevice, failSurface;
    };
    for (const Case& c : {Case{"device", true, false}, Case{"read-back surface", false, true}}) {
        SCOPED_TRACE(c.name);
        softwareDeviceFaults().failDevice = c.failDevice;
        softwareDeviceFaults().failSurface = c.failSurface;
        EXPECT_EQ(frame(30, 30), 0);
        EXPECT_EQ(d3dDevice(), nullptr);
        EXPECT_EQ(d3dDeviceWidth(), 0);
        softwareDeviceFaults() = {};
        EXPECT_EQ(frame(30, 30), 1);
        releaseDirect3D();
    }
}

TEST_F(SoftwareBackBufferTest, FrameSetsViewportProjectionAndStates) {
    struct Case {
        DeviceRect rect;
        int portWidth, portHeight;
        DeviceRect viewport;
        float m11, m22, m41, m42;
    };
    const Case cases[] = {
        {{0, 0, 100, 50}, 100, 50, {0, 0, 100, 50}, 0.02f, -0.04f, -1.0f, 1.0f},
        {{20, 10, 60, 90}, 200, 100, {0, 0, 40, 80}, 0.05f, -0.025f, -2.0f, 1.25f},
        // A frame larger than the device (a port narrower than its frame):
        // the viewport is clamped to the device.
        {{0, 0, 300, 40}, 100, 40, {0, 0, 132, 40}, 2.0f / 300, -0.05f, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        forgetD3dAttempt();
        ASSERT_EQ(createD3dWindow(), 1);
        ASSERT_EQ(BeginD3dBackBufferFrame(c.portWidth, 40, c.portHeight, c.rect), 1);
        EXPECT_EQ(d3dFrameRect(), c.rect);
        EXPECT_EQ(d3dViewportRect(), c.viewport);
        const SoftwareDevice* device = d3dDevice();
        EXPECT_EQ(device->viewport(),
                  (DeviceViewport{0, 0, c.viewport.right, c.viewport.bottom, 0, 1}));
        const auto& m = device->projection().m;
        EXPECT_FLOAT_EQ(m[0][0], c.m11);
        EXPECT_FLOAT_EQ(m[1][1], c.m22);
        EXPECT_FLOAT_EQ(m[2][2], 1.0f);
        EXPECT_FLOAT_EQ(m[3][0], c.m41);
        EXPECT_FLOAT_EQ(m[3][1], c.m42);
        EXPECT_FLOAT_EQ(m[3][3], 1.0f);
        EXPECT_FLOAT_EQ(m[0][1] + m[1][0] + m[0][3] + m[2][0] + m[3][2], 0.0f);
        EXPECT_EQ(device->renderState(RenderState::Lighting), 0u);
        EXPECT_EQ(device->renderState(RenderState::CullMode), kCullNone);
        EXPECT_EQ(device->renderState(RenderState::DepthTest), 0u);
        EXPECT_EQ(device->renderState(RenderState::AlphaBlend), 1u);
        EXPECT_EQ(device->renderState(RenderState::SourceBlend), kBlendOne);
        EXPECT_EQ(device->renderState(RenderState::DestinationBlend), kBlendInverseSourceAlpha);
    }
}

TEST_F(SoftwareBackBufferTest, ReadBackGivesTheWholeSurfaceTopDownThenUnlocks) {
    // A frame of the view's rectangle (10, 20)–(50, 40): a triangle strip
    // over its top half, drawn in view coordinates.
    ASSERT_EQ(BeginD3dBackBufferFrame(60, 40, 60, {10, 20, 50, 40}), 1);
    SoftwareDevice* device = d3dDevice();
    ASSERT_EQ(device->clear(0), kDeviceOk);
    ASSERT_EQ(device->beginScene(), kDeviceOk);
    ASSERT_EQ(device->setStreamSource(d3dVertexBuffer(), 16), kDeviceOk);
    void* data = nullptr;
    ASSERT_EQ(d3dVertexBuffer()->lock(0, &data), kDeviceOk);
    const ColouredVertex strip[4] = {{10, 20, 0, 0xFF112233u},
                                     {10, 30, 0, 0xFF112233u},
                                     {50, 20, 0, 0xFF112233u},
                                     {50, 30, 0, 0xFF112233u}};
    std::memcpy(data, strip, sizeof strip);
    ASSERT_EQ(d3dVertexBuffer()->unlock(), kDeviceOk);
    // States the rasteriser cannot honour are refused, not ignored.
    device->setRenderState(RenderState::CullMode, 3);
    EXPECT_EQ(device->drawTriangleStrip(0, 2), kDeviceInvalidCall);
    device->setRenderState(RenderState::CullMode, kCullNone);
    ASSERT_EQ(device->drawTriangleStrip(0, 2), kDeviceOk);
    ASSERT_EQ(device->endScene(), kDeviceOk);

    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    ASSERT_EQ(ReadD3dBackBuffer(&pixels, &width, &height, &pitch), 1);
    EXPECT_EQ(width, 92);
    EXPECT_EQ(height, 92);
    EXPECT_EQ(pitch, 92 * 4);
    const auto at = [&](int x, int y) { return pixels[y * pitch / 4 + x]; };
    EXPECT_EQ(at(0, 0), 0xFF112233u);  // the frame's top left
    EXPECT_EQ(at(39, 9), 0xFF112233u);
    EXPECT_EQ(at(0, 10), 0u);  // below the strip
    EXPECT_EQ(at(40, 0), 0u);  // right of the viewport
    // Locked until the caller unlocks: a second read cannot lock it.
    EXPECT_EQ(ReadD3dBackBuffer(&pixels, &width, &height, &pitch), 0);
    unlockD3dBackBuffer();
    EXPECT_EQ(ReadD3dBackBuffer(&pixels, &width, &height, &pitch), 1);
    unlockD3dBackBuffer();
    softwareDeviceFaults().failLock = true;
    EXPECT_EQ(ReadD3dBackBuffer(&pixels, &width, &height, &pitch), 0);
}

TEST(SoftwareBackBufferStateTest, FactoryIsTriedOncePerRun) {
    forgetD3dAttempt();
    EXPECT_EQ(d3dAvailable(), 0);  // not made yet
    softwareDeviceFaults().noDeviceFactory = true;
    EXPECT_EQ(createD3dWindow(), 0);
    softwareDeviceFaults() = {};
    EXPECT_EQ(createDirect3D(), 0);
    EXPECT_EQ(d3dAvailable(), 0);
    EXPECT_EQ(BeginD3dBackBufferFrame(10, 40, 10, {0, 0, 10, 10}), 0);
    // A buffer released after it was made can be made again.
    forgetD3dAttempt();
    EXPECT_EQ(createD3dWindow(), 1);
    EXPECT_EQ(d3dAvailable(), 1);
    releaseD3dBackBuffer();
    EXPECT_EQ(d3dAvailable(), 0);
    EXPECT_EQ(createD3dWindow(), 1);
    forgetD3dAttempt();
}

}  // namespace
}  // namespace trellion
