#include "document/printing/print_mode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/styles/display_metrics.h"
#include "core/float_to_int.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/draw_port.h"
#include "draw/port/surface.h"
#include "draw/render/view_redraw.h"
#include "draw/render/view_render.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/sketch/sketch_bounds.h"
#include "model/update/draw_pass.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"

namespace trellion {
namespace {

// A page or margin in sketch units. A page that holds content spanning the
// coordinate range at a few percent measures far more than a coordinate; the
// bound only keeps a scale near zero from overflowing.
constexpr int kLargestPageUnits = 1 << 24;
std::int32_t pageUnits(double v) {
    return truncateToRange(v, 0, kLargestPageUnits);
}

// The centring offset of `grid` units of pages over `grown` units of content
// starting at `start`, kept so that the first page's corner stays a sketch
// coordinate: the print origin is one.
std::int32_t centringOffset(int grid, int grown, int start) {
    const int centred = (grid - grown) / 2;
    return std::clamp(centred, 0, std::max(0, start - std::numeric_limits<std::int16_t>::min()));
}

// The page in sketch units: the whole page, margins included. A scale that
// is not positive (no printer resolution) leaves no page, so nothing prints.
void setSketchPageSize(PrintInfo& info, double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) {
        info.sketchPageWidth = 0;
        info.sketchPageHeight = 0;
        return;
    }
    info.sketchPageWidth = pageUnits(std::ceil(info.pageWidth / scale));
    info.sketchPageHeight = pageUnits(std::ceil(info.pageHeight / scale));
}

int tilesAcross(int grown, int page) {
    return (grown - 1) / page + 1;
}

}  // namespace

double layOutPrintPages(PrintInfo& info, const Rect16& bounds, std::int32_t sketchResolution) {
    const double r = sketchResolution > 0 ? static_cast<double>(info.deviceResolution) / sketchResolution : 0.0;
    const int m = info.noMargin != 0 ? 0 : info.deviceResolution / 4;
    if (info.fitToPage != 0) {
        // An axis the content has no extent on does not limit the fit.
        const double width = (bounds.right - bounds.left) * r;
        const double height = (bounds.bottom - bounds.top) * r;
        double fit = 0;
        if (width > 0) fit = 100.0 * (info.pageWidth - 2 * m) / width;
        if (height > 0) {
            const double byHeight = 100.0 * (info.pageHeight - 2 * m) / height;
            fit = width > 0 ? std::min(fit, byHeight) : byHeight;
        }
        if (fit > 0) info.percent = fit;
    }
    const double scale = r * info.percent / 100;
    setSketchPageSize(info, scale);
    info.margin = scale > 0 && std::isfinite(scale) ? pageUnits(std::floor(m / scale)) : 0;
    const Rect16 grown = grownPrintBounds(info, bounds);
    const PrintGrid grid = printGrid(info, bounds);
    if (grid.columns <= 0 || grid.rows <= 0) {
        info.offsetX = info.offsetY = 0;
        return scale;
    }
    info.offsetX =
        centringOffset(grid.columns * info.sketchPageWidth, grown.right - grown.left, grown.left);
    info.offsetY =
        centringOffset(grid.rows * info.sketchPageHeight, grown.bottom - grown.top, grown.top);
    return scale;
}

Rect16 grownPrintBounds(const PrintInfo& info, const Rect16& bounds) {
    Rect16 grown = bounds;
    insetRect16(grown, -info.margin, -info.margin);
    return grown;
}

PrintGrid printGrid(const PrintInfo& info, const Rect16& bounds) {
    if (info.sketchPageWidth <= 0 || info.sketchPageHeight <= 0) return {};
    const Rect16 grown = grownPrintBounds(info, bounds);
    return {tilesAcross(grown.right - grown.left, info.sketchPageWidth),
            tilesAcross(grown.bottom - grown.top, info.sketchPageHeight)};
}

int printPageCount(const PrintInfo& info, const Rect16& bounds) {
    const PrintGrid grid = printGrid(info, bounds);
    return grid.columns <= 0 || grid.rows <= 0 ? 0 : grid.columns * grid.rows;
}

Rect16 printPageTile(const PrintInfo& info, const Rect16& bounds, int page) {
    const Rect16 grown = grownPrintBounds(info, bounds);
    int left = grown.left - info.offsetX;
    int top = grown.top - info.offsetY;
    const int gridLeft = left;
    // Row by row: a tile whose left edge would reach the grown right edge
    // starts the next row.
    for (int n = 1; n < page && info.sketchPageWidth > 0; ++n) {
        left += info.sketchPageWidth;
        if (left >= grown.right) {
            left = gridLeft;
            top += info.sketchPageHeight;
        }
    }
    return {clampToInt16(left), clampToInt16(top), clampToInt16(left + info.sketchPageWidth),
            clampToInt16(top + info.sketchPageHeight)};
}

double setUpPrintScale(PrintInfo* info, const Sketch* sketch) {
    PrintState& print = drawingState().print;
    if (sketch == nullptr || info == nullptr) {
        print.scale = 1.0;
        return 1.0;
    }
    print.scale = layOutPrintPages(*info, sketch->printBounds, globalPreferences().liveResolution);
    scaleDisplayMetrics(info->deviceResolution);
    return print.scale;
}

