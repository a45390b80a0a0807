#include "draw/shape_region_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "draw/drawing_state.h"
#include "draw/drawing_utilities.h"
#include "draw/gdi_objects.h"
#include "draw/gdiplus_shapes.h"
#include "draw/gobj_draw_scope.h"
#include "draw/object_shapes.h"
#include "model/kinds/shape_samples.h"
#include "model/objects/color_ref.h"
#include "model/objects/kind_class.h"
#include "model/objects/object_kind.h"

namespace trellion {

namespace {

constexpr double kFarthestPixel = 30000.0;

// What the traced kind's shapes read of an object, with the locus's own
// drawing attributes: the traced object itself is never touched.
GObj styledStandIn(const GObj* object, const SampleSpan& samples) {
    // Fields not copied below are zero. Without a traced object the kind stays zero too, so the
    // workers take their plain branch unless an interior kind has that value.
    GObj standIn{};
    if (const GObj* traced = samples.traced) {
        standIn.kind = traced->kind;
        standIn.genus = traced->genus;
        standIn.constraint = traced->constraint;
        standIn.frameFlags = traced->frameFlags;
    }
    standIn.hidden = object->hidden;
    standIn.opacity = object->opacity;
    standIn.lineWidth = object->lineWidth;
    standIn.linePattern = object->linePattern;
    standIn.pointSize = object->pointSize;
    standIn.color = object->color;
    standIn.highlightBits = object->highlightBits;
    standIn.screenBox = object->screenBox;
    // Set by hand, because whether a shape exists is decided for each sample by the flag in its
    // record.
    standIn.defined = 1;
    return standIn;
}

// A halo or a highlighted object is drawn in one colour throughout, so the samples' own colours
// are ignored then.
bool usesSampleColours(const GObj* object, const SampleSpan& samples, bool highlight) {
    return samples.coloured && !highlight && !isDrawnHighlighted(object);
}

// The colour sits in the last kSampleColourBytes of the record. Copying bytes avoids relying on
// its alignment. Call this only for coloured samples, or other record data would be read as a
// colour.
GObjColor sampleColour(const SampleSpan& samples, std::int32_t i) {
    GObjColor colour = 0;
    std::memcpy(&colour, samples.at(i) + samples.stride - kSampleColourBytes, sizeof colour);
    return colour;
}

// Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The clamp must come before the cast, since
// converting a double outside the range of int is undefined.
int roundedPixel(double v) {
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -kFarthestPixel, kFarthestPixel));
}

// An opaque, solid pen of an odd whole width.
bool isSimpleGdiPen(const QPen& pen, bool perCopyColours) {
    // Width 3 passes, while 2 fails as even, 1.5 as not whole and 0 because 0 % 2 is 0.
    const double width = pen.widthF();
    const int whole = static_cast<int>(width);
    return !perCopyColours && pen.style() == Qt::SolidLine && pen.color().alpha() == 255 &&
           whole == width && whole % 2 == 1;
}

enum Orientation { kUnknown = 0, kVertical = 1, kHorizontal = 2, kMixed = 3 };

// Folds the defined samples into one state and stops at the first contradiction: a vertical
// followed by a horizontal gives kMixed. The comparison is exact, so the slightest slope is mixed
// as well. A segment of zero length meets the first test and counts as horizontal, which makes a
// family of verticals mixed. With no defined sample the result is kUnknown.
Orientation familyOrientation(const SampleSpan& samples) {
    int state = kUnknown;
    for (std::int32_t i = 0; i < samples.count && state != kMixed; ++i) {
        const auto s = samples.recordAt<StraightSample>(i);
        if (!s.defined) {
            continue;
        }
        if (s.y1 == s.y2) {
            state = state == kUnknown || state == kHorizontal ? kHorizontal : kMixed;
        } else if (s.x1 == s.x2) {
            state = state == kUnknown || state == kVertical ? kVertical : kMixed;
        } else {
            state = kMixed;
        }
    }
    return static_cast<Orientation>(state);
}

void drawImmediateStraights(DrawPort* port, const SampleSpan& samples, ColorRef colour,
                            int width) {
    GdiModeScope mode;
    enterGdiMode(&mode, port);
    DeviceContext* dc = port->deviceContext;
    GdiObject* gdiPen = createPen(kPenSolid, width, colour);
    // Null when there is no context or pen. The loop repeats that test, and the old pen is
    // selected back below only if there was one.
    GdiObject* previous = dc != nullptr && gdiPen != nullptr ? dc->selectObject(gdiPen) : nullptr;
    for (std::int32_t i = 0; dc != nullptr && gdiPen != nullptr && i < samples.count; ++i) {
        const auto s = samples.recordAt<StraightSample>(i);
        PointD p{s.x1, s.y1};
        PointD q{s.x2, s.y2};
        // The order matters: an undefined sample takes no throttle step, while a segment outside
        // the page does. Clipping shortens the local copies p and q, and leaves the sample as it
        // is.
        if (!s.defined || !stepPortDrawThrottle(port) ||
            !clipSegmentToRect(port->pageRect, &p, &q)) {
            continue;
        }
        dc->moveTo(roundedPixel(p.x), roundedPixel(p.y));
        dc->lineTo(roundedPixel(q.x), roundedPixel(q.y));
    }
    if (previous != nullptr) {
        dc->selectObject(previous);
    }
    // Deleted only after the old pen is back in the context, as a selected pen must not be
    // deleted.
    deleteObject(gdiPen);
    leaveGdiMode(&mode);
}

