/*
 * Draws axes and coordinate-system grids from their objects and enters the drawing functions in
 * the kind classes. The screen and output entries lead into the same axis and grid routines and
 * differ in the placement they hand over, which shifts and then scales origins. Colour and opacity
 * travel through the shared current drawing state, so a CurrentStateScope has to be alive while a
 * grid or axis is drawn.
 */
#include "draw/shapes/axes/coordinate_drawing.h"

#include <algorithm>

#include "compute/axes/axis_ticks_of_axis.h"
#include "draw/shapes/axes/axis_drawing.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/axes/grid_drawing.h"
#include "draw/shapes/geometric_kinds/kind_draw_slots.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "core/memory/list_arena.h"
#include "model/kinds/axes/axis_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/object_kind.h"

#include "model/update/output_placement.h"

namespace trellion {

namespace {

Rect16 rect16Of(const DeviceRect& rect) {
    return {clampToInt16(rect.left), clampToInt16(rect.top), clampToInt16(rect.right),
            clampToInt16(rect.bottom)};
}

// Sets the current drawing state for the call and puts it back on leaving.
class CurrentStateScope {
  public:
    // The initialiser list copies the state before the body overwrites it; state_ must stay
    // declared ahead of saved_, or the copy would read an unbound reference.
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

// The grid where the pass's placement puts it; the frame is the port's, in
// device pixels.
void drawGrid(DrawPort* port, GObj* system, bool selected, const OutputPlacement& placement) {
    const CoordSysData& data = coordSysData(system);
    GridDrawing grid;
    const Rect16 frame = rect16Of(port->frameRect);
    // Shift first, then scale: an origin at 100 with offset 20 and scale 2 lands at 240, while a
    // spacing of 30 takes no offset and becomes 60.
    grid.originX = (data.origin.x + placement.offsetX) * placement.scale;
    grid.originY = (data.origin.y + placement.offsetY) * placement.scale;
    grid.xSpacing = data.gridSpacingX * placement.scale;
    grid.ySpacing = data.gridSpacingY * placement.scale;
    // Has to follow the four assignments above, since the index range is counted from the placed
    // origin in placed spacings.
    grid.index = gridIndexRect(frame, grid.originX, grid.originY, grid.xSpacing, grid.ySpacing);
    grid.dotted = data.dotted != 0;
    grid.lined = !grid.dotted;
    grid.pointSize = system->pointSize;
    grid.highlighted = selected;
    grid.clip = rect16Of(port->pageRect);
    if (data.gridForm == kPolarGrid) {
        drawPolarGrid(grid);
    } else {
        drawSquareGrid(grid);
    }
}

const OutputPlacement kInPlace;

// Whether a shown coordinate system draws its grid across the axis.
bool showsGrid(GObj* axis) {
    // Hidden systems are passed over and the first shown one settles the answer.
    for (GObj* child : listPointers<GObj>(axis->children)) {
        if (child->kind == kind::CoordSys && child->hidden == kShown) return true;
    }
    return false;
}

void drawAxisPlaced(DrawContext* context, GObj* axis, const OutputPlacement& placement);

// Printing and exporting draw what the screen shows, without the halo, where
// the pass's placement puts it.
void drawAxisForOutput(DrawContext* context, GObj* axis, void* extra) {
    drawAxisPlaced(context, axis, outputPlacementOf(extra));
}
void drawCoordSysForOutput(DrawContext* context, GObj* system, void* extra) {
    DrawPort* port = context->port;
    const ColorRef color = isDrawnHighlighted(system) ? port->emphasisColor : system->color;
    CurrentStateScope state(port, color, gobjFillOpacity(system), 1.0f, 2);
    drawGrid(port, system, false, outputPlacementOf(extra));
}

void drawAxisPlaced(DrawContext* context, GObj* axis, const OutputPlacement& placement) {
    DrawPort* port = context->port;
    // Into a layer (traces) an axis is drawn as the line it is.
    if (port->graphics != nullptr && port->graphics != port->renderGraphics) {
        drawStraightGObj(context, axis);
        return;
    }
    AxisTickState ticks = axisTickStateOf(axis);
    if (!buildTickLabelTemplates(ticks.templates)) {
        return;
    }
    const ColorRef color = isDrawnHighlighted(axis) ? port->emphasisColor : axis->color;
    // The axis drawing picks its pen widths and patterns from the line it is given; the colour and
    // opacity set here are what it keeps, the opacity for its labels too.
    CurrentStateScope state(port, color, gobjFillOpacity(axis),
                            lineStyleMetric(axis->lineWidth).width, axis->linePattern);
    AxisLine line = axisLineOf(axis);
    line.clearsLabelBacks = showsGrid(axis);
    line.originX = (line.originX + placement.offsetX) * placement.scale;
    line.originY = (line.originY + placement.offsetY) * placement.scale;
    // Steps per tick and per label are left alone, so the same multiples carry ticks and labels
    // whatever the output scale.
    ticks.scale.unit *= placement.scale;
    ticks.scale.stepSpacing *= placement.scale;
    const Rect16 page = rect16Of(port->pageRect);
    if (line.horizontal) {
        drawHorizontalAxis(port, line, ticks, page);
    } else {
        drawVerticalAxis(port, line, ticks, page);
    }
}

}  // namespace

void drawAxisGObj(DrawContext* context, GObj* axis) {
    drawAxisPlaced(context, axis, kInPlace);
}

void drawCoordSysGObj(DrawContext* context, GObj* system) {
    DrawPort* port = context->port;
    const ColorRef color = isDrawnHighlighted(system) ? port->emphasisColor : system->color;
    CurrentStateScope state(port, color, gobjFillOpacity(system), 1.0f, 2);
    drawGrid(port, system, false, kInPlace);
}

// Draws the grid with selected set, which makes line widths and dot radii come from the
// highlighted style rows. For a lined grid, the grid's own pen replaces the width given to the
// scope.
void drawCoordSysHalo(DrawContext* context, GObj* system) {
    DrawPort* port = context->port;
    CurrentStateScope state(port, port->selectionOutlineColor, 1.0f, 3.0f, 2);
    drawGrid(port, system, true, kInPlace);
}

// An axis takes the straight-line halo, which is not drawn by the tick code used here; a
// coordinate system's halo is its whole grid.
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
