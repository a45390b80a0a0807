#include "draw/backbuffer/software_device.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace trellion {

// One record for the whole program: a fault set here affects all devices and surfaces until it is
// cleared.
SoftwareDeviceFaults& softwareDeviceFaults() {
    static SoftwareDeviceFaults faults;
    return faults;
}

// Four bytes a pixel, multiplied as size_t because a large surface would overflow int: 30000 ×
// 30000 × 4 is 3.6 billion. The memory may not be obtained, so whoever creates a surface checks
// made().
SoftwareSurface::SoftwareSurface(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
              DeviceMemoryUse::wholeAtOnce) {}

// Gives out the pixels themselves, not a copy. One lock at a time: a second call fails until
// unlockRect.
DeviceResult SoftwareSurface::lockRect(void** bits, int* pitch) {
    if (locked_ || softwareDeviceFaults().failLock) {
        return kDeviceInvalidCall;
    }
    locked_ = true;
    *bits = pixels_.data();
    *pitch = this->pitch();
    return kDeviceOk;
}

DeviceResult SoftwareSurface::unlockRect() {
    if (!locked_) {
        return kDeviceInvalidCall;
    }
    locked_ = false;
    return kDeviceOk;
}

DeviceResult SoftwareVertexBuffer::lock(std::size_t bytes, void** data) {
    // The byte count is only checked against the buffer's size; the pointer given out is the start
    // of the buffer.
    if (locked_ || bytes > bytes_.size()) {
        return kDeviceInvalidCall;
    }
    locked_ = true;
    *data = bytes_.data();
    return kDeviceOk;
}

DeviceResult SoftwareVertexBuffer::unlock() {
    if (!locked_) {
        return kDeviceInvalidCall;
    }
    locked_ = false;
    return kDeviceOk;
}

// Starts with the viewport over the whole target and ones on the projection's diagonal. Lighting,
// culling and depth test start with values that drawTriangleStrip refuses, so a new device cannot
// draw until its states are set.
SoftwareDevice::SoftwareDevice(int width, int height) : target_(width, height) {
    states_[static_cast<int>(RenderState::Lighting)] = 1;
    states_[static_cast<int>(RenderState::CullMode)] = 3;
    states_[static_cast<int>(RenderState::DepthTest)] = 1;
    states_[static_cast<int>(RenderState::SourceBlend)] = kBlendOne;
    states_[static_cast<int>(RenderState::DestinationBlend)] = 1;
    viewport_ = {0, 0, width, height, 0, 1};
    for (int i = 0; i < 4; ++i) {
        projection_.m[i][i] = 1;
    }
}

DeviceResult SoftwareDevice::testCooperativeLevel() const {
    // The answer comes from the shared faults, so all devices report the same level.
    return softwareDeviceFaults().cooperativeLevel;
}

DeviceResult SoftwareDevice::createOffscreenPlainSurface(
    int width, int height, std::unique_ptr<SoftwareSurface>* out) const {
    if (width <= 0 || height <= 0) {
        return kDeviceInvalidCall;
    }
    if (softwareDeviceFaults().failSurface) {
        return kDeviceOutOfMemory;
    }
    auto surface = std::make_unique<SoftwareSurface>(width, height);
    // The constructor cannot report missing memory, so it is asked for here, before the caller's
    // pointer is touched.
    if (!surface->made()) {
        return kDeviceOutOfMemory;
    }
    *out = std::move(surface);
    return kDeviceOk;
}

DeviceResult SoftwareDevice::createVertexBuffer(std::size_t bytes,
                                                std::unique_ptr<SoftwareVertexBuffer>* out) const {
    if (bytes == 0) {
        return kDeviceInvalidCall;
    }
    if (softwareDeviceFaults().failVertexBuffer) {
        return kDeviceOutOfMemory;
    }
    auto buffer = std::make_unique<SoftwareVertexBuffer>(bytes);
    if (!buffer->made()) {
        return kDeviceOutOfMemory;
    }
    *out = std::move(buffer);
    return kDeviceOk;
}