void drawStraights(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    const GObj standIn = styledStandIn(object, samples);
    const bool perCopy = usesSampleColours(object, samples, halo);
    QPen pen = halo ? makeSelectionOutlinePen(port, 1.0f) : makeObjectPen(port, &standIn);
    // Only a halo arms the throttle, and it never takes the immediate path, so the early return
    // below has nothing to clear.
    if (halo) {
        armPortDrawThrottle(port, object, static_cast<std::uint32_t>(samples.count));
    } else if (straightFamilyPath(port, object, samples) == StraightFamilyPath::Immediate) {
        // The immediate path is chosen only for an opaque pen of whole width, so dropping the
        // alpha and cutting the width to an int lose nothing here.
        const QColor colour = pen.color();
        drawImmediateStraights(port, samples,
                               makeColorRef(colour.red(), colour.green(), colour.blue()),
                               static_cast<int>(pen.widthF()));
        return;
    }
    {
        // The inner block ends the drawing scope before the throttle is cleared.
        GObjDrawing drawing(port, &standIn);
        const int distance = effectiveHighlightOffset(&standIn);
        for (std::int32_t i = 0; i < samples.count; ++i) {
            const auto s = samples.recordAt<StraightSample>(i);
            if (!s.defined || !stepPortDrawThrottle(port)) {
                continue;
            }
            const PointD p{s.x1, s.y1};
            const PointD q{s.x2, s.y2};
            if (halo) {
                drawOffsetLinePair(drawing.shapes(), distance, pen, p, q);
                continue;
            }
            if (perCopy) {
                pen.setColor(colorFromArgb(colorRefToArgb(sampleColour(samples, i),
                                                          gobjFillOpacity(&standIn))));
            }
            drawClippedLine(p, q, drawing.shapes(), pen);
        }
    }
    if (halo) {
        clearPortDrawThrottle(port);
    }
}

void drawCircles(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    GObj standIn = styledStandIn(object, samples);
    const bool interior = standIn.kind == kind::CircleInterior;
    const bool perCopy = usesSampleColours(object, samples, halo);
    if (halo) {
        armPortDrawThrottle(port, object, static_cast<std::uint32_t>(samples.count));
    }
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const auto s = samples.recordAt<CircleSample>(i);
        if (!s.defined) {
            continue;
        }
        if (perCopy) {
            standIn.color = sampleColour(samples, i);
        }
        const CircleShape circle{{s.centreX, s.centreY}, s.radius};
        if (halo) {
            interior ? drawCircleInteriorHaloShape(port, &standIn, circle)
                     : drawCircleHaloShape(port, &standIn, circle);
        } else {
            interior ? drawCircleInteriorShape(port, &standIn, circle)
                     : drawCircleShape(port, &standIn, circle);
        }
    }
    if (halo) {
        clearPortDrawThrottle(port);
    }
}

void drawPolygons(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    const GObj standIn = styledStandIn(object, samples);
    const int n = polygonSampleVertexCount(samples);
    const bool perCopy = usesSampleColours(object, samples, halo);
    QBrush brush = halo ? makeAreaGObjSelectionBrush(port) : makeAreaGObjBrush(&standIn);
    // An outline is added only to a highlighted object in normal drawing. A halo is the selection
    // brush alone.
    const QPen pen = !halo && isDrawnHighlighted(object) ? makeHighlightOutlinePen(port)
                                                         : QPen(Qt::NoPen);
    GObjDrawing drawing(port, &standIn);
    bool originSet = false;
    // The vertex count holds for the whole family, so with fewer than three vertices the loop ends
    // at once and nothing is filled.
    for (std::int32_t i = 0; n >= 3 && i < samples.count; ++i) {
        const std::byte* record = samples.at(i);
        if (!samples.recordAt<PolygonSampleHead>(i).defined) {
            continue;
        }
        const Point16* vertices = polygonSampleVertices(record);
        // The first defined polygon fixes the rendering origin for the whole family, so a pattern
        // brush runs on evenly from copy to copy and follows the shape when it moves. The port's
        // origin is taken off first: a vertex at x = 120 with the port at 100 gives 20.
        if (!originSet) {
            setRenderingOriginInPort(drawing.shapes(), vertices[0].x - port->origin.x,
                                     vertices[0].y - port->origin.y);
            originSet = true;
        }
        if (perCopy) {
            brush.setColor(
                colorFromArgb(colorRefToArgb(sampleColour(samples, i), gobjFillOpacity(&standIn))));
        }
        fillPolygonS(vertices, n, drawing.shapes(), brush);
        if (pen.style() != Qt::NoPen) {
            drawPolygonS(vertices, n, drawing.shapes(), pen);
        }
    }
}

