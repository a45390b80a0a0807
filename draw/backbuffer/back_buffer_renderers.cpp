/*
 * Adapts the software device and the OpenGL buffer to the one interface through which picture
 * meshes are drawn. A frame goes through beginFrame, drawMesh, readBack and endFrame, and the
 * image handed back refers to the back end's own memory. The software path walks the mesh as
 * strips and sends each through one shared vertex buffer, while the OpenGL path hands over the
 * whole mesh and reads the pixels into a vector. Both renderers refuse to begin on a thread other
 * than the one that last installed them.
 */
#include "draw/backbuffer/back_buffer_renderers.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "draw/port/draw_port.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/backbuffer/mesh_strip_walk.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/backbuffer/software_back_buffer.h"

namespace trellion {

namespace {

// The buffers belong to the thread that made them (the user-interface
// thread): a band of a view drawn on a worker fills its cells on its port.
std::thread::id ownerThread;

bool onOwnerThread() {
    return std::this_thread::get_id() == ownerThread;
}

DeviceRect toDeviceRect(const QRect& r) {
    // The right and bottom edges are exclusive here, while QRect::right() is the last column
    // inside. A rectangle at left 10 with width 5 has right() 14 and gives 15.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::uint32_t argbOf(const StripVertex& v) {
    // Packs as 0xAARRGGBB, the layout of the Format_ARGB32 image that readBack makes.
    return (static_cast<std::uint32_t>(v.alpha) << 24) | (static_cast<std::uint32_t>(v.red) << 16) |
           (static_cast<std::uint32_t>(v.green) << 8) | static_cast<std::uint32_t>(v.blue);
}

// Each strip is written from the vertex buffer's start and drawn when it
// ends.
class DeviceStrips : public StripSink {
  public:
    DeviceStrips(SoftwareDevice* device, SoftwareVertexBuffer* buffer)
        : device_(device), buffer_(buffer), capacity_(buffer->size() / sizeof(ColouredVertex)) {}

    void beginStrip() override {
        count_ = 0;
        void* data = nullptr;
        // When the lock fails, the strip's vertices are dropped and endStrip draws nothing; the
        // next strip tries again.
        locked_ = buffer_->lock(0, &data) == kDeviceOk;
        data_ = static_cast<unsigned char*>(data);
    }
    void vertex(const StripVertex& v) override {
        // Vertices beyond the buffer's capacity are dropped, so an overlong strip is drawn cut
        // short instead of writing past the end.
        if (!locked_ || count_ >= capacity_) {
            return;
        }
        const ColouredVertex out{v.x, v.y, 0.0f, argbOf(v)};
        std::memcpy(data_ + count_ * sizeof(ColouredVertex), &out, sizeof out);
        ++count_;
    }
    void endStrip() override {
        if (!locked_) {
            return;
        }
        // The buffer is unlocked before the draw that reads it, and also when the strip turns out
        // too short to draw.
        buffer_->unlock();
        locked_ = false;
        // A strip of n vertices holds n - 2 triangles, so 4 vertices give 2, and fewer than 3 give
        // none.
        if (count_ >= 3) {
            device_->drawTriangleStrip(0, static_cast<int>(count_) - 2);
        }
    }

