/*
 * Renders picture meshes with fixed-function OpenGL into an off-screen framebuffer and copies the
 * pixels back to memory. The functions share one state record, made on first use.
 * CreateGLBackBuffer makes the surface and lets InitGLContext make the context. A frame then runs
 * through BeginGLBackBufferFrame, drawPictureMeshGL and ReadGLBackBuffer in that order, with the
 * context current until glMakeNoContextCurrent. ReleaseGLBackBuffer takes it all down.
 */
#include "draw/backbuffer/gl_back_buffer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>

#include <memory>
#include <utility>

#include "draw/backbuffer/mesh_strip_walk.h"

namespace trellion {

namespace {

// Members are destroyed in reverse order, so the framebuffer goes before its context and the
// context before its surface.
struct GLBackBuffer {
    std::unique_ptr<QOffscreenSurface> surface;  // stands for the hidden window
    std::unique_ptr<QOpenGLContext> context;
    QOpenGLFunctions_2_0* gl = nullptr;  // resolved through the context
    // 0 is untried, 1 ready, -1 being tried or failed; any value but 0 stops a new attempt.
    int contextState = 0;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    int bufferWidth = 0;
    int bufferHeight = 0;
    // Written by a successful begin alone: a failed begin or a release leaves the last rectangle
    // here, and the glFrame functions go on answering from it.
    DeviceRect frame;
    int framebuffersMade = 0;
    bool forceFailure = false;
};

GLBackBuffer& state() {
    static GLBackBuffer buffer;
    return buffer;
}

QSurfaceFormat backBufferFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // A core profile has no glBegin and no matrix stack, which the drawing here depends on.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 0);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    return format;
}

// OpenGL 1.2 or later, framebuffer objects, and the fixed-function entry
// points of the context.
bool contextIsUsable(QOpenGLContext* context) {
    // The format the context really got can differ from the one asked for: 1.2 and 2.0 pass the
    // version test, 1.1 does not. The framebuffer-object query asks the current context, so this
    // one must be current.
    const QSurfaceFormat format = context->format();
    const bool version =
        format.majorVersion() > 1 || (format.majorVersion() == 1 && format.minorVersion() >= 2);
    return version && QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() &&
           QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(context) != nullptr;
}

// Draws the strips of the walk as fixed-function triangle strips.
class GLStrips : public StripSink {
  public:
    explicit GLStrips(QOpenGLFunctions_2_0* gl) : gl_(gl) {}
    void beginStrip() override { gl_->glBegin(GL_TRIANGLE_STRIP); }
    void vertex(const StripVertex& v) override {
        // The colour comes first because glVertex2f takes whatever colour is current.
        gl_->glColor4ub(v.red, v.green, v.blue, v.alpha);
        gl_->glVertex2f(v.x, v.y);
    }
    void endStrip() override { gl_->glEnd(); }

  private:
    QOpenGLFunctions_2_0* gl_;
};

}  // namespace

int CreateGLBackBuffer() {
    GLBackBuffer& s = state();
    if (s.contextState != 0) {
        return s.contextState == 1 ? 1 : 0;
    }
    if (s.surface == nullptr) {
        if (QGuiApplication::instance() == nullptr) {
            // Without an application object the attempt counts as failed, so later calls answer 0
            // until forgetGLAttempt.
            s.contextState = -1;
            return 0;
        }
        s.surface = std::make_unique<QOffscreenSurface>();
        s.surface->setFormat(backBufferFormat());
        s.surface->create();
    }
    return InitGLContext();
}

int InitGLContext() {
    GLBackBuffer& s = state();
    if (s.contextState != 0) {
        return s.contextState == 1 ? 1 : 0;
    }
    // Set before the first step that can fail, so that each early return leaves the attempt marked
    // as failed. A call without a surface counts as well, so CreateGLBackBuffer has to come first.
    s.contextState = -1;
    if (s.forceFailure || s.surface == nullptr || !s.surface->isValid()) {
        return 0;
    }
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(backBufferFormat());
    if (!context->create() || !context->makeCurrent(s.surface.get())) {
        return 0;
    }
    if (contextIsUsable(context.get())) {
        s.gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(context.get());
        s.context = std::move(context);
        s.contextState = 1;
    }
    // The context is current just for the test above. It is reached through Qt because s.context
    // is still null when the context was refused; the local pointer then deletes it on return.
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current != nullptr) {
        current->doneCurrent();
    }
    return s.contextState == 1 ? 1 : 0;
}

