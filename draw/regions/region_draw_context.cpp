/*
 * Sets up and takes down the state for drawing one region's copies. Init opens the object's scope
 * and may arm the throttle; between copies the colour setters change the pen or brush in place. A
 * caller may ask isSimpleGdiPen for a colour and width and pass them to installGdiPen. Release
 * undoes whichever of these steps were taken, going by the flags and pointers in the context.
 */
#include "draw/regions/region_draw_context.h"

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/immediate_mode/gdi_objects.h"

namespace trellion {

void initRegionDrawContext(DrawPort* port, const GObj* object, const SampleSpan* region,
                           int variant, bool armThrottle, std::optional<QPen> pen,
                           std::optional<QBrush> brush, RegionDrawContext* context) {
    context->region = region;
    context->variant = variant;
    context->port = port;
    context->object = object;
    context->pen = std::move(pen);
    context->brush = std::move(brush);
    beginGObjDrawing(&context->scope, port, object);
    if (armThrottle) {
        // The throttle is given the number of copies to come, or 0 without a region.
        armPortDrawThrottle(port, object,
                            region != nullptr ? static_cast<std::uint32_t>(region->count) : 0);
        context->throttleArmed = true;
    }
    // A highlighted object takes one colour for all its copies, even when the region stores their
    // own.
    context->perCopyColours = variant == kRegionDraw && region != nullptr && region->coloured &&
                              !isDrawnHighlighted(object);
    context->opacity = gobjFillOpacity(object);
}

void releaseRegionDrawContext(RegionDrawContext* context) {
    if (context->gdiPen != nullptr) {
        DeviceContext* dc = context->port->deviceContext;
        if (dc != nullptr && context->previousGdiPen != nullptr) {
            // The replaced pen goes back before the installed one is deleted, so that the device
            // context never holds a deleted pen. Leaving GDI mode waits until after this, and the
            // object's scope, opened first, closes last.
            dc->selectObject(context->previousGdiPen);
        }
        deleteObject(context->gdiPen);
        context->gdiPen = nullptr;
        context->previousGdiPen = nullptr;
    }
    context->brush.reset();
    context->pen.reset();
    if (context->throttleArmed) {
        clearPortDrawThrottle(context->port);
        context->throttleArmed = false;
    }
    if (context->gdiPenScope) {
        leaveGdiMode(&*context->gdiPenScope);
        context->gdiPenScope.reset();
    }
    endGObjDrawing(&context->scope);
}

void regionFillColor(RegionDrawContext* context, ColorRef colour) {
    if (context->brush) {
        // The alpha comes from the context's opacity and replaces whatever alpha the brush had.
        context->brush->setColor(colorFromArgb(colorRefToArgb(colour, context->opacity)));
    }
}

void regionPenColor(RegionDrawContext* context, ColorRef colour) {
    if (context->pen) {
        context->pen->setColor(colorFromArgb(colorRefToArgb(colour, context->opacity)));
    }
}

bool isSimpleGdiPen(const RegionDrawContext* context, ColorRef* colour, int* width) {
    if (context->perCopyColours || !context->pen) {
        return false;
    }
    const QPen& pen = *context->pen;
    const double penWidth = pen.widthF();
    const int whole = static_cast<int>(penWidth);
    // Widths 1 and 3 pass. 2.5 fails because its whole part is 2, and 0 and 4 fail as even.
    if (pen.style() != Qt::SolidLine || pen.color().alpha() != 255 || whole != penWidth ||
        whole % 2 != 1) {
        return false;
    }
    const QColor c = pen.color();
    *colour = makeColorRef(c.red(), c.green(), c.blue());
    *width = whole;
    return true;
}

bool installGdiPen(RegionDrawContext* context, ColorRef colour, int width) {
    // Expects no GDI pen to be installed yet: a second call would overwrite the scope and the
    // remembered pen that release needs.
    context->gdiPenScope.emplace();
    enterGdiMode(&*context->gdiPenScope, context->port);
    DeviceContext* dc = context->port->deviceContext;
    GdiObject* pen = dc != nullptr ? createPen(kPenSolid, width, colour) : nullptr;
    if (pen == nullptr) {
        // A missing device context ends here too, and the mode entered above is left again so that
        // painter drawing can go on.
        leaveGdiMode(&*context->gdiPenScope);
        context->gdiPenScope.reset();
        return false;
    }
    context->gdiPen = pen;
    context->previousGdiPen = dc->selectObject(pen);
    return true;
}

}  // namespace trellion
