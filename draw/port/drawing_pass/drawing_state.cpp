/*
 * Decides which drawing record a thread works with and sets the module up and down. A thread
 * inside a DrawingPassScope gets that scope's record; any other thread gets the module's. The
 * system colours are one shared value outside both.
 */
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/regions/pick_region_recording.h"

#include "draw/port/color_utilities.h"
#include "draw/port/draw_port_services.h"
#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/text/font_list.h"
#include "draw/shapes/geometric_kinds/kind_draw_slots.h"
#include "draw/port/measuring_port.h"
#include "draw/port/drawing_pass/port_pens.h"
#include "draw/port/drawing_pass/port_text_style.h"
#include "draw/pictures/images/resource_image.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "draw/view_services.h"
#include "mathtext/symbols/symbol_codes.h"
#include "model/objects/kind_tables/shape_ops.h"

namespace trellion {

namespace {
DrawingState state;
SystemColors colors;
thread_local DrawingState* passState = nullptr;

// Clears each pointer after freeing it, so the record can be used or freed again without deleting
// a handle twice.
void freePassStacks(DrawingState& pass) {
    for (const PushedPortPen& entry : pass.penStack) {
        deleteObject(entry.pen);
    }
    pass.penStack.clear();
    freePagedTable(pass.portObjectStack);
    pass.portObjectStack = nullptr;
    deleteObject(pass.penCache.pen);
    pass.penCache = PenCache{};
}
}  // namespace

DrawingState& drawingState() {
    return passState != nullptr ? *passState : state;
}

// Copies chosen settings rather than the whole record: copied stacks and caches would leave two
// records deleting the same pens. Keeping the previous record lets scopes nest.
DrawingPassScope::DrawingPassScope(const DrawingState& from) : previous_(passState) {
    state_.current = from.current;
    state_.textOpacity = from.textOpacity;
    state_.fadeLevel = from.fadeLevel;
    state_.xorDrawingDC = from.xorDrawingDC;
    state_.print = from.print;
    state_.penColor = from.penColor;
    state_.gdiplusStarted = from.gdiplusStarted;
    passState = &state_;
}

// Must run on the thread that built the scope, because passState is per thread.
DrawingPassScope::~DrawingPassScope() {
    freePassStacks(state_);
    passState = previous_;
}

SystemColors systemColors() {
    return colors;
}

void setSystemColors(const SystemColors& newColors) {
    colors = newColors;
}

void startDrawing() {
    startGdiplus();
    installDrawPortServices();
    installKindDrawing();
}

void stopDrawing() {
    setDrawPortServices(nullptr);
    releaseDesktopScratch();
    freePortPenStack();
    // The handles have to go before the record is overwritten below, which would lose the pointers
    // to them.
    freePagedTable(state.portObjectStack);
    deleteObject(state.penCache.pen);
    state = DrawingState{};
    colors = SystemColors{};
    resetColorUtilities();
    scaleStyleMetrics(1.0);
    releasePointBuffer();
    resetShapeOps();
    clearPickRegions();
    resetFontList();
    setSketchServices(nullptr);
    setShellServices(nullptr);
    setResourceLookup(nullptr);
    setSymbolFontOnlyCharacters(u"p");
    stopGdiplus();
}

}  // namespace trellion
