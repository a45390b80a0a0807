#include "draw/shapes/box_kinds/text_object_drawing.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "mathtext/captions/text_object.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/draw_port_interface.h"

#include "draw/port/draw_port.h"
#include "draw/shapes/box_kinds/object_fading.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

namespace {

constexpr int kEmphasisFrameGrowth = 2;
constexpr int kEmphasisFramePenWidth = 3;

// Draws with the pen and brush for the call and deletes them afterwards.
void drawRectangleWith(DeviceContext* dc, GdiObject* pen, GdiObject* brush, int left, int top,
                       int right, int bottom) {
    dc->selectObject(pen);
    dc->selectObject(brush);
    dc->rectangle(left, top, right, bottom);
}

}  // namespace

void drawTextBearingGObj(DrawContext* context, GObj* obj) {
    const std::uint8_t flags = gobjDrawFlags(obj);
    FadeLevelScope fade(flags);
    DrawContext own = *context;
    own.opacity = gobjDrawOpacity(obj);
    DrawPort* port = context->port;
    if (port == nullptr) {
        // Measuring and recording passes have no port of this layer.
        drawScaledTextObject(&own, obj);
        return;
    }
    GdiModeScope gdi;
    enterGdiMode(&gdi, port);
    DeviceContext* dc = port->deviceContext;
    const int level = dc != nullptr ? dc->saveDC() : 0;
    if (dc != nullptr) {
        dc->intersectClipRect(port->frameRect);
    }
    drawScaledTextObject(&own, obj);
    if (dc != nullptr) {
        dc->restoreDC(level);
    }
    if (dc != nullptr && (flags & kDrawHighlighted) != 0) {
        const int saved = dc->saveDC();
        GdiObject* pen = createPen(kPenSolid, kEmphasisFramePenWidth, port->emphasisColor);
        const Rect16& box = obj->screenBox;
        drawRectangleWith(dc, pen, stockObject(StockObject::NullBrush),
                          box.left - kEmphasisFrameGrowth, box.top - kEmphasisFrameGrowth,
                          box.right + kEmphasisFrameGrowth, box.bottom + kEmphasisFrameGrowth);
        dc->restoreDC(saved);
        deleteObject(pen);
    }
    leaveGdiMode(&gdi);
}

void drawTextBearingSelection(DrawContext* context, GObj* obj) {
    DrawPort* port = context != nullptr ? context->port : nullptr;
    if (port == nullptr) {
        return;
    }
    GdiModeScope gdi;
    enterGdiMode(&gdi, port);
    if (DeviceContext* dc = port->deviceContext) {
        const int level = dc->saveDC();
        GdiObject* edgePen = createPen(kPenSolid, 1, port->selectionFillColor);
        GdiObject* innerPen = createPen(kPenSolid, 1, port->backgroundColor);
        GdiObject* highlight = createSolidBrush(port->highlightColor);
        GdiObject* handle = createSolidBrush(port->selectionFillColor);
        dc->setTextColor(isDrawnHighlighted(obj) ? port->emphasisColor : obj->color);
        const Rect16& box = obj->screenBox;
        drawRectangleWith(dc, edgePen, stockObject(StockObject::NullBrush), box.left - 1,
                          box.top - 1, box.right + 1, box.bottom + 1);
        drawRectangleWith(dc, innerPen, highlight, box.left, box.top, box.right, box.bottom);
        if (isEditableCaption(obj) && isSelectedGObj(*obj) && obj->selectable != 0) {
            drawRectangleWith(dc, edgePen, handle, box.right - 4, box.bottom - 4, box.right + 1,
                              box.bottom + 1);
        }
        // The box covers the text drawn before it: the text goes on top.
        // Its drawing flags are read as they stand (a text's drawing reads
        // no selected flag), never set for the call: the threads drawing
        // the other bands of the pass read them meanwhile.
        if (auto draw = kindClass(obj->kind).draw) {
            draw(context, obj);
        }
        dc->restoreDC(level);
        deleteObject(edgePen);
        deleteObject(innerPen);
        deleteObject(highlight);
        deleteObject(handle);
    }
    leaveGdiMode(&gdi);
}

void installTextBearingDrawing() {
    for (KindId id : {kind::Text, kind::Measure, kind::Expression}) {
        KindClass& c = kindClassForSetup(id);
        c.draw = drawTextBearingGObj;
        c.drawSelection = drawTextBearingSelection;
        // Printing and pictures draw the text as the screen does: in print
        // mode its box and its layout take the print origin and scale.
        c.drawForOutput = [](DrawContext* context, GObj* obj, void*) { drawTextBearingGObj(context, obj); };
    }
}

}  // namespace trellion
