/*
 * Lets drawing tests run without the real shell: device contexts paint into QImages, and doubles
 * stand in for sketches, views and shell services. With the doubles, invalidateRect gathers
 * changed areas in the current fake sketch, refreshDocumentViews renders that area in the
 * document's views and then empties it, and FakeView::render draws the objects layer by layer.
 * Painting must be finished before pixels are read, so the pixel readers and the render passes
 * finish the surface themselves.
 */
#include "draw_test_support.h"

#include <algorithm>

#include "draw/port/color_utilities.h"
#include "draw/model_sketch_services.h"
#include "draw/render/view_render.h"
#include "model/update/draw_pass.h"
#include "model/kinds/geometric_kinds.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion::testing {

// The function-local statics are set up once, on the first call; an application that already
// exists is kept. argc and argv are static because QGuiApplication holds on to them for its whole
// lifetime.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "test_draw";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)application;
}

// The surface is built on the address of image and dc on the surface, so the members must stay
// declared in that order.
TestCanvas::TestCanvas(int width, int height, QColor fill)
    : image(width, height, QImage::Format_ARGB32_Premultiplied),
      surface(std::make_shared<Surface>(&image)),
      dc(std::make_unique<DeviceContext>(surface)) {
    image.fill(fill);
}

QRgb TestCanvas::pixel(int x, int y) {
    surface->finish();
    return image.pixel(x, y);
}

// Returns ascending x positions, empty when the row is plain background. The comparison is exact
// and includes alpha: with the default background, black pixels at 3 and 4 give {3, 4}, and a
// transparent pixel counts as marked too.
std::vector<int> TestCanvas::markedInRow(int y, QRgb background) {
    surface->finish();
    std::vector<int> marked;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != background) {
            marked.push_back(x);
        }
    }
    return marked;
}

std::vector<int> TestCanvas::markedInColumn(int x, QRgb background) {
    surface->finish();
    std::vector<int> marked;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != background) {
            marked.push_back(y);
        }
    }
    return marked;
}

int TestCanvas::markedCount(QRgb background) {
    surface->finish();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) != background;
        }
    }
    return count;
}

void PortOnCanvasTest::SetUp() {
    DrawTest::SetUp();
    openPortOnDC(&port, canvas.dc.get());
    port.pageRect = {0, 0, canvas.image.width(), canvas.image.height()};
    port.backgroundColor = makeColorRef(255, 255, 255);
    port.emphasisColor = makeColorRef(250, 5, 5);
    port.selectionOutlineColor = makeColorRef(255, 0, 255);
    port.selectionFillColor = makeColorRef(0, 0, 255);
}

void PortOnCanvasTest::TearDown() {
    // The port draws through canvas.dc, which as a member of the fixture still exists here.
    closePortGraphics(&port);
    DrawTest::TearDown();
}

// Keeps each rectangle in the list and also grows the sketch's invalid area to their union: {0, 0,
// 10, 10} followed by {20, 5, 30, 15} leaves {0, 0, 30, 15}. Without a current sketch the call is
// ignored.
void FakeSketchServices::invalidateRect(const Rect16& rect) {
    if (current == nullptr) {
        return;
    }
    current->invalidated.push_back(rect);
    Rect16& invalid = current->invalid;
    // Inverted edges mean empty, while right == left does not. An empty area is replaced, because
    // a union would take in its meaningless edges.
    if (invalid.right < invalid.left || invalid.bottom < invalid.top) {
        invalid = rect;
    } else {
        invalid = {std::min(invalid.left, rect.left), std::min(invalid.top, rect.top),
                   std::max(invalid.right, rect.right), std::max(invalid.bottom, rect.bottom)};
    }
}

void FakeSketchServices::drawGObj(DrawPort* port, GObj* object) {
    FakeObject* fakeObject = fake(object);
    // Recorded before the callback runs, so a callback that changes the flags cannot alter what
    // the test sees.
    fakeObject->flagsSeenWhileDrawing.push_back(fakeObject->drawFlags);
    if (fakeObject->draw) {
        fakeObject->draw(port);
    }
}

FakeView::FakeView(int width, int height, DocumentRecord* ofDocument)
    : document(ofDocument), buffer(width, height, QImage::Format_ARGB32_Premultiplied) {
    buffer.fill(Qt::white);
    memoryDC = std::make_unique<DeviceContext>(std::make_shared<Surface>(&buffer));
    port.window = this;
    // Target and memory context are the same, so everything ends up in buffer, where tests read
    // it.
    port.targetDC = memoryDC.get();
    port.memoryDC = memoryDC.get();
    port.bufferExtent = {0, 0, width, height};
    // Reaches one view size beyond the client area on each side: a 100 x 80 view gets {-100, -80,
    // 200, 160}, so a scroll of up to one view stays on the page.
    port.pageRect = {-width, -height, 2 * width, 2 * height};
    initContrastColors(&port, 0xFFFFFF, makeColorRef(255, 0, 255));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        coverPixelBufferRect(0, 0, width, height, &layers[i]);
        // The port points into this object's own layers array, so a FakeView has to stay where it
        // was built.
        port.layers[i].bitmap = &layers[i];
    }
}

