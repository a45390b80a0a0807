// Shared pieces of the drawing tests: a GUI application for fonts, images
// with a device context on them, and test doubles of the sketch model and
// of the shell's views.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "draw/port/draw_port.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/render/pixel_buffer.h"
#include "draw/view_services.h"
#include "support/engine_fixture.h"
#include "support/image_compare.h"

namespace trellion::testing {

void ensureGuiApplication();

class DrawTest : public EngineTest {
  protected:
    void SetUp() override {
        ensureGuiApplication();
        EngineTest::SetUp();
    }
};

// A current sketch of the engine with the geometric kinds and the model's
// sketch services installed, its window `width` x `height`, and the box
// margin a view's redraws grow by.
class SketchDrawTest : public DrawTest {
  protected:
    SketchDrawTest(int width, int height) : width_(width), height_(height) {}
    void SetUp() override;
    void TearDown() override;

    static constexpr int kMargin = 8;
    Sketch* sketch = nullptr;

  private:
    int width_;
    int height_;
};

// An opaque white image with a device context on it.
struct TestCanvas {
    explicit TestCanvas(int width = 64, int height = 64, QColor fill = Qt::white);
    QImage image;
    SurfaceRef surface;
    std::unique_ptr<DeviceContext> dc;
    // The painter must have finished before pixels are read.
    QRgb pixel(int x, int y);
    // Pixels that differ from `background` in the row or column.
    std::vector<int> markedInRow(int y, QRgb background = qRgb(255, 255, 255));
    std::vector<int> markedInColumn(int x, QRgb background = qRgb(255, 255, 255));
    int markedCount(QRgb background = qRgb(255, 255, 255));
};

// A port on a white square canvas with a view's colours (emphasis red,
// selection outline magenta, selection fill blue), lines clipped to the canvas.
class PortOnCanvasTest : public DrawTest {
  protected:
    explicit PortOnCanvasTest(int size) : canvas(size, size) {}
    void SetUp() override;
    void TearDown() override;
    QRgb pixel(int x, int y) { return canvas.pixel(x, y); }

    TestCanvas canvas;
    DrawPort port;
};

struct FakeObject {
    std::uint8_t drawFlags = 0;
    int layer = 1;
    Rect16 bounds{};
    std::vector<std::uint8_t> flagsSeenWhileDrawing;
    std::function<void(DrawPort*)> draw;
};

struct FakeSketch {
    Rect16 invalid = kEmptyRect16;
    Rect16 trace = kEmptyRect16;
    ColorRef background = 0xFFFFFF;
    DocumentRecord* document = nullptr;
    std::vector<FakeObject*> objects;
    std::vector<Rect16> invalidated;
};

class FakeSketchServices : public SketchServices {
  public:
    FakeSketch* current = nullptr;
    Rect16 update{-20000, -20000, 20000, 20000};

    static Sketch* asSketch(FakeSketch* sketch) { return reinterpret_cast<Sketch*>(sketch); }
    static FakeSketch* fake(Sketch* sketch) { return reinterpret_cast<FakeSketch*>(sketch); }
    static GObj* asGObj(FakeObject* object) { return reinterpret_cast<GObj*>(object); }
    static FakeObject* fake(GObj* object) { return reinterpret_cast<FakeObject*>(object); }

    Sketch* currentSketch() override { return asSketch(current); }
    Sketch* setCurrentSketch(Sketch* sketch) override {
        Sketch* previous = asSketch(current);
        current = fake(sketch);
        return previous;
    }
    DocumentRecord* documentOf(Sketch* sketch) override { return fake(sketch)->document; }
    Rect16 invalidRect(Sketch* sketch) override { return fake(sketch)->invalid; }
    Rect16 traceRect(Sketch* sketch) override { return fake(sketch)->trace; }
    ColorRef backgroundColor(Sketch* sketch) override { return fake(sketch)->background; }
    void invalidateRect(const Rect16& rect) override;
    Rect16 updateRect() override { return update; }
    Rect16 gobjBounds(GObj* object) override { return fake(object)->bounds; }
    std::uint8_t drawFlags(GObj* object) override { return fake(object)->drawFlags; }
    void setDrawFlags(GObj* object, std::uint8_t flags) override {
        fake(object)->drawFlags = flags;
    }
    void drawGObj(DrawPort* port, GObj* object) override;
};

// A view double: an off-screen buffer with a memory device context, a
// port, and three layer buffers covering the client area.
struct FakeView {
    FakeView(int width, int height, DocumentRecord* document);
    ~FakeView();
    // A render pass over the rectangle, as the shell's view runs one.
    void render(Rect16 rect, FakeSketchServices& sketches);
    // A screen pass of the engine's current sketch over the rectangle.
    void renderSketch(Rect16 rect);
    // Moves the off-screen pixels by (dx, dy) and the logical origin with
    // them, as the view does before it tells the engine.
    void scrollBuffer(int dx, int dy);

    DocumentRecord* document;
    QImage buffer;
    std::unique_ptr<DeviceContext> memoryDC;
    DrawPort port;
    std::array<VQDPixelBuffer, 3> layers;
    std::vector<int> layersCompositedBeforeObjects;  // next layer seen before each object
    int renders = 0;
};

class FakeShellServices : public ShellServices {
  public:
    std::vector<FakeView*> views;
    FakeSketchServices* sketches = nullptr;
    int refreshRequests = 0;
    std::vector<int> commands;
    int formatBarShown = 0;
    DrawPort* activePort = nullptr;

    void refreshDocumentViews(DocumentRecord* document, bool now) override;
    bool getActiveViewPort(DocumentRecord* document, DrawPort** port) override;
    bool syncVisibleRectFromMainView(DocumentRecord*) override { return !views.empty(); }
    DeviceRect viewClientRect(void* window) override;
    void sendMainWindowCommand(int command) override { commands.push_back(command); }
    void showFormatBarIfWanted() override { ++formatBarShown; }
};

}  // namespace trellion::testing