  private:
    SoftwareDevice* device_;
    SoftwareVertexBuffer* buffer_;
    std::size_t capacity_;
    std::size_t count_ = 0;
    bool locked_ = false;
    unsigned char* data_ = nullptr;
};

class SoftwareMeshRenderer : public MeshBackBuffer {
  public:
    bool beginFrame(DrawPort* port, const QRect& visible, int cellCount) override {
        if (!onOwnerThread()) {
            return false;
        }
        // The device covers the port's buffer, so that it rarely grows; a
        // port that keeps no extent (printing, a bare test port) still gets
        // a device that holds the frame, which the viewport would otherwise
        // shrink the picture to.
        const DeviceRect frame = toDeviceRect(visible);
        const int width = std::max(port->bufferExtent.right, frame.right);
        const int height = std::max(port->bufferExtent.bottom, frame.bottom);
        return BeginD3dBackBufferFrame(width, 40 * cellCount, height, frame) == 1;
    }
    void drawMesh(const PictureMesh& mesh) override {
        SoftwareDevice* device = d3dDevice();
        // Cleared for each mesh, so nothing of an earlier one remains in the pixels read back.
        device->clear(0);
        device->beginScene();
        device->setStreamSource(d3dVertexBuffer(), sizeof(ColouredVertex));
        DeviceStrips strips(device, d3dVertexBuffer());
        walkMeshStrips(mesh, strips);
        device->endScene();
    }
    // The QImage wraps the device's bits without copying them, so it is to be used before endFrame
    // unlocks the buffer.
    bool readBack(QImage* pixels, QRect* source) override {
        const std::uint32_t* bits = nullptr;
        int width = 0, height = 0, pitch = 0;
        if (ReadD3dBackBuffer(&bits, &width, &height, &pitch) != 1) {
            return false;
        }
        *pixels = QImage(reinterpret_cast<const uchar*>(bits), width, height, pitch,
                         QImage::Format_ARGB32);
        // The device may be larger than the frame, so the source is only the viewport's size,
        // taken from the top left corner of the image.
        const DeviceRect viewport = d3dViewportRect();
        *source = QRect(0, 0, viewport.width(), viewport.height());
        return true;
    }
    void endFrame() override { unlockD3dBackBuffer(); }
};

// The read-back memory of OpenGL frames, kept for the run.
std::vector<std::uint8_t>& glPixels() {
    static std::vector<std::uint8_t> pixels;
    return pixels;
}

class GLMeshRenderer : public MeshBackBuffer {
  public:
    bool beginFrame(DrawPort*, const QRect& visible, int) override {
        // The thread is tested first, so on another thread the OpenGL frame is not even begun.
        return onOwnerThread() && BeginGLBackBufferFrame(toDeviceRect(visible)) == 1;
    }
    void drawMesh(const PictureMesh& mesh) override {
        // Sizes the vector that readBack fills, so a mesh must be drawn before the read. Resizing
        // may move the memory, which ends the use of an image from an earlier frame.
        glPixels().resize(static_cast<std::size_t>(glFrameBytes()));
        drawPictureMeshGL(mesh);
    }
    bool readBack(QImage* pixels, QRect* source) override {
        if (!glContextIsCurrent()) {
            return false;
        }
        const int width = glFrameWidth();
        const int height = glFrameHeight();
        ReadGLBackBuffer(width, height, glPixels().data());
        *pixels =
            QImage(glPixels().data(), width, height, glFrameRowBytes(), QImage::Format_ARGB32);
        *source = QRect(0, 0, width, height);
        return true;
    }
    // The pixels are in the vector by now, so the image outlasts the context being current.
    void endFrame() override { glMakeNoContextCurrent(); }
};

SoftwareMeshRenderer softwareRenderer;
GLMeshRenderer glRenderer;

}  // namespace

void installBackBufferRenderers() {
    // The calling thread becomes the owner, so this must run on the thread that made the buffers
    // and will draw with them.
    ownerThread = std::this_thread::get_id();
    installMeshBackBuffer(kPictureBackEndDirect3D,
                          d3dAvailable() == 1 ? &softwareRenderer : nullptr);
    // A null renderer takes the place of one installed earlier, so calling this again follows what
    // is available now.
    installMeshBackBuffer(kPictureBackEndOpenGL, glHasContext() ? &glRenderer : nullptr);
}

void createBackBuffers() {
    CreateGLBackBuffer();
    createD3dWindow();
    // Comes last, since it asks which of the two buffers were really made.
    installBackBufferRenderers();
}

void releaseBackBuffers() {
    // The renderers go before their buffers, so that no mesh can be sent to a buffer already
    // released.
    installMeshBackBuffer(kPictureBackEndDirect3D, nullptr);
    installMeshBackBuffer(kPictureBackEndOpenGL, nullptr);
    ReleaseGLBackBuffer();
    releaseD3dBackBuffer();
    glPixels() = {};
}

}  // namespace trellion
