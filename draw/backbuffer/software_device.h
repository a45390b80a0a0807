// A rendering device that draws on the processor: the calls, their order and
// the result codes of the accelerated device the picture back buffer was
// designed for, with surfaces in memory. It renders what the back buffer
// asks of it (triangle strips of coloured vertices, composed with the
// weights one and one minus source alpha, no culling, no depth) and nothing
// else.
//
// Real device loss cannot happen to memory, so tests inject it (and the
// other failures) through SoftwareDeviceFaults.
#pragma once

#include <cstdint>
#include <memory>

#include "draw/backbuffer/device_memory.h"
#include "draw/backbuffer/triangle_rasterizer.h"

namespace trellion {

using DeviceResult = std::uint32_t;
inline constexpr DeviceResult kDeviceOk = 0;
inline constexpr DeviceResult kDeviceLost = 0x88760868u;
inline constexpr DeviceResult kDeviceNotReset = 0x88760869u;
inline constexpr DeviceResult kDeviceInvalidCall = 0x8876086Cu;
inline constexpr DeviceResult kDeviceOutOfMemory = 0x8007000Eu;

// Failures a test can ask for; each applies to every later call until
// cleared.
struct SoftwareDeviceFaults {
    bool noDeviceFactory = false;  // the factory cannot be made
    bool failDevice = false;
    bool failSurface = false;
    bool failVertexBuffer = false;
    bool failRenderTargetCopy = false;
    bool failLock = false;
    DeviceResult cooperativeLevel = kDeviceOk;  // what testCooperativeLevel answers
};
SoftwareDeviceFaults& softwareDeviceFaults();

// A surface of 32-bit A8R8G8B8 pixels, rows top-down, clear when made.
class SoftwareSurface {
  public:
    SoftwareSurface(int width, int height);
    // Whether its memory could be had.
    bool made() const { return !pixels_.isNull(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return width_ * 4; }
    std::uint32_t* pixels() { return reinterpret_cast<std::uint32_t*>(pixels_.data()); }
    const std::uint32_t* pixels() const {
        return reinterpret_cast<const std::uint32_t*>(pixels_.data());
    }
    // The whole surface; locking twice is an invalid call.
    DeviceResult lockRect(void** bits, int* pitch);
    DeviceResult unlockRect();
    bool locked() const { return locked_; }

  private:
    int width_;
    int height_;
    DeviceMemory pixels_;
    bool locked_ = false;
};

// 16-byte vertices: x, y, z as floats and a 32-bit ARGB colour.
struct ColouredVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    std::uint32_t argb = 0;
};
static_assert(sizeof(ColouredVertex) == 16);

class SoftwareVertexBuffer {
  public:
    explicit SoftwareVertexBuffer(std::size_t bytes) : bytes_(bytes, DeviceMemoryUse::fromTheStart) {}
    bool made() const { return !bytes_.isNull(); }
    std::size_t size() const { return bytes_.size(); }
    // Locks the first `bytes` bytes (0: all) for writing.
    DeviceResult lock(std::size_t bytes, void** data);
    DeviceResult unlock();
    const unsigned char* data() const { return bytes_.data(); }

  private:
    DeviceMemory bytes_;
    bool locked_ = false;
};

struct DeviceViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0;
    float maxZ = 1;
    friend bool operator==(const DeviceViewport&, const DeviceViewport&) = default;
};

// A row-vector matrix (points are multiplied on the left): m[row][column],
// m11 is m[0][0] and m41 is m[3][0].
struct DeviceMatrix {
    float m[4][4] = {};
};

enum class RenderState { Lighting, CullMode, DepthTest, AlphaBlend, SourceBlend, DestinationBlend };
inline constexpr std::uint32_t kCullNone = 1;
inline constexpr std::uint32_t kBlendOne = 2;
inline constexpr std::uint32_t kBlendInverseSourceAlpha = 6;
inline constexpr std::uint32_t kVertexPositionAndColour = 0x042;  // position + diffuse

class SoftwareDevice {
  public:
    SoftwareDevice(int width, int height);

    DeviceResult testCooperativeLevel() const;
    int backBufferWidth() const { return target_.width(); }
    int backBufferHeight() const { return target_.height(); }

    DeviceResult createOffscreenPlainSurface(int width, int height,
                                             std::unique_ptr<SoftwareSurface>* out) const;
    DeviceResult createVertexBuffer(std::size_t bytes,
                                    std::unique_ptr<SoftwareVertexBuffer>* out) const;

    DeviceResult setViewport(const DeviceViewport& viewport);
    const DeviceViewport& viewport() const { return viewport_; }
    DeviceResult setProjection(const DeviceMatrix& matrix);
    const DeviceMatrix& projection() const { return projection_; }
    DeviceResult setRenderState(RenderState state, std::uint32_t value);
    std::uint32_t renderState(RenderState state) const;
    DeviceResult setVertexFormat(std::uint32_t format);

    // Fills the render target with one ARGB colour.
    DeviceResult clear(std::uint32_t argb);
    DeviceResult beginScene();
    DeviceResult endScene();
    DeviceResult setStreamSource(const SoftwareVertexBuffer* buffer, int stride);
    // Draws `triangles` triangles of a strip that starts at vertex `first`
    // of the stream; only inside a scene, and only with lighting, culling
    // and depth off and blending with one and one minus source alpha (an
    // invalid call otherwise).
    DeviceResult drawTriangleStrip(int first, int triangles);
    // Copies the render target into a surface of the same size.
    DeviceResult getRenderTargetData(SoftwareSurface* destination) const;

    SoftwareSurface& renderTarget() { return target_; }

  private:
    RasterVertex toTarget(const ColouredVertex& v) const;
    bool statesRendered() const;

    SoftwareSurface target_;
    DeviceViewport viewport_;
    DeviceMatrix projection_;
    std::uint32_t states_[6] = {};
    std::uint32_t vertexFormat_ = 0;
    bool inScene_ = false;
    const SoftwareVertexBuffer* stream_ = nullptr;
    int stride_ = 0;
};

// Makes devices; a back buffer holds one for the run.
class SoftwareDeviceFactory {
  public:
    // Null when the factory cannot be made (injected).
    static std::unique_ptr<SoftwareDeviceFactory> create();
    DeviceResult createDevice(int width, int height, std::unique_ptr<SoftwareDevice>* out) const;
};

}  // namespace trellion