// A zero direction makes the arc not proper, and its two end points are then taken from the
// sample. For a proper arc they stay zero, so they must not be read.
ArcShape arcShapeOf(const ArcSample& s) {
    ArcShape arc{{s.centreX, s.centreY}, s.radius, s.startAngle, s.endAngle, s.direction != 0, {}};
    if (!arc.proper) {
        arc.ends[0] = PointD{s.startX, s.startY};
        arc.ends[1] = PointD{s.endX, s.endY};
    }
    return arc;
}

void drawArcs(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    GObj standIn = styledStandIn(object, samples);
    const bool interior = standIn.kind == kind::ArcInterior;
    const bool perCopy = usesSampleColours(object, samples, halo);
    // Interiors are drawn whole: a thinned-out hatch would show its gaps.
    const bool throttled = halo && !interior;
    if (throttled) {
        armPortDrawThrottle(port, object, static_cast<std::uint32_t>(samples.count));
    }
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const auto s = samples.recordAt<ArcSample>(i);
        if (!s.valid) {
            continue;
        }
        if (perCopy) {
            standIn.color = sampleColour(samples, i);
        }
        const ArcShape arc = arcShapeOf(s);
        if (halo) {
            interior ? drawArcInteriorHaloShape(port, &standIn, arc)
                     : drawArcHaloShape(port, &standIn, arc);
        } else {
            interior ? drawArcInteriorShape(port, &standIn, arc) : drawArcShape(port, &standIn, arc);
        }
    }
    // The same condition as for arming, so an interior's halo leaves the port's throttle alone.
    if (throttled) {
        clearPortDrawThrottle(port);
    }
}

}  // namespace

// Answers for normal drawing, never for a halo. Printing, a pen that is not simple or colours of
// the samples' own rule out the immediate path before any sample's direction is read. What remains
// must be wholly vertical or wholly horizontal; a mixed family, or one with no defined sample, is
// drawn antialiased.
StraightFamilyPath straightFamilyPath(const DrawPort* port, const GObj* object,
                                      const SampleSpan& samples) {
    const GObj standIn = styledStandIn(object, samples);
    if (drawingState().print.printing ||
        !isSimpleGdiPen(makeObjectPen(port, &standIn), usesSampleColours(object, samples, false))) {
        return StraightFamilyPath::Antialiased;
    }
    const Orientation orientation = familyOrientation(samples);
    return orientation == kVertical || orientation == kHorizontal ? StraightFamilyPath::Immediate
                                                                  : StraightFamilyPath::Antialiased;
}

void drawStraightRegion(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawStraights(port, object, samples, false);
}
void drawStraightRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawStraights(port, object, samples, true);
}
void drawCircleRegion(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawCircles(port, object, samples, false);
}
void drawCircleRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawCircles(port, object, samples, true);
}
void drawPolygonRegion(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawPolygons(port, object, samples, false);
}
void drawPolygonRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawPolygons(port, object, samples, true);
}
void drawArcRegion(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawArcs(port, object, samples, false);
}
void drawArcRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawArcs(port, object, samples, true);
}

// Printing shares the normal draw functions; for straights, straightFamilyPath checks the print
// state itself and keeps to the antialiased path.
void installShapeRegionDrawing() {
    installShapeDrawing(kShapeStraight, ShapeDrawing{.draw = drawStraightRegion,
                                                     .drawHighlight = drawStraightRegionHalo,
                                                     .drawForPrinting = drawStraightRegion});
    installShapeDrawing(kShapeCircle, ShapeDrawing{.draw = drawCircleRegion,
                                                   .drawHighlight = drawCircleRegionHalo,
                                                   .drawForPrinting = drawCircleRegion});
    installShapeDrawing(kShapePolygon, ShapeDrawing{.draw = drawPolygonRegion,
                                                    .drawHighlight = drawPolygonRegionHalo,
                                                    .drawForPrinting = drawPolygonRegion});
    installShapeDrawing(kShapeArc, ShapeDrawing{.draw = drawArcRegion,
                                                .drawHighlight = drawArcRegionHalo,
                                                .drawForPrinting = drawArcRegion});
}

}  // namespace trellion
