/*
 * Keeps one software device with its read-back surface and vertex buffer, and prepares them for
 * each frame. BeginD3dBackBufferFrame gets a big enough device from prepareD3dDevice, grows the
 * vertex buffer and sets the states the device needs. The caller then fills the buffer and draws
 * through d3dDevice, reads with ReadD3dBackBuffer and gives the pixels back with
 * unlockD3dBackBuffer. createD3dWindow must have succeeded first, and all functions share one
 * state record.
 */
#include "draw/backbuffer/software_back_buffer.h"

#include <algorithm>
#include <memory>

namespace trellion {

namespace {

constexpr int kDeviceMargin = 32;
constexpr std::size_t kVertexBytes = sizeof(ColouredVertex);

struct D3dBackBuffer {
    bool made = false;  // stands for the hidden window of the design
    // 0 is untried, 1 made, -1 being tried or failed.
    int factoryState = 0;
    std::unique_ptr<SoftwareDeviceFactory> factory;
    std::unique_ptr<SoftwareDevice> device;
    std::unique_ptr<SoftwareSurface> readBack;
    int deviceWidth = 0;
    int deviceHeight = 0;
    std::unique_ptr<SoftwareVertexBuffer> vertices;
    std::size_t verticesSize = 0;
    DeviceRect frame;
    DeviceRect viewport;
    int devicesMade = 0;
};

D3dBackBuffer& state() {
    static D3dBackBuffer buffer;
    return buffer;
}

// Makes a device and its read-back surface of w × h; a surface that cannot
// be made takes the device with it.
int createD3dDevice(int width, int height) {
    D3dBackBuffer& s = state();
    std::unique_ptr<SoftwareDevice> device;
    if (s.factory->createDevice(width, height, &device) != kDeviceOk) {
        // Also drops the vertex buffer, so the next successful frame starts with a new one.
        releaseDirect3D();
        return 0;
    }
    std::unique_ptr<SoftwareSurface> surface;
    if (device->createOffscreenPlainSurface(width, height, &surface) != kDeviceOk) {
        s.deviceWidth = 0;
        s.deviceHeight = 0;
        return 0;
    }
    // Reached only when both device and surface exist, so the two are stored together and have the
    // same size, as getRenderTargetData requires.
    ++s.devicesMade;
    s.device = std::move(device);
    s.readBack = std::move(surface);
    s.deviceWidth = width;
    s.deviceHeight = height;
    return 1;
}

// Maps the rectangle to -1..1 for row vectors, with its top at +1. For left 10 and right 110 the
// scale is 0.02 and the offset -1.2, so x = 10 gives -1 and x = 110 gives 1. An empty rectangle
// would divide by zero; the caller turns it away first.
DeviceMatrix orthographic(const DeviceRect& r) {
    DeviceMatrix m;
    const auto left = static_cast<float>(r.left), right = static_cast<float>(r.right);
    const auto top = static_cast<float>(r.top), bottom = static_cast<float>(r.bottom);
    m.m[0][0] = 2 / (right - left);
    m.m[1][1] = -2 / (bottom - top);
    m.m[2][2] = 1;
    m.m[3][0] = (right + left) / (left - right);
    m.m[3][1] = (bottom + top) / (bottom - top);
    m.m[3][3] = 1;
    return m;
}

}  // namespace

int createD3dWindow() {
    state().made = true;
    return createDirect3D();
}

int createDirect3D() {
    D3dBackBuffer& s = state();
    if (s.factoryState != 0) {
        return s.factoryState == 1 ? 1 : 0;
    }
    // Marked as failed before trying; only a factory that was really made changes it to 1.
    s.factoryState = -1;
    s.factory = SoftwareDeviceFactory::create();
    if (s.factory != nullptr) {
        s.factoryState = 1;
    }
    return s.factoryState == 1 ? 1 : 0;
}

int d3dAvailable() {
    // The flag is tested first, so asking before createD3dWindow does not make a factory.
    return state().made && createDirect3D() == 1 ? 1 : 0;
}

int prepareD3dDevice(int width, int height) {
    D3dBackBuffer& s = state();
    if (!s.made || s.factory == nullptr) {
        return 0;
    }
    // Taken before releaseDirect3D can zero the sizes, so a device made again after a loss is at
    // least as large as before. A first frame of 300 × 200 gives 332 × 232; a later one of 340 ×
    // 100 gives 372 × 232.
    const int wantedWidth = std::max(width + kDeviceMargin, s.deviceWidth);
    const int wantedHeight = std::max(height + kDeviceMargin, s.deviceHeight);
    if (s.device != nullptr) {
        const DeviceResult level = s.device->testCooperativeLevel();
        if (level != kDeviceOk) {
            releaseDirect3D();
            if (level != kDeviceNotReset) {
                return 0;  // still lost: a later frame tries again
            }
        }
    }
    // A frame that fits the device uses it; one that does not gets a device
    // grown to it with the margin.
    if (s.device == nullptr || s.deviceWidth < width || s.deviceHeight < height) {
        // The old pair is freed before the new one is made, so a failure leaves no device. The
        // vertex buffer stays, as its size does not depend on the frame's.
        s.device.reset();
        s.readBack.reset();
        return createD3dDevice(wantedWidth, wantedHeight);
    }
    return 1;
}

// Mind the order: the vertex count stands between width and height. Those two size the device,
// while rect sets the viewport and projection.
int BeginD3dBackBufferFrame(int width, int vertexCount, int height, const DeviceRect& rect) {
    D3dBackBuffer& s = state();
    if (rect.isEmpty() || vertexCount <= 0 || prepareD3dDevice(width, height) == 0) {
        return 0;
    }
    const std::size_t wanted = kVertexBytes * static_cast<std::size_t>(vertexCount);
    if (s.verticesSize < wanted) {
        std::unique_ptr<SoftwareVertexBuffer> buffer;
        if (s.device->createVertexBuffer(wanted, &buffer) != kDeviceOk) {
            return 0;
        }
        // The device holds a plain pointer to its stream buffer, so after this swap the caller
        // must pass the new one to setStreamSource before drawing.
        s.vertices = std::move(buffer);
        s.verticesSize = wanted;
    }
    s.frame = rect;
    // Cut to the device because setViewport refuses an area beyond the target.
    const int w = std::min(rect.width(), s.deviceWidth);
    const int h = std::min(rect.height(), s.deviceHeight);
    s.device->setViewport({0, 0, w, h, 0.0f, 1.0f});
    s.viewport = {0, 0, w, h};
    s.device->setProjection(orthographic(rect));
    // A new device starts with other values, and drawTriangleStrip refuses to draw unless these
    // six states are set exactly so.
    s.device->setRenderState(RenderState::Lighting, 0);
    s.device->setRenderState(RenderState::CullMode, kCullNone);
    s.device->setRenderState(RenderState::DepthTest, 0);
    s.device->setRenderState(RenderState::AlphaBlend, 1);
    s.device->setRenderState(RenderState::SourceBlend, kBlendOne);
    s.device->setRenderState(RenderState::DestinationBlend, kBlendInverseSourceAlpha);
    s.device->setVertexFormat(kVertexPositionAndColour);
    return 1;
}

// The size returned is the device's, usually larger than the frame, which lies in the top-left
// corner as d3dViewportRect tells. The outputs are written on success only. Until the surface is
// unlocked, another read returns 0.
int ReadD3dBackBuffer(const std::uint32_t** pixels, int* width, int* height, int* pitch) {
    D3dBackBuffer& s = state();
    if (s.device == nullptr || s.readBack == nullptr) {
        return 0;
    }
    if (s.device->getRenderTargetData(s.readBack.get()) != kDeviceOk) {
        return 0;
    }
    void* bits = nullptr;
    int rowBytes = 0;
    if (s.readBack->lockRect(&bits, &rowBytes) != kDeviceOk) {
        return 0;
    }
    *pixels = static_cast<const std::uint32_t*>(bits);
    *width = s.deviceWidth;
    *height = s.deviceHeight;
    *pitch = rowBytes;
    return 1;
}

void unlockD3dBackBuffer() {
    // The test lets callers unlock even when nothing was locked.
    if (state().readBack != nullptr && state().readBack->locked()) {
        state().readBack->unlockRect();
    }
}

SoftwareDevice* d3dDevice() {
    return state().device.get();
}

SoftwareVertexBuffer* d3dVertexBuffer() {
    return state().vertices.get();
}

std::size_t d3dVertexBufferSize() {
    return state().verticesSize;
}

DeviceRect d3dFrameRect() {
    return state().frame;
}

DeviceRect d3dViewportRect() {
    return state().viewport;
}

int d3dDeviceWidth() {
    return state().deviceWidth;
}

int d3dDeviceHeight() {
    return state().deviceHeight;
}

int d3dDevicesMade() {
    return state().devicesMade;
}

// Keeps the factory, so prepareD3dDevice can make a device again. The zeroed buffer size makes the
// next frame allocate vertices afresh.
void releaseDirect3D() {
    D3dBackBuffer& s = state();
    s.readBack.reset();
    s.deviceWidth = 0;
    s.deviceHeight = 0;
    s.vertices.reset();
    s.verticesSize = 0;
    s.device.reset();
}

void releaseD3dBackBuffer() {
    releaseDirect3D();
    D3dBackBuffer& s = state();
    s.factory.reset();
    s.made = false;
    // A factory that was made can be made again by the next main frame; a
    // failed attempt stays the answer for the run.
    if (s.factoryState == 1) {
        s.factoryState = 0;
    }
}

void forgetD3dAttempt() {
    releaseD3dBackBuffer();
    // Clears a failed state too, which the release keeps.
    state().factoryState = 0;
}

}  // namespace trellion