int BeginGLBackBufferFrame(const DeviceRect& rect) {
    GLBackBuffer& s = state();
    if (s.context == nullptr || rect.isEmpty() || !s.context->makeCurrent(s.surface.get())) {
        return 0;
    }
    const int w = rect.width();
    const int h = rect.height();
    // A rectangle that only moved keeps the framebuffer: 0 to 100 and 50 to 150 are both 100 wide,
    // and the projection below takes up the shift.
    if (w != s.bufferWidth || h != s.bufferHeight || s.framebuffer == nullptr) {
        DeleteGLFramebuffer();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
        format.setInternalTextureFormat(GL_RGBA8);
        s.framebuffer = std::make_unique<QOpenGLFramebufferObject>(w, h, format);
        // Counted before the validity test, so a framebuffer that turns out invalid counts too.
        ++s.framebuffersMade;
        if (!s.framebuffer->isValid()) {
            // The size stays as it was, so that the next frame tries again.
            s.framebuffer.reset();
            glMakeNoContextCurrent();
            return 0;
        }
    }
    if (!s.framebuffer->bind()) {
        glMakeNoContextCurrent();
        return 0;
    }
    s.bufferWidth = w;
    s.bufferHeight = h;
    s.frame = rect;
    QOpenGLFunctions_2_0* gl = s.gl;
    gl->glViewport(0, 0, w, h);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    // The rectangle's top at the framebuffer's row 0.
    gl->glOrtho(rect.left, rect.right, rect.top, rect.bottom, -1.0, 1.0);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    // The context keeps this value for the glClear in drawPictureMeshGL. Over transparent black
    // the first blended pixel is stored unchanged, since the old colour adds 0.
    gl->glClearColor(0, 0, 0, 0);
    gl->glEnable(GL_POINT_SMOOTH);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied composition
    gl->glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    return 1;
}

// Reads the bound framebuffer, so it must follow a successful BeginGLBackBufferFrame while the
// context is still current. The caller's buffer must hold width × height × 4 bytes.
void ReadGLBackBuffer(int width, int height, std::uint8_t* pixels) {
    GLBackBuffer& s = state();
    if (s.gl == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    s.gl->glFlush();
    // Rows of 4-byte pixels are already multiples of 4, so no padding is added and the loop below
    // can treat the buffer as one run.
    s.gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    s.gl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        // Exchanges red and blue: bytes 10, 20, 30, 255 become 30, 20, 10, 255.
        std::swap(pixels[i * 4], pixels[i * 4 + 2]);
    }
}

// Relies on the projection, blending and clear colour set by BeginGLBackBufferFrame.
void drawPictureMeshGL(const PictureMesh& mesh) {
    QOpenGLFunctions_2_0* gl = state().gl;
    if (gl == nullptr) {
        return;
    }
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glColor4ub(0, 0, 0, 0);
    GLStrips strips(gl);
    walkMeshStrips(mesh, strips);
}

DeviceRect glFrameRect() {
    return state().frame;
}

int glFrameWidth() {
    return state().frame.width();
}

int glFrameHeight() {
    return state().frame.height();
}

int glFrameRowBytes() {
    return glFrameWidth() * 4;
}

int glFrameBytes() {
    return glFrameRowBytes() * glFrameHeight();
}

// A framebuffer must be deleted with its context current, which both callers see to. The zeroed
// size no longer matches a frame, so the next one makes a new framebuffer.
void DeleteGLFramebuffer() {
    GLBackBuffer& s = state();
    if (s.framebuffer != nullptr) {
        s.framebuffer->release();
        s.framebuffer.reset();
    }
    s.bufferWidth = 0;
    s.bufferHeight = 0;
}

void ReleaseGLBackBuffer() {
    GLBackBuffer& s = state();
    if (s.context != nullptr) {
        // The framebuffer's objects belong to the context: delete them while
        // it is current.
        if (s.context->makeCurrent(s.surface.get())) {
            DeleteGLFramebuffer();
        }
        glMakeNoContextCurrent();
        s.context.reset();
    }
    s.framebuffer.reset();
    s.bufferWidth = 0;
    s.bufferHeight = 0;
    // The functions belong to the context deleted above, so this pointer must go with it.
    s.gl = nullptr;
    s.surface.reset();
    // A context that was made can be made again by the next main frame; a
    // failed attempt stays the answer for the run.
    if (s.contextState == 1) {
        s.contextState = 0;
    }
}

// Leaves a context made by other code current.
void glMakeNoContextCurrent() {
    GLBackBuffer& s = state();
    if (s.context != nullptr && QOpenGLContext::currentContext() == s.context.get()) {
        s.context->doneCurrent();
    }
}

bool glHasContext() {
    return state().context != nullptr;
}

bool glContextIsCurrent() {
    return state().context != nullptr && QOpenGLContext::currentContext() == state().context.get();
}

int glFramebuffersMade() {
    return state().framebuffersMade;
}

// Read only when InitGLContext really tries, so after an earlier attempt forgetGLAttempt is needed
// too.
void forceGLContextFailure(bool fail) {
    state().forceFailure = fail;
}

void forgetGLAttempt() {
    ReleaseGLBackBuffer();
    // The release resets a successful state only; this also clears a failed one.
    state().contextState = 0;
}

}  // namespace trellion
