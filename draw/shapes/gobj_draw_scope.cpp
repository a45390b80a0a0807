/*
 * Sets up and tears down the drawing state that object shapes share, and derives their colours,
 * pens and brushes. beginGObjDrawing opens the port's mode scope, picks the point style and, for
 * traces and some pictures, saves the graphics state before changing it; endGObjDrawing undoes
 * this in reverse. Colours start from the object's flag byte, which opacityFromDrawFlags turns
 * into an opacity, and the pen and brush makers build on the resulting ARGB values. The throttle
 * functions hold per-port state for multi-copy draws.
 */
#include "draw/shapes/gobj_draw_scope.h"

#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"
#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "model/constraints/genus.h"

namespace trellion {

namespace {

Graphics* portGraphics(DrawPort* port) {
    return port->graphics != nullptr ? port->graphics->graphics.get() : nullptr;
}

bool isOrdinaryGenusOf(GenusId genus, GenusId ancestor) {
    return isGenusId(genus) && genusIsA(genus, ancestor);
}

// A reference point far off every view (the centre of a nearly straight
// arc) or undefined still anchors the hatch at some whole pixel.
int truncatedPixel(double v) {
    // Two to the 30th fits an int with room to spare; NaN is caught first because no range check
    // can order it.
    constexpr int kFarthest = 1 << 30;
    return std::isnan(v) ? 0 : truncateToRange(v, -kFarthest, kFarthest);
}

// Alpha must already fit a byte, since higher bits would be shifted out. Alpha 0xFF with red 0x12,
// green 0x34 and blue 0x56 gives 0xFF123456.
std::uint32_t withAlphaByte(ColorRef color, std::uint32_t alpha) {
    return alpha << 24 | static_cast<std::uint32_t>(colorRefRed(color)) << 16 |
           static_cast<std::uint32_t>(colorRefGreen(color)) << 8 |
           static_cast<std::uint32_t>(colorRefBlue(color));
}

}  // namespace

// Replaces the whole flag byte, so a caller adding one flag must pass the existing ones too; the
// fade alpha is kept.
void setGObjDrawFlags(GObj* obj, std::uint8_t flags) {
    obj->highlightBits = static_cast<std::int16_t>((obj->highlightBits & 0xFF00) | flags);
}

// An alpha of 0x80 or more makes the stored 16-bit value negative; gobjFadeAlpha masks after its
// shift and still gets the same byte back.
void setGObjFadeAlpha(GObj* obj, std::uint8_t alpha) {
    obj->highlightBits = static_cast<std::int16_t>((obj->highlightBits & 0x00FF) | alpha << 8);
}

void beginGObjDrawing(GObjDrawScope* scope, DrawPort* port, const GObj* obj) {
    openGdiplusModeScope(&scope->shapes, port);
    const std::uint8_t flags = gobjDrawFlags(obj);
    scope->lineWeight = obj->lineWidth;
    scope->pointStyle = (flags & kDrawHighlighted) != 0
                            ? pointStyleMetric(obj->pointSize).highlightedStyle
                            : obj->pointSize;
    // Cleared before the early return below, so that endGObjDrawing does not restore a state that
    // was not saved.
    scope->graphicsSaved = false;
    Graphics* graphics = portGraphics(port);
    if (graphics == nullptr) {
        return;
    }
    if ((flags & kDrawTrace) != 0) {
        scope->graphicsState = graphics->save();
        scope->graphicsSaved = true;
        // Repeated trace fills replace what they cover rather than darken it.
        if (isOrdinaryGenusOf(obj->genus, genus::Interior)) {
            graphics->setSourceCopy(true);
        }
        graphics->setSmoothing(false);
    } else if (isOrdinaryGenusOf(obj->genus, genus::CustomTransformedPictureImage)) {
        scope->graphicsState = graphics->save();
        scope->graphicsSaved = true;
        graphics->setSmoothing(false);
    }
}

void endGObjDrawing(GObjDrawScope* scope) {
    DrawPort* port = scope->port();
    if (port == nullptr) {
        return;
    }
    if (scope->graphicsSaved) {
        if (Graphics* graphics = portGraphics(port)) {
            graphics->restore(scope->graphicsState);
        }
        scope->graphicsSaved = false;
    }
    closeGdiplusModeScope(&scope->shapes);
}

// One flag sets the level, blinking before provisional before trace, in twentieths taken away: an
// interior trace loses 5 and gets 0.75. Fading then multiplies, so a fade alpha of 51 brings that
// to 0.15.
float opacityFromDrawFlags(GenusId genus, std::uint8_t drawFlags, std::uint8_t fadeAlpha) {
    int c = 0;
    if ((drawFlags & kDrawBlinking) != 0) {
        c = drawingState().fadeLevel;
    } else if ((drawFlags & kDrawProvisional) != 0) {
        c = 10;
    } else if ((drawFlags & kDrawTrace) != 0) {
        c = isOrdinaryGenusOf(genus, genus::Interior) ? 5 : 10;
    }
    float factor = static_cast<float>(20 - c) / 20.0f;
    if ((drawFlags & kDrawFading) != 0) {
        factor *= static_cast<float>(fadeAlpha) / 255.0f;
    }
    return factor;
}

float gobjDrawOpacity(const GObj* obj) {
    return opacityFromDrawFlags(obj->genus, gobjDrawFlags(obj), gobjFadeAlpha(obj));
}

float gobjFillOpacity(const GObj* obj) {
    return gobjDrawOpacity(obj) * obj->opacity;
}

std::uint32_t colorRefToArgb(ColorRef color, float alpha) {
    // Held to the byte's range: a fade level or opacity out of bounds must not
    // wrap into another alpha.
    const int byte = truncateToRange(alpha * 255.0f, 0, 255);
    return withAlphaByte(color, static_cast<std::uint32_t>(byte));
}

std::uint32_t opaqueArgb(ColorRef color) {
    return withAlphaByte(color, 0xFF);
}

std::uint32_t objectFillArgb(const GObj* obj) {
    return colorRefToArgb(obj->color, gobjFillOpacity(obj));
}

std::uint32_t objectFaintArgb(const GObj* obj) {
    return colorRefToArgb(obj->color, gobjDrawOpacity(obj));
}

std::uint32_t lineColorArgb(const GObj* obj, const DrawPort* port) {
    const bool highlighted = isDrawnHighlighted(obj);
    const ColorRef color = highlighted ? port->emphasisColor : obj->color;
    float alpha = highlighted ? 1.0f : gobjFillOpacity(obj);
    const float width = lineStyleMetric(obj->lineWidth).width + (highlighted ? 2.0f : 0.0f);
    if (width < 1.0f) {
        alpha *= 1.0f - width;
    }
    return colorRefToArgb(color, alpha);
}

// Unlike lineColorArgb, this keeps the flag opacity on a highlighted object and leaves out the
// object's own opacity. On false the caller has to supply the colour.
bool objectColorArgbFor(const GObj* obj, const DrawPort* port, bool usePortColour,
                        std::uint32_t* out) {
    ColorRef color = 0;
    if (isDrawnHighlighted(obj)) {
        color = port->emphasisColor;
    } else if (usePortColour) {
        color = port->selectionOutlineColor;
    } else {
        return false;
    }
    *out = colorRefToArgb(color, gobjDrawOpacity(obj));
    return true;
}

// lineColorArgb repeats this sum, so the two must change together.
float effectiveLineWidth(const GObj* obj) {
    return lineStyleMetric(obj->lineWidth).width + (isDrawnHighlighted(obj) ? 2.0f : 0.0f);
}

int effectiveLineStyle(const GObj* obj) {
    return isDrawnHighlighted(obj) ? kSolidLine : obj->linePattern;
}

// Highlighting widens the stroke by 2, which is 1 on each side, so one more unit of offset keeps
// the halo's gap.
int effectiveHighlightOffset(const GObj* obj) {
    return lineStyleMetric(obj->lineWidth).haloOffset + (isDrawnHighlighted(obj) ? 1 : 0);
}

QPen makeObjectPen(const DrawPort* port, const GObj* obj) {
    return createDashedPen(lineColorArgb(obj, port), effectiveLineStyle(obj),
                           effectiveLineWidth(obj));
}

QPen makeHighlightOutlinePen(const DrawPort* port) {
    QPen pen = createDashedPen(opaqueArgb(port->emphasisColor), kSolidLine, 3.0f);
    // Bevelled joins stop sharp corners from spiking past the vertex.
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

// The edge skips the object's own opacity, so it can stay visible around a nearly transparent
// fill.
QPen makeInteriorEdgePen(const GObj* obj) {
    QPen pen =
        createDashedPen(objectFaintArgb(obj), kSolidLine, lineStyleMetric(obj->lineWidth).width);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

QPen makeSelectionOutlinePen(const DrawPort* port, float width) {
    return createDashedPen(opaqueArgb(port->selectionOutlineColor), kSolidLine, width);
}

QBrush makeAreaGObjBrush(const GObj* obj) {
    return QBrush(colorFromArgb(objectFillArgb(obj)));
}

QBrush makeAreaGObjSelectionBrush(const DrawPort* port) {
    return QBrush(colorFromArgb(opaqueArgb(port->selectionOutlineColor)), Qt::DiagCrossPattern);
}

void setHatchOriginAt(GObjDrawScope* scope, double x, double y) {
    if (scope->port()->drawThrottle.counter <= 2) {
        setRenderingOriginInPort(&scope->shapes, truncatedPixel(x), truncatedPixel(y));
    }
}

void drawEllipseAtPoint(GObjDrawScope* scope, double radius, const QPen& pen, PointD centre) {
    drawEllipseInBox(&scope->shapes, pen, centre.x - radius, centre.y - radius, centre.x + radius,
                     centre.y + radius);
}

// A sampler with 100 instances gets period 6, so one call in seven draws; below 16 instances the
// period is 0 and no call is skipped.
void armPortDrawThrottle(DrawPort* port, const GObj* obj, std::uint32_t samplerInstances) {
    DrawThrottle& throttle = port->drawThrottle;
    throttle.countdown = 0;
    throttle.counter = 1;
    throttle.period =
        obj->kind == kind::Sampler ? static_cast<std::int32_t>(samplerInstances >> 4) : 0;
}

// Belongs after a multi-copy draw: a period left behind would go on thinning later draws on this
// port.
void clearPortDrawThrottle(DrawPort* port) {
    port->drawThrottle = DrawThrottle{};
}

}  // namespace trellion
