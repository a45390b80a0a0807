// The scope every kind draw runs in: the port on its anti-aliased layer,
// the opacity that the object's drawing flags give, its colours as ARGB
// values, and the pens and brushes that every object shape shares.
#pragma once

#include <QBrush>
#include <QPen>
#include <cstdint>

#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"

namespace trellion {

// The object's drawing flags (the low byte of its highlight bits) and the
// alpha of a fade group's step (the high byte).
inline constexpr std::uint8_t kDrawHighlighted = 0x01;
inline constexpr std::uint8_t kDrawProvisional = 0x04;
inline constexpr std::uint8_t kDrawBlinking = 0x08;
inline constexpr std::uint8_t kDrawFading = 0x10;
// Given for the call by the selection slot of buttons.
inline constexpr std::uint8_t kDrawSelected = 0x40;
inline constexpr std::uint8_t kDrawTrace = 0x80;

inline std::uint8_t gobjDrawFlags(const GObj* obj) {
    return static_cast<std::uint8_t>(obj->highlightBits & 0xFF);
}
inline std::uint8_t gobjFadeAlpha(const GObj* obj) {
    return static_cast<std::uint8_t>((obj->highlightBits >> 8) & 0xFF);
}
void setGObjDrawFlags(GObj* obj, std::uint8_t flags);
void setGObjFadeAlpha(GObj* obj, std::uint8_t alpha);
inline bool isDrawnHighlighted(const GObj* obj) {
    return (gobjDrawFlags(obj) & kDrawHighlighted) != 0;
}

struct GObjDrawScope {
    // The shape primitives draw through it; it also keeps the mode to restore.
    GdiplusModeScope shapes;
    std::int32_t lineWeight = 0;
    std::int32_t pointStyle = 0;
    bool graphicsSaved = false;
    int graphicsState = 0;
    DrawPort* port() const { return shapes.port; }
};

void beginGObjDrawing(GObjDrawScope* scope, DrawPort* port, const GObj* obj);
void endGObjDrawing(GObjDrawScope* scope);

// Opens a scope for the lifetime of the guard, so that it closes on every
// path out.
class GObjDrawing {
  public:
    GObjDrawing(DrawPort* port, const GObj* obj) { beginGObjDrawing(&scope_, port, obj); }
    ~GObjDrawing() { endGObjDrawing(&scope_); }
    GObjDrawing(const GObjDrawing&) = delete;
    GObjDrawing& operator=(const GObjDrawing&) = delete;
    GObjDrawScope* scope() { return &scope_; }
    GdiplusModeScope* shapes() { return &scope_.shapes; }

  private:
    GObjDrawScope scope_;
};

float opacityFromDrawFlags(GenusId genus, std::uint8_t drawFlags, std::uint8_t fadeAlpha);
// The factor of the object's own flags, and that times its opacity.
float gobjDrawOpacity(const GObj* obj);
float gobjFillOpacity(const GObj* obj);

// A << 24 | R << 16 | G << 8 | B, the alpha byte truncated from alpha x 255.
std::uint32_t colorRefToArgb(ColorRef color, float alpha);
std::uint32_t opaqueArgb(ColorRef color);
std::uint32_t objectFillArgb(const GObj* obj);
// Without the object's own opacity: the edges of an interior.
std::uint32_t objectFaintArgb(const GObj* obj);
std::uint32_t lineColorArgb(const GObj* obj, const DrawPort* port);
// The emphasis colour when highlighted; otherwise the selection outline
// colour with `usePortColour`, else nothing (false, `out` untouched).
bool objectColorArgbFor(const GObj* obj, const DrawPort* port, bool usePortColour,
                        std::uint32_t* out);

float effectiveLineWidth(const GObj* obj);
int effectiveLineStyle(const GObj* obj);
int effectiveHighlightOffset(const GObj* obj);

QPen makeObjectPen(const DrawPort* port, const GObj* obj);
QPen makeHighlightOutlinePen(const DrawPort* port);
QPen makeInteriorEdgePen(const GObj* obj);
// A pen of the given width in the port's selection outline colour, opaque.
QPen makeSelectionOutlinePen(const DrawPort* port, float width);
QBrush makeAreaGObjBrush(const GObj* obj);
// Diagonal cross hatch in the selection outline colour on nothing.
QBrush makeAreaGObjSelectionBrush(const DrawPort* port);

// Anchors the hatch at the object's reference point; only the first drawn
// copy of a throttled multi-copy draw does.
void setHatchOriginAt(GObjDrawScope* scope, double x, double y);
void drawEllipseAtPoint(GObjDrawScope* scope, double radius, const QPen& pen, PointD centre);

// The draw throttle of a multi-copy draw: every (period + 1)-th call draws,
// the period being the sampler's instances / 16 (0 for other kinds).
void armPortDrawThrottle(DrawPort* port, const GObj* obj, std::uint32_t samplerInstances);
void clearPortDrawThrottle(DrawPort* port);

}  // namespace trellion