DeviceResult SoftwareDevice::setViewport(const DeviceViewport& viewport) {
    // An area may end exactly at the target's edge: on a target 332 wide, x = 32 with width 300
    // passes and 301 does not. A refused viewport leaves the old one in force.
    if (viewport.x < 0 || viewport.y < 0 || viewport.width < 0 || viewport.height < 0 ||
        viewport.x + viewport.width > target_.width() ||
        viewport.y + viewport.height > target_.height()) {
        return kDeviceInvalidCall;
    }
    viewport_ = viewport;
    return kDeviceOk;
}

DeviceResult SoftwareDevice::setProjection(const DeviceMatrix& matrix) {
    projection_ = matrix;
    return kDeviceOk;
}

DeviceResult SoftwareDevice::setRenderState(RenderState state, std::uint32_t value) {
    // Stored without a check; unsuitable values show up only when drawTriangleStrip refuses to
    // draw.
    states_[static_cast<int>(state)] = value;
    return kDeviceOk;
}

std::uint32_t SoftwareDevice::renderState(RenderState state) const {
    return states_[static_cast<int>(state)];
}

DeviceResult SoftwareDevice::setVertexFormat(std::uint32_t format) {
    // The format is stored even when refused, so draws fail until the supported one is set.
    vertexFormat_ = format;
    return format == kVertexPositionAndColour ? kDeviceOk : kDeviceInvalidCall;
}

DeviceResult SoftwareDevice::clear(std::uint32_t argb) {
    // Fills the whole target whatever the viewport, and needs no open scene.
    std::fill_n(
        target_.pixels(),
        static_cast<std::size_t>(target_.width()) * static_cast<std::size_t>(target_.height()),
        argb);
    return kDeviceOk;
}

DeviceResult SoftwareDevice::beginScene() {
    if (inScene_) {
        return kDeviceInvalidCall;
    }
    inScene_ = true;
    return kDeviceOk;
}

DeviceResult SoftwareDevice::endScene() {
    if (!inScene_) {
        return kDeviceInvalidCall;
    }
    inScene_ = false;
    return kDeviceOk;
}

DeviceResult SoftwareDevice::setStreamSource(const SoftwareVertexBuffer* buffer, int stride) {
    // A null buffer unbinds the stream, so its stride does not matter.
    if (buffer != nullptr && stride != static_cast<int>(sizeof(ColouredVertex))) {
        return kDeviceInvalidCall;
    }
    // Not owned: the buffer must live for as long as it is bound and drawn from.
    stream_ = buffer;
    stride_ = stride;
    return kDeviceOk;
}

// Multiplies the vertex as a row vector, divides by w and stretches -1..1 over the viewport. With
// a viewport 100 wide at x = 0, nx = 0 lands on 50. The sign of y is turned over, so ny = 1 falls
// on the viewport's top row.
RasterVertex SoftwareDevice::toTarget(const ColouredVertex& v) const {
    const auto& m = projection_.m;
    const float x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
    const float y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
    const float w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
    // An orthographic matrix gives w = 1; the test keeps other matrices from dividing by zero.
    const float nx = w != 0 ? x / w : x;
    const float ny = w != 0 ? y / w : y;
    return {
        static_cast<float>(viewport_.x) + (nx + 1) * 0.5f * static_cast<float>(viewport_.width),
        static_cast<float>(viewport_.y) + (1 - ny) * 0.5f * static_cast<float>(viewport_.height),
        v.argb};
}

// The only states the rasteriser draws with.
bool SoftwareDevice::statesRendered() const {
    return renderState(RenderState::Lighting) == 0 &&
           renderState(RenderState::CullMode) == kCullNone &&
           renderState(RenderState::DepthTest) == 0 && renderState(RenderState::AlphaBlend) == 1 &&
           renderState(RenderState::SourceBlend) == kBlendOne &&
           renderState(RenderState::DestinationBlend) == kBlendInverseSourceAlpha;
}

