/*
 * Draws axis objects and the grids of coordinate systems, and enters these functions in the
 * drawing slots of the two kinds. Colour, opacity, line width and pattern are not passed on as
 * arguments: the entry points put them into the shared current drawing state through a
 * CurrentStateScope, then call the axis or grid code, and the scope puts the old values back on
 * return. The scope must therefore live until the drawing call is over.
 */
#include "draw/coordinate_drawing.h"

#include <algorithm>

#include "compute/axes/axis_ticks_of_axis.h"
#include "draw/axis_drawing.h"
#include "draw/drawing_state.h"
#include "draw/gobj_draw_scope.h"
#include "draw/grid_drawing.h"
#include "draw/kind_draw_slots.h"
#include "draw/style_metrics.h"
#include "model/kinds/axis_data.h"
#include "model/objects/kind_class.h"
#include "model/objects/object_kind.h"

namespace trellion {

namespace {

Rect16 rect16Of(const DeviceRect& rect) {
    return {clampToInt16(rect.left), clampToInt16(rect.top), clampToInt16(rect.right),
            clampToInt16(rect.bottom)};
}

// Sets the current drawing state for the call and puts it back on leaving.
class CurrentStateScope {
  public:
    // state_ is declared before saved_, so the reference is bound first and saved_ copies the old
    // values before the body overwrites them. Swapping the two declarations would copy through an
    // unbound reference.
    CurrentStateScope(DrawPort* port, ColorRef color, float opacity, float width, int style)
        : state_(drawingState().current), saved_(state_) {
        state_ = {port, color, opacity, width, style};
    }
    ~CurrentStateScope() { state_ = saved_; }
    CurrentStateScope(const CurrentStateScope&) = delete;
    CurrentStateScope& operator=(const CurrentStateScope&) = delete;

  private:
    CurrentDrawingState& state_;
    CurrentDrawingState saved_;
};

// Shared by the plain grid and the halo: `selected` sets only the highlight flag, and the colour
// and width come from the state the caller has set. The grid's index range is worked out from the
// frame, while its clip is the page.
void drawGrid(DrawPort* port, GObj* system, bool selected) {
    const CoordSysData& data = coordSysData(system);
    GridDrawing grid;
    const Rect16 frame = rect16Of(port->frameRect);
    grid.index = gridIndexRect(frame, data.origin.x, data.origin.y, data.gridSpacingX,
                               data.gridSpacingY);
    grid.xSpacing = data.gridSpacingX;
    grid.ySpacing = data.gridSpacingY;
    grid.dotted = data.dotted != 0;
    grid.lined = !grid.dotted;
    grid.pointSize = system->pointSize;
    grid.highlighted = selected;
    grid.originX = data.origin.x;
    grid.originY = data.origin.y;
    grid.clip = rect16Of(port->pageRect);
    if (data.gridForm == kPolarGrid) {
        drawPolarGrid(grid);
    } else {
        drawSquareGrid(grid);
    }
}

// Printing and exporting draw what the screen shows, without the halo.
void drawAxisForOutput(DrawContext* context, GObj* axis, void*) {
    drawAxisGObj(context, axis);
}
void drawCoordSysForOutput(DrawContext* context, GObj* system, void*) {
    drawCoordSysGObj(context, system);
}

}  // namespace

void drawAxisGObj(DrawContext* context, GObj* axis) {
    DrawPort* port = context->port;
    // Into a layer (traces) an axis is drawn as the line it is.
    if (port->graphics != nullptr && port->graphics != port->renderGraphics) {
        drawStraightGObj(context, axis);
        return;
    }
    AxisTickState ticks = axisTickStateOf(axis);
    // Tested before the state is changed: without label templates nothing of the axis is drawn,
    // not even its line.
    if (!buildTickLabelTemplates(ticks.templates)) {
        return;
    }
    const ColorRef color = isDrawnHighlighted(axis) ? port->emphasisColor : axis->color;
    CurrentStateScope state(port, color, gobjFillOpacity(axis),
                            lineStyleMetric(axis->lineWidth).width, axis->linePattern);
    const AxisLine line = axisLineOf(axis);
    const Rect16 page = rect16Of(port->pageRect);
    if (line.horizontal) {
        drawHorizontalAxis(port, line, ticks, page);
    } else {
        drawVerticalAxis(port, line, ticks, page);
    }
}

void drawCoordSysGObj(DrawContext* context, GObj* system) {
    DrawPort* port = context->port;
    const ColorRef color = isDrawnHighlighted(system) ? port->emphasisColor : system->color;
    CurrentStateScope state(port, color, gobjFillOpacity(system), 1.0f, 2);
    drawGrid(port, system, false);
}

void drawCoordSysHalo(DrawContext* context, GObj* system) {
    DrawPort* port = context->port;
    // Fully opaque and 3 wide where the plain grid has 1, so it reaches one unit past the line on
    // either side.
    CurrentStateScope state(port, port->selectionOutlineColor, 1.0f, 3.0f, 2);
    drawGrid(port, system, true);
}

// Has to run before objects of these kinds are drawn through the slots. An axis takes the straight
// line's halo, a coordinate system its own.
void installCoordinateDrawing() {
    KindClass& axis = kindClassForSetup(kind::Axis);
    axis.draw = drawAxisGObj;
    axis.drawSelection = drawStraightHalo;
    axis.drawForOutput = drawAxisForOutput;
    KindClass& system = kindClassForSetup(kind::CoordSys);
    system.draw = drawCoordSysGObj;
    system.drawSelection = drawCoordSysHalo;
    system.drawForOutput = drawCoordSysForOutput;
}

}  // namespace trellion
