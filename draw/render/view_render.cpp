/*
 * Runs one render pass on a port and looks after its layer bitmaps. beginViewRender paints the
 * background through the device context, then opens graphics on that context and on each layer;
 * endViewRender must follow, as it finishes the surfaces and deletes those graphics. In between,
 * drawObjectIntoTopLayer points the port at a layer for one object, and compositePortLayers draws
 * the layers onto the port in index order, with nextLayer recording how far the pass has come.
 */
#include "draw/render/view_render.h"

#include <algorithm>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/render/pixel_buffer.h"
#include "draw/spans/span_fill.h"
#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {

namespace {

DeviceRect toDeviceRect(const Rect16& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The old brush is selected back before the new one is deleted, because a GDI object must not be
// deleted while a context still holds it.
void fillWithColor(DeviceContext* dc, const DeviceRect& rect, ColorRef color) {
    GdiObject* brush = createSolidBrush(color);
    GdiObject* previous = dc->selectObject(brush);
    dc->patBlt(rect);
    dc->selectObject(previous);
    deleteObject(brush);
}

}  // namespace

// The clip is selected before the background is filled, so the fill stays inside it. A null `clip`
// leaves the context's clip as it was.
void beginViewRender(const std::optional<Rect16>& rect, const DeviceRect* clip, DrawPort* port) {
    DeviceContext* dc = port->deviceContext;
    if (dc != nullptr) {
        if (clip != nullptr) {
            dc->selectClipRect(clip);
        }
        fillWithColor(dc, rect ? toDeviceRect(*rect) : port->bufferExtent, port->backgroundColor);
        // The pass's fills wait as spans and are blended row by row when
        // anything else draws on the image: where fills lie over each other,
        // each row is read from memory once, not once a fill.
        if (dc->surface() && dc->surface()->image() != nullptr &&
            dc->surface()->image()->sizeInBytes() >= kDeferredFillBytes) {
            dc->surface()->setSpansDeferred(true);
        }
    }
    port->renderGraphics = openGraphicsOnDC(dc);
    port->nextLayer = 0;
    for (PortLayerSlot& slot : port->layers) {
        if (slot.bitmap != nullptr) {
            slot.graphics = newGraphicsHolder(graphicsForPixelBuffer(slot.bitmap));
        }
    }
    // From here the port draws through graphics and holds no device context. Code that needs one
    // has to ask for it with setPortMode.
    port->graphics = port->renderGraphics;
    port->deviceContext = nullptr;
    port->mode = port->graphics ? kPortModeGdiplus : kPortModeNone;
}

void endViewRender(DrawPort* port) {
    // The pass leaves the off-screen bitmap and the layers complete, with no
    // painter on them, for the paint to copy and the fader to change.
    GraphicsHolder* render = port->renderGraphics;
    if (render != nullptr) {
        // A device context still on the port was borrowed from these graphics, so it goes back
        // before they are deleted.
        if (port->deviceContext != nullptr) {
            render->graphics->releaseHdc(port->deviceContext);
        }
        if (render->originDC != nullptr) {
            render->originDC->selectClipRect(nullptr);
            if (render->originDC->surface()) {
                render->originDC->surface()->setSpansDeferred(false);
                render->originDC->surface()->finish();
            }
        }
        deleteGraphicsHolder(render);
    }
    // Only the graphics go; the bitmaps stay in their slots, so the traces on them last into the
    // next pass.
    for (PortLayerSlot& slot : port->layers) {
        if (slot.graphics != nullptr && slot.bitmap != nullptr && slot.bitmap->bitmap) {
            slot.bitmap->bitmap->surface()->finish();
        }
        deleteGraphicsHolder(slot.graphics);
        slot.graphics = nullptr;
    }
    port->renderGraphics = nullptr;
    port->graphics = nullptr;
    port->deviceContext = nullptr;
    port->mode = kPortModeNone;
}

// White is skipped, leaving the port as it is. Other colours fill frameRect, which the caller must
// have set.
void fillPortBackground(DrawPort* port) {
    SketchServices* sketches = sketchServices();
    Sketch* sketch = sketches ? sketches->currentSketch() : nullptr;
    if (sketch == nullptr) {
        return;
    }
    const ColorRef background = sketches->backgroundColor(sketch);
    if (background == 0xFFFFFF) {
        return;
    }
    const int previous = setPortMode(port, kPortModeGdi);
    if (port->deviceContext != nullptr) {
        fillWithColor(port->deviceContext, port->frameRect, background);
    }
    setPortMode(port, previous);
}

// `last` is inclusive. nextLayer advances even past a layer that cannot be drawn, so each is tried
// once a pass: starting at 0, a call with last = 1 handles layers 0 and 1 and leaves nextLayer at
// 2, and repeating that call does nothing.
void compositePortLayers(DrawPort* port, int last) {
    const PrintState& print = drawingState().print;
    for (int i = port->nextLayer; i <= last && i < 3; ++i) {
        VQDPixelBuffer* layer = port->layers[static_cast<std::size_t>(i)].bitmap;
        port->nextLayer = i + 1;
        if (layer == nullptr || port->graphics == nullptr) {
            continue;
        }
        const int previous = setPortMode(port, kPortModeGdiplus);
        Graphics* graphics = port->graphics->graphics.get();
        if (print.printing) {
            const int saved = graphics->save();
            // Together these map a sketch coordinate v to (v + origin) * scale, as
            // clipPortToPrintPage does, so the layer lands in place on the page. On screen it is
            // stretched over frameRect instead.
            graphics->scaleTransform(print.scale, print.scale);
            graphics->translateTransform(print.origin.x, print.origin.y);
            drawPixelBufferRect(layer, graphics, layer->originX, layer->originY, layer->width,
                                layer->height);
            graphics->restore(saved);
        } else {
            const DeviceRect& frame = port->frameRect;
            drawPixelBufferRect(layer, graphics, frame.left, frame.top, frame.width(),
                                frame.height());
        }
        setPortMode(port, previous);
    }
}

void compositeLayersAfterPass(DrawPort* port, int sketchLayer) {
    SketchServices* sketches = sketchServices();
    Sketch* sketch = sketches ? sketches->currentSketch() : nullptr;
    if (port->nextLayer >= 3 || sketch == nullptr || rectIsEmpty(sketches->traceRect(sketch))) {
        return;
    }
    // Sketch layer 1 brings in only the first bitmap, any other layer the first two.
    compositePortLayers(port, sketchLayer == 1 ? 0 : 1);
}

void drawObjectIntoTopLayer(GObj* object, Rect16* rect, DrawPort* port, int sketchLayer) {
    SketchServices* sketches = sketchServices();
    int target = sketchLayer == 1 ? 0 : 1;
    // Falls back to the first layer when the second has no graphics. A slot with graphics also has
    // a bitmap, since beginViewRender opens graphics only on bitmaps.
    if (target == 1 && port->layers[1].graphics == nullptr) {
        target = 0;
    }
    PortLayerSlot& slot = port->layers[static_cast<std::size_t>(target)];
    if (slot.graphics == nullptr || sketches == nullptr) {
        return;
    }
    setPortMode(port, kPortModeGdiplus);
    GraphicsHolder* saved = port->graphics;
    port->graphics = slot.graphics;
    // The object's flags are replaced for this one drawing and must be put back afterwards, or it
    // would go on being drawn as a trace.
    const std::uint8_t flags = sketches->drawFlags(object);
    sketches->setDrawFlags(object, kTraceDrawFlag);
    sketches->drawGObj(port, object);
    sketches->setDrawFlags(object, flags);
    port->traceFadeCountdown = kTraceFadeStart;
    if (!rectIsEmpty(*rect)) {
        growPixelBufferDirtyRect(rect->left, rect->top, rect->right - rect->left,
                                 rect->bottom - rect->top, slot.bitmap);
    }
    // Clip for the caller, in the 16-bit range of sketch rectangles.
    const VQDPixelBuffer& layer = *slot.bitmap;
    intersectRects({clampToInt16(layer.originX), clampToInt16(layer.originY),
                    clampToInt16(layer.originX + layer.width),
                    clampToInt16(layer.originY + layer.height)},
                   *rect);
    // Drawing may have left the port in another mode, so it returns to GDI+ while the layer's
    // graphics are still in place, and only then are the saved ones restored.
    setPortMode(port, kPortModeGdiplus);
    port->graphics = saved;
    port->mode = saved ? kPortModeGdiplus : kPortModeNone;
}

// Clears the first two layers, the ones drawObjectIntoTopLayer draws into, and leaves the third
// alone.
void clearPortLayers(DrawPort* port) {
    for (int i = 0; i < 2; ++i) {
        if (VQDPixelBuffer* layer = port->layers[static_cast<std::size_t>(i)].bitmap) {
            clearPixelBuffer(layer);
            layer->dirtyWidth = 0;
            layer->dirtyHeight = 0;
        }
    }
    port->traceFadeCountdown = 0;
}

// beginViewRender makes the two pointers equal and drawObjectIntoTopLayer swaps only
// port->graphics, so a difference means a layer is the target.
bool isDrawingIntoLayer(const DrawPort* port) {
    return port->graphics != nullptr && port->renderGraphics != nullptr &&
           port->graphics != port->renderGraphics;
}

}  // namespace trellion
