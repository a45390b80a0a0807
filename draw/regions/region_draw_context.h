// What one drawing of a pick region's copies holds on its stack: the object's
// draw scope, its pen and brush, the port's draw throttle when the drawing
// armed it, and, for families of straights drawn through the device context,
// the GDI pen installed there. Released on every path out.
#pragma once

#include <QBrush>
#include <QPen>
#include <optional>

#include "draw/port/draw_port.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "model/objects/color_ref.h"
#include "model/objects/kind_tables/shape_ops.h"

namespace trellion {

struct GdiObject;

enum RegionDrawVariant : int { kRegionDraw = 0, kRegionHighlight = 1 };

struct RegionDrawContext {
    const SampleSpan* region = nullptr;
    int variant = kRegionDraw;
    bool perCopyColours = false;
    // The alpha that copies drawn in their own colours take.
    float opacity = 1.0f;
    GObjDrawScope scope;
    // Present while a GDI pen is installed: the port's mode to go back to.
    std::optional<GdiModeScope> gdiPenScope;
    DrawPort* port = nullptr;
    const GObj* object = nullptr;
    bool throttleArmed = false;
    std::optional<QPen> pen;
    std::optional<QBrush> brush;
    GdiObject* gdiPen = nullptr;
    GdiObject* previousGdiPen = nullptr;
};

// Opens the object's draw scope and, with armThrottle, arms the port's draw
// throttle for it. Copies carry their own colours only when drawn plainly,
// not highlighted, from a region that keeps colours.
void initRegionDrawContext(DrawPort* port, const GObj* object, const SampleSpan* region,
                           int variant, bool armThrottle, std::optional<QPen> pen,
                           std::optional<QBrush> brush, RegionDrawContext* context);
void releaseRegionDrawContext(RegionDrawContext* context);

// The brush's or the pen's colour set to a copy's colour at the context's
// opacity.
void regionFillColor(RegionDrawContext* context, ColorRef colour);
void regionPenColor(RegionDrawContext* context, ColorRef colour);

// True for a pen the device context draws as well: no per-copy colours, solid,
// opaque, of an odd whole width; then its colour and width.
bool isSimpleGdiPen(const RegionDrawContext* context, ColorRef* colour, int* width);
// Switches the port to its device context and selects a solid pen of that
// colour and width there, remembering the pen it replaces; false, leaving
// the painter path in use, when no pen could be made.
bool installGdiPen(RegionDrawContext* context, ColorRef colour, int width);

// The context as a guard: released when the drawing leaves its scope.
class RegionDrawing {
  public:
    RegionDrawing(DrawPort* port, const GObj* object, const SampleSpan* region, int variant,
                  bool armThrottle, std::optional<QPen> pen, std::optional<QBrush> brush) {
        initRegionDrawContext(port, object, region, variant, armThrottle, std::move(pen),
                              std::move(brush), &context_);
    }
    ~RegionDrawing() { releaseRegionDrawContext(&context_); }
    RegionDrawing(const RegionDrawing&) = delete;
    RegionDrawing& operator=(const RegionDrawing&) = delete;
    RegionDrawContext& context() { return context_; }

  private:
    RegionDrawContext context_;
};

}  // namespace trellion