DeviceResult SoftwareDevice::drawTriangleStrip(int first, int triangles) {
    if (!inScene_ || stream_ == nullptr || vertexFormat_ != kVertexPositionAndColour ||
        !statesRendered() || first < 0 || triangles < 0) {
        return kDeviceInvalidCall;
    }
    // A strip of n triangles needs n + 2 vertices, so 4 triangles from vertex 0 read 6. The sum is
    // made in size_t so that large arguments do not overflow int.
    const std::size_t vertices =
        static_cast<std::size_t>(first) + static_cast<std::size_t>(triangles) + 2;
    // Drawing nothing succeeds whatever the buffer's size, but only once the checks above have
    // passed.
    if (triangles == 0) {
        return kDeviceOk;
    }
    if (vertices * sizeof(ColouredVertex) > stream_->size()) {
        return kDeviceInvalidCall;
    }
    // The last two values are the viewport's right and bottom edges in target pixels.
    RasterTarget target{target_.pixels(),
                        target_.width(),
                        target_.height(),
                        target_.pitch(),
                        viewport_.x + viewport_.width,
                        viewport_.y + viewport_.height};
    ColouredVertex corner[3];
    const unsigned char* data = stream_->data();
    // The buffer is raw bytes, so vertices are copied out instead of being read through a cast
    // pointer.
    std::memcpy(&corner[0], data + static_cast<std::size_t>(first) * sizeof(ColouredVertex),
                sizeof(ColouredVertex));
    std::memcpy(&corner[1], data + static_cast<std::size_t>(first + 1) * sizeof(ColouredVertex),
                sizeof(ColouredVertex));
    RasterVertex a = toTarget(corner[0]);
    RasterVertex b = toTarget(corner[1]);
    for (int t = 0; t < triangles; ++t) {
        std::memcpy(&corner[2],
                    data + static_cast<std::size_t>(first + t + 2) * sizeof(ColouredVertex),
                    sizeof(ColouredVertex));
        const RasterVertex c = toTarget(corner[2]);
        rasterizeTriangle(target, a, b, c);
        // Each triangle shares two vertices with the one before, so moving them along means each
        // vertex is transformed once. The winding alternates along the strip, which does no harm
        // as culling must be off.
        a = b;
        b = c;
    }
    return kDeviceOk;
}

DeviceResult SoftwareDevice::getRenderTargetData(SoftwareSurface* destination) const {
    // The copy is one run over the whole target, so both sizes must be equal; a locked surface is
    // refused because its reader still holds the pixels.
    if (destination == nullptr || destination->width() != target_.width() ||
        destination->height() != target_.height() || destination->locked()) {
        return kDeviceInvalidCall;
    }
    if (softwareDeviceFaults().failRenderTargetCopy) {
        return kDeviceLost;
    }
    std::copy_n(
        target_.pixels(),
        static_cast<std::size_t>(target_.width()) * static_cast<std::size_t>(target_.height()),
        destination->pixels());
    return kDeviceOk;
}

std::unique_ptr<SoftwareDeviceFactory> SoftwareDeviceFactory::create() {
    // A null factory is how createDirect3D learns that none can be had.
    if (softwareDeviceFaults().noDeviceFactory) {
        return nullptr;
    }
    return std::make_unique<SoftwareDeviceFactory>();
}

DeviceResult SoftwareDeviceFactory::createDevice(int width, int height,
                                                 std::unique_ptr<SoftwareDevice>* out) const {
    if (width <= 0 || height <= 0) {
        return kDeviceInvalidCall;
    }
    if (softwareDeviceFaults().failDevice) {
        return kDeviceOutOfMemory;
    }
    auto device = std::make_unique<SoftwareDevice>(width, height);
    // A device whose target got no memory is dropped here, so callers never receive one without
    // pixels.
    if (!device->renderTarget().made()) {
        return kDeviceOutOfMemory;
    }
    *out = std::move(device);
    return kDeviceOk;
}

}  // namespace trellion
