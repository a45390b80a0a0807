/*
 * Makes and selects pens in two separate ways. Cached pens go on the object stack of the current
 * drawing level and are deleted when that level ends. Pushed pens have their own stack, and each
 * entry keeps the device context, its save level and the previous pen colour, so that a pop can
 * undo the push. The rectangle helpers make a brush for a single call and delete it afterwards.
 */
#include "draw/port/drawing_pass/port_pens.h"

#include <vector>

#include "core/float_to_int.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/drawing_pass/port_text_style.h"

namespace trellion {

void selectPortPen(const DrawContext& context, int width) {
    DrawingState& state = drawingState();
    DeviceContext* dc = context.port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    const ColorRef color =
        colorForStyle(context.style, context.port->backgroundColor, context.opacity);
    const PenCache& cache = state.penCache;
    // A matching colour and width are not enough: a restored device context may have another pen
    // selected, so the cached pen must also be the selected one.
    if (cache.pen != nullptr && dc->selectedPen() == cache.pen && cache.color == color &&
        cache.width == width && cache.dc == dc) {
        return;
    }
    // The stack entry is obtained before the pen is created, so each pen made here has an owner to
    // delete it. If creation fails, the null entry is skipped by the sweep.
    if (GdiObjectStackEntry* entry =
            pushGdiObjectEntry(state.portObjectStack, nullptr, state.portDrawingDepth)) {
        entry->object = createPen(kPenSolid, width, color);
        if (entry->object != nullptr) {
            dc->selectObject(entry->object);
            state.penCache = PenCache{entry->object, color, width, dc};
        }
    }
}

void selectPortPenRounded(const DrawContext& context, float width) {
    // Adding 0.5 before truncation does the rounding: 2.5 becomes 3.0 and gives 3, while 0.2
    // becomes 0.7, truncates to 0 and is raised to 1.
    selectPortPen(context, truncateToRange(width + 0.5, 1, kWidestPortPen));
}

void pushPortPen(const DrawContext& context) {
    DeviceContext* dc = context.port->deviceContext;
    const ColorRef color =
        colorForStyle(context.style, context.port->backgroundColor, context.opacity);
    DrawingState& state = drawingState();
    PushedPortPen entry{nullptr, dc, 0, state.penColor};
    // Without a device context the entry is still pushed, so that pushes and pops stay paired and
    // the pen colour is tracked.
    if (dc != nullptr) {
        entry.saveLevel = dc->saveDC();
        entry.pen = createPen(kPenSolid, 1, color);
        dc->selectObject(entry.pen);
        dc->selectObject(stockObject(StockObject::NullBrush));
    }
    state.penColor = color;
    state.penStack.push_back(entry);
}

void popPortPen() {
    DrawingState& state = drawingState();
    if (state.penStack.empty()) {
        return;
    }
    const PushedPortPen entry = state.penStack.back();
    state.penStack.pop_back();
    if (entry.dc != nullptr) {
        // Restoring to the recorded level also drops any saves made after the push, and it
        // deselects the pen before its deletion.
        entry.dc->restoreDC(entry.saveLevel);
    }
    deleteObject(entry.pen);
    state.penColor = entry.previousPenColor;
}

ColorRef portPenColor() {
    return drawingState().penColor;
}

void freePortPenStack() {
    DrawingState& state = drawingState();
    for (const PushedPortPen& entry : state.penStack) {
        deleteObject(entry.pen);
    }
    state.penStack.clear();
    state.penStack.shrink_to_fit();
    state.penColor = 0;
}

void drawRectPenColor(DrawPort* port, Rect16 rect) {
    DeviceContext* dc = port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    GdiObject* brush = createSolidBrush(drawingState().penColor);
    const int level = dc->saveDC();
    // The brush is selected inside a save and restore, so the previous one is back before this one
    // is deleted. The selected pen still draws the outline.
    dc->selectObject(brush);
    dc->rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc->restoreDC(level);
    deleteObject(brush);
}

void fillRectHighlight(DrawPort* port, Rect16 rect) {
    DeviceContext* dc = port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    GdiObject* brush = createSolidBrush(port->highlightColor);
    dc->fillRect({rect.left, rect.top, rect.right, rect.bottom}, brush);
    deleteObject(brush);
}

}  // namespace trellion
