#include "compute/tables/table_drawing.h"

#include "compute/tables/table_data.h"
#include "compute/tables/table_layout.h"
#include "core/rect16.h"
#include "mathtext/layout/mfs_layout.h"
#include "model/geometry/view_mapping.h"
#include "model/objects/gobj.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

// A rule `pad` pixels thick, as a filled rectangle so that it covers whole pixels.
void fillRule(DrawPortServices& port, int left, int top, int right, int bottom) {
    port.fillRectCurrentColor(static_cast<float>(left), static_cast<float>(top),
                              static_cast<float>(right), static_cast<float>(bottom));
}

}  // namespace

void drawTableGrid(const DrawContext& context, GObj* table, const Rect16& box, GObjColor color) {
    DrawPortServices* port = drawPortServices();
    TableData& data = tableData(table);
    if (port == nullptr || data.cells == nullptr || data.columnCount < 2 || data.rowCount < 2) {
        return;
    }
    const int pad = tableCellPad();
    // Margin, frame, cells with rules between them, frame, margin.
    const int frameLeft = box.left + pad;
    const int frameTop = box.top + pad;
    const int frameRight = box.left + data.width - 2 * pad;
    const int frameBottom = box.top + data.height - 2 * pad;

    CurrentDrawingState& state = port->currentDrawingState();
    const CurrentDrawingState saved = state;
    state.port = context.port;
    state.color = color;
    state.opacity = context.opacity;
    fillRule(*port, frameLeft, frameTop, frameRight + pad, frameTop + pad);
    fillRule(*port, frameLeft, frameBottom, frameRight + pad, frameBottom + pad);
    fillRule(*port, frameLeft, frameTop, frameLeft + pad, frameBottom + pad);
    int x = frameLeft + pad;
    for (std::int32_t c = 1; c < data.columnCount; ++c) {
        x += tableCell(data, 0, c).size;
        fillRule(*port, x, frameTop, x + pad, frameBottom + pad);
        x += pad;
    }
    int y = frameTop + pad;
    for (std::int32_t r = kHeaderRow; r + 1 < data.rowCount; ++r) {
        y += tableCell(data, r, 0).size;
        fillRule(*port, frameLeft, y, frameRight + pad, y + pad);
        y += pad;
    }
    state = saved;

    DrawContext text = context;
    text.style = table->labelStyle;
    y = frameTop + pad;
    for (std::int32_t r = kHeaderRow; r < data.rowCount; ++r) {
        x = frameLeft + pad;
        for (std::int32_t c = 1; c < data.columnCount; ++c) {
            if (MfsNode* tree = tableCell(data, r, c).tree) {
                text.originX = clampToInt16(x + pad);
                text.originY = clampToInt16(y + pad + tree->ascent);
                drawMfsTree(text, tree, nullptr);
            }
            x += tableCell(data, 0, c).size + pad;
        }
        y += tableCell(data, r, 0).size + pad;
    }
}

void drawTableObject(DrawContext* context, GObj* table) {
    drawTableObjectIn(context, table, table->color);
}

void drawTableObjectIn(DrawContext* context, GObj* table, GObjColor color) {
    DrawPortServices* services = drawPortServices();
    Point16 origin;
    double zoom = 1.0;
    DrawContext own = *context;
    own.opacity = context->opacity * table->opacity;
    if (services == nullptr || !services->passViewTransform(context->port, &origin, &zoom)) {
        drawTableGrid(own, table, table->screenBox, color);
        return;
    }
    // The box as the pass maps it is the grid's own: the table's is left as
    // it is, for the threads drawing the other bands of the pass read it.
    const Rect16 box = viewMappedRect(table->screenBox, origin, zoom);
    if (zoom == 1.0) {
        drawTableGrid(own, table, box, color);
        return;
    }
    // The cells take the pass's scale when laid out on its port (a pass at
    // another scale, printing or export, is drawn whole on one thread).
    restyleTable(table);
    drawTableGrid(own, table, box, color);
    restyleTable(table);
}

}  // namespace trellion