void setPrintScale(PrintInfo* info) {
    PrintState& print = drawingState().print;
    if (info == nullptr) {
        print.printing = false;
        print.previewing = false;
        print.scale = 1.0;
        initDisplayMetrics();
        scaleStyleMetrics(1.0);
        return;
    }
    const std::int32_t sketchResolution = globalPreferences().liveResolution;
    const int ratio = sketchResolution > 0 ? info->deviceResolution / sketchResolution : 0;
    print.scale = ratio * info->percent / 100;
    scaleDisplayMetrics(info->deviceResolution);
    setSketchPageSize(*info, print.scale);
    print.printing = true;
}

bool computePrintBounds(std::int32_t limitPlots) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) return false;
    PrintState& print = drawingState().print;
    const bool wasPrinting = print.printing;
    print.printing = true;
    const Rect16 savedUsed = sketch->usedBounds;
    sketchUsedBounds(limitPlots != 0);
    Rect16 bounds = sketch->usedBounds;
    sketch->usedBounds = savedUsed;
    print.printing = wasPrinting;
    if (rectIsEmpty(bounds)) {
        // A sketch holding only a coordinate system prints its axes and grid.
        bounds = kEmptyRect16;
        for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
            if (obj->constraint != constraint::CoordSys || !obj->defined || obj->hidden != kShown) continue;
            for (GObj* item : listPointers<GObj>(obj->children)) unionRect(bounds, item->screenBox);
        }
    }
    sketch->printBounds = bounds;
    return !rectIsEmpty(bounds);
}

bool comparePrintBounds(Sketch* sketch, Rect16* full, Rect16* limited) {
    CurrentSketchScope scope(sketch);
    if (sketch == nullptr) {
        *full = *limited = kEmptyRect16;
        return true;
    }
    const Rect16 saved = sketch->printBounds;
    computePrintBounds(0);
    *full = sketch->printBounds;
    computePrintBounds(1);
    *limited = sketch->printBounds;
    sketch->printBounds = saved;
    return *full == *limited;
}

int pageCount(const Sketch* sketch, const PrintInfo& info) {
    return sketch != nullptr ? printPageCount(info, sketch->printBounds) : 0;
}

void printPageOfSketch(Sketch* sketch, DrawPort* port, const PrintInfo& info) {
    if (sketch == nullptr || port == nullptr) return;
    if (modelServices().endActiveModesExcept != nullptr) modelServices().endActiveModesExcept(0);
    const Rect16 grown = grownPrintBounds(info, sketch->printBounds);
    if (grown.right <= grown.left || info.currentPage < 1 || info.currentPage > pageCount(sketch, info)) {
        return;
    }
    const Rect16 tile = printPageTile(info, sketch->printBounds, info.currentPage);
    printRectOfSketch(sketch, port, tile);
}

void printRectOfSketch(Sketch* sketch, DrawPort* port, const Rect16& rect) {
    CurrentSketchScope scope(sketch);
    PrintState& print = drawingState().print;
    print.origin = {clampToInt16(-rect.left), clampToInt16(-rect.top)};
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const DeviceRect page{0, 0, static_cast<int>(std::ceil(width * print.scale)),
                          static_cast<int>(std::ceil(height * print.scale))};
    port->pageRect = port->frameRect = port->bufferExtent = page;
    // The page's clip is in force before the pass opens its graphics, which
    // take the clip the device has when they are made: a side or a picture
    // reaching past the tile stops at the paper's edge, as every other
    // drawing does, whether or not the device clips to its paper itself
    // (the preview's pages do not).
    beginViewRender(std::nullopt, &page, port);
    clipPortToPrintPage(port, width, height);
    print.printing = true;
    DrawContext context;
    context.port = port;
    // The geometric kinds place themselves by the pass's placement, the
    // texts by the print origin and scale: the same mapping.
    OutputPlacement placement{double(print.origin.x), double(print.origin.y), print.scale};
    drawSketchPrint(&placement, &context, rect);
    print.printing = false;
    endViewRender(port);
}

DrawPort printPortCopy(const DrawPort& viewPort) {
    DrawPort port = viewPort;
    port.layers = {};
    port.nextLayer = 0;
    port.graphics = nullptr;
    port.renderGraphics = nullptr;
    port.deviceContext = nullptr;
    port.mode = kPortModeNone;
    return port;
}

int printPagesWithPainter(Sketch* sketch, const DrawPort& viewPort, QPainter& painter,
                          const std::function<bool()>& newPage, PrintInfo& info, int first, int last) {
    if (sketch == nullptr) return 0;
    first = std::max(first, 1);
    last = std::min(last, pageCount(sketch, info));
    // The pages share the caller's painter: ending it would end the document.
    auto surface = std::make_shared<Surface>(&painter);
    DeviceContext dc(surface);
    DrawPort port = printPortCopy(viewPort);
    int printed = 0;
    for (int page = first; page <= last; ++page) {
        if (page > first && !newPage()) break;
        info.currentPage = page;
        port.deviceContext = &dc;
        printPageOfSketch(sketch, &port, info);
        ++printed;
    }
    port.deviceContext = nullptr;
    surface->forgetImage();
    return printed;
}

void endPrintMode(Sketch* sketch) {
    CurrentSketchScope scope(sketch);
    PrintState& print = drawingState().print;
    print.scale = 1.0;
    print.printing = false;
    print.previewing = false;
    initDisplayMetrics();
    scaleStyleMetrics(1.0);
    print.origin = {};
    if (sketch == nullptr) return;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (void (*relayout)(GObj*) = kindClass(obj->kind).leavePrintMode) relayout(obj);
    }
    recomputeSketch(false);
}

}  // namespace trellion