FakeView::~FakeView() {
    // Ends painting while buffer is still alive; members are destroyed only after this body.
    memoryDC->surface()->finish();
}

// Draws the engine's current sketch through drawSketchScreen, unlike render, which walks the fake
// objects. It leaves renders and layersCompositedBeforeObjects alone.
void FakeView::renderSketch(Rect16 rect) {
    port.deviceContext = memoryDC.get();
    port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
    beginViewRender(rect, nullptr, &port);
    fillPortBackground(&port);
    DrawContext context;
    context.port = &port;
    drawSketchScreen(rect, &context);
    endViewRender(&port);
    memoryDC->surface()->finish();
}

// Needs a current sketch. Objects are drawn by ascending layer, and in list order within a layer;
// one whose layer lies outside 1 to 11 is skipped.
void FakeView::render(Rect16 rect, FakeSketchServices& sketches) {
    ++renders;
    FakeSketch* sketch = sketches.current;
    port.deviceContext = memoryDC.get();
    port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
    beginViewRender(rect, nullptr, &port);
    fillPortBackground(&port);
    for (int layer = 1; layer <= 11; ++layer) {
        bool first = true;
        for (FakeObject* object : sketch->objects) {
            if (object->layer != layer) {
                continue;
            }
            // Compositing runs once per occupied layer, just before its first object. With objects
            // in layers 1 and 4 it is called for 1 and 4, not for 2 and 3.
            if (first) {
                compositeLayersAfterPass(&port, layer);
                first = false;
            }
            layersCompositedBeforeObjects.push_back(port.nextLayer);
            if (object->drawFlags & kTraceDrawFlag) {
                Rect16 traced = object->bounds;
                drawObjectIntoTopLayer(FakeSketchServices::asGObj(object), &traced, &port, layer);
                sketch->trace = object->bounds;
            } else {
                sketches.drawGObj(&port, FakeSketchServices::asGObj(object));
            }
        }
    }
    // The trace is not reset in this method, so one left by an earlier pass also leads to
    // compositing here.
    if (sketch->trace.right >= sketch->trace.left && sketch->trace.bottom >= sketch->trace.top) {
        compositePortLayers(&port, 1);
    }
    endViewRender(&port);
    memoryDC->surface()->finish();
}

void FakeView::scrollBuffer(int dx, int dy) {
    memoryDC->surface()->finish();
    const QImage before = buffer.copy();
    // Black marks the strips the scroll uncovers until a render repaints them.
    buffer.fill(Qt::black);
    QPainter painter(&buffer);
    painter.drawImage(QPoint(dx, dy), before);
    // What was at logical x is now drawn dx further right.
    memoryDC->setWindowOrigin(memoryDC->windowOrigin() - QPoint(dx, dy));
}

// The area is emptied only after the loop, so all views of the document render the same rectangle.
// It is emptied even when no view matches.
void FakeShellServices::refreshDocumentViews(DocumentRecord* document, bool) {
    ++refreshRequests;
    for (FakeView* view : views) {
        if (view->document == document) {
            view->render(sketches->current->invalid, *sketches);
        }
    }
    sketches->current->invalid = kEmptyRect16;
}

bool FakeShellServices::getActiveViewPort(DocumentRecord*, DrawPort** port) {
    if (activePort == nullptr) {
        return false;
    }
    *port = activePort;
    return true;
}

// window is the FakeView that its constructor stored in the port. The result is in logical
// coordinates: a 100 x 80 view scrolled by (5, 0) from origin 0 gives {-5, 0, 95, 80}.
DeviceRect FakeShellServices::viewClientRect(void* window) {
    auto* view = static_cast<FakeView*>(window);
    const QPoint origin = view->memoryDC->windowOrigin();
    return {origin.x(), origin.y(), origin.x() + view->buffer.width(),
            origin.y() + view->buffer.height()};
}

void SketchDrawTest::SetUp() {
    DrawTest::SetUp();
    installGeometricKinds();
    installModelSketchServices();
    sketch = newSketch(nullptr);
    ASSERT_NE(sketch, nullptr);
    setCurrentSketch(sketch);
    // The window edges are 16-bit, so width and height must not exceed 32767.
    sketch->window =
        Rect16{0, 0, static_cast<std::int16_t>(width_), static_cast<std::int16_t>(height_)};
    setBoxMargin(kMargin);
}

void SketchDrawTest::TearDown() {
    setBoxMargin(0);
    // Cleared before the sketch is freed, so the engine is not left with a dangling current
    // sketch.
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    DrawTest::TearDown();
}

}  // namespace trellion::testing
