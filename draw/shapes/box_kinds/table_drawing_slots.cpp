#include "draw/shapes/box_kinds/table_drawing_slots.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "compute/tables/table_drawing.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/draw_port_interface.h"

#include "draw/port/draw_port.h"
#include "draw/shapes/box_kinds/object_fading.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

void drawTableGObj(DrawContext* context, GObj* table) {
    const std::uint8_t flags = gobjDrawFlags(table);
    FadeLevelScope fade(flags);
    const GObjColor color = (flags & kDrawHighlighted) != 0 && context->port != nullptr
                                ? context->port->emphasisColor
                                : table->color;
    DrawContext own = *context;
    own.opacity = gobjDrawOpacity(table);
    drawTableObjectIn(&own, table, color);
}

void drawTableSelection(DrawContext* context, GObj* table) {
    DrawPort* port = context != nullptr ? context->port : nullptr;
    if (port == nullptr) {
        return;
    }
    GdiModeScope gdi;
    enterGdiMode(&gdi, port);
    drawTableGObj(context, table);
    if (DeviceContext* dc = port->deviceContext) {
        const int level = dc->saveDC();
        GdiObject* pen = createPen(kPenSolid, 1, port->selectionOutlineColor);
        dc->selectObject(pen);
        dc->selectObject(stockObject(StockObject::NullBrush));
        const Rect16& box = table->screenBox;
        dc->rectangle(box.left - 2, box.top - 2, box.right + 3, box.bottom + 3);
        dc->rectangle(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
        dc->restoreDC(level);
        deleteObject(pen);
    }
    leaveGdiMode(&gdi);
}

void installTableDrawing() {
    KindClass& c = kindClassForSetup(kind::Table);
    c.draw = drawTableGObj;
    c.drawSelection = drawTableSelection;
}

}  // namespace trellion
