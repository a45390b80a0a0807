/*
 * Opens and closes nested drawing levels on a port, and wraps text drawing around such a level. An
 * open level has saved the device context and raised a shared depth counter. Objects pushed on the
 * shared stack at that depth belong to it. Closing a level restores the device context, deletes
 * the objects of that depth and repairs the caches that pointed at them. Begin and end calls must
 * pair, innermost first, on the same port.
 */
#include "draw/port/drawing_pass/port_drawing_levels.h"

#include "draw/port/drawing_pass/drawing_state.h"

namespace trellion {

namespace {

// The font of the nearest entry below `index`, or null.
GdiObject* nearestFontBelow(GdiObjectStack* stack, int index) {
    for (int i = index - 1; i >= 0; --i) {
        GdiObject* object = gdiObjectStackEntry(stack, i)->object;
        if (object != nullptr && object->type == GdiObjectType::Font) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace

void beginPortDrawing(DrawPort* port) {
    DrawingState& state = drawingState();
    if (port->graphics == nullptr) {
        attachGraphicsToPort(port, Graphics::onDeviceContext(port->targetDC));
    }
    if (state.portObjectStack == nullptr) {
        state.portObjectStack = newGdiObjectStack();
    }
    // Without a stack nothing is saved and the depth stays put. The false pushed here tells the
    // matching endPortDrawing to restore and sweep nothing.
    if (state.portObjectStack == nullptr) {
        state.levelOpened.push_back(false);
        return;
    }
    DeviceContext* dc = port->deviceContext;
    if (dc != nullptr) {
        dc->saveDC();
    }
    if (state.portDrawingDepth == 0) {
        truncateGdiObjectStack(state.portObjectStack, 0);
        // Entry 0 only remembers the font selected when drawing began; it is
        // never deleted (its depth 0 is never swept).
        pushGdiObjectEntry(state.portObjectStack, dc ? dc->selectedFont() : nullptr, 0);
        state.fontCache = FontCache{};
    }
    ++state.portDrawingDepth;
    state.levelOpened.push_back(true);
}

void endPortDrawing(DrawPort* port) {
    DrawingState& state = drawingState();
    if (state.levelOpened.empty()) {
        return;
    }
    const bool opened = state.levelOpened.back();
    state.levelOpened.pop_back();
    if (!opened) {
        return;
    }
    // The restore comes before the sweep, so that the level's fonts and pens are no longer
    // selected when they are deleted.
    if (port->deviceContext != nullptr) {
        port->deviceContext->restoreDC(-1);
    }
    GdiObjectStack* stack = state.portObjectStack;
    const int depth = state.portDrawingDepth;
    int top = gdiObjectStackCount(stack);
    // Entries lie in order of depth, so the sweep can stop at the first one from an outer level.
    // Ending depth 2 over entries of depths 0, 1, 2, 2 deletes the last two and leaves top at 2.
    while (top > 0 && gdiObjectStackEntry(stack, top - 1)->depth >= depth) {
        GdiObject* object = gdiObjectStackEntry(stack, top - 1)->object;
        if (object != nullptr) {
            if (object == state.penCache.pen) {
                state.penCache = PenCache{};
            }
            if (object == state.fontCache.font) {
                // The search starts below the entry being deleted, while the entries there are
                // still intact.
                state.fontCache.font = nearestFontBelow(stack, top - 1);
            }
            deleteObject(object);
        }
        --top;
    }
    truncateGdiObjectStack(stack, top);
    if (--state.portDrawingDepth == 0) {
        truncateGdiObjectStack(stack, 0);
    }
}

void beginTextDrawing(const DrawContext& context) {
    DrawingState& state = drawingState();
    DrawPort* port = context.port;
    state.textOpacity = context.opacity;
    beginGdiScope(port);
    if (DeviceContext* dc = port->deviceContext) {
        // The mode changes before the level saves the device context, so the restore in
        // endPortDrawing brings back the transparent mode and endTextDrawing must set the older
        // one itself.
        port->savedBackgroundMode = dc->setBackgroundMode(kBackgroundTransparent);
        if (state.portDrawingDepth == 0) {
            state.rememberedTextPen = dc->selectedPen();
        }
    }
    beginPortDrawing(port);
}

void endTextDrawing(const DrawContext& context) {
    DrawingState& state = drawingState();
    DrawPort* port = context.port;
    endPortDrawing(port);
    DeviceContext* dc = port->deviceContext;
    if (dc != nullptr) {
        // Depth 0 here means that the outermost text block has just ended, the same case in which
        // beginTextDrawing remembered the pen.
        if (state.portDrawingDepth == 0 && state.rememberedTextPen != nullptr &&
            dc->selectedPen() != state.rememberedTextPen) {
            GdiObject* other = dc->selectObject(state.rememberedTextPen);
            if (other == state.penCache.pen) {
                state.penCache = PenCache{};
            }
            deleteObject(other);
        }
        if (port->savedBackgroundMode != 0) {
            dc->setBackgroundMode(port->savedBackgroundMode);
        }
    }
    endGdiScope(port);
}

}  // namespace trellion
