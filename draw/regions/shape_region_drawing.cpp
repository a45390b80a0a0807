/*
 * Draws families of straights, circles, polygons and arcs, one figure per defined sample record,
 * as plain drawing, selection halo or output-pass drawing. Straights and polygons are looped over
 * here, with one RegionDrawing holding pen and brush for the whole family. Circles and arcs go
 * through drawSamplesWithOwnerStyle, which calls back a restore function that decodes a record and
 * draws it. In both routes a CopyFilter that lives as long as the family's drawing passes over
 * copies that repeat or lie out of view. Output passes first move a copy of the records, then run
 * the same drawers on it.
 */
#include "draw/regions/shape_region_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/regions/copy_filter.h"
#include "draw/regions/owner_style_samples.h"
#include "draw/regions/region_draw_context.h"
#include "draw/render/band_render.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "model/kinds/shapes/shape_sample_placement.h"
#include "model/kinds/shapes/shape_samples.h"
#include "model/objects/color_ref.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/object_kind.h"

namespace trellion {

namespace {

// Bounds a coordinate before it becomes an int, since converting a double beyond int's range is
// undefined.
constexpr double kFarthestPixel = 30000.0;

// A halo or a highlighted object is drawn in one colour, so the colours stored with the samples
// count only in plain drawing.
bool usesSampleColours(const GObj* object, const SampleSpan& samples, bool highlight) {
    return samples.coloured && !highlight && !isDrawnHighlighted(object);
}

// The colour sits in the last bytes of the record's stride, after the geometry. Ask only when the
// family is coloured: otherwise these bytes belong to something else. The memcpy makes no demand
// on the record's alignment.
GObjColor recordColour(const SampleSpan& samples, const std::byte* record) {
    GObjColor colour = 0;
    std::memcpy(&colour, record + samples.stride - kSampleColourBytes, sizeof colour);
    return colour;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Lines one unit apart therefore stay one pixel apart across zero.
int roundedPixel(double v) {
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -kFarthestPixel, kFarthestPixel));
}

enum Orientation { kUnknown = 0, kVertical = 1, kHorizontal = 2, kMixed = 3 };

// Folds the defined samples into one state and stops at the first that disagrees. A family with no
// defined sample stays kUnknown.
Orientation familyOrientation(const SampleSpan& samples) {
    int state = kUnknown;
    for (std::int32_t i = 0; i < samples.count && state != kMixed; ++i) {
        const auto s = samples.recordAt<StraightSample>(i);
        if (!s.defined) {
            continue;
        }
        // Exact comparison: ends at y 10 and 10.001 are not horizontal. A sample whose two ends
        // coincide passes this test first, so it counts as horizontal and turns a vertical family
        // into a mixed one.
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

// Whether a plain drawing of the family may take the device context's pen,
// with that pen's colour and width.
bool takesImmediateLayer(const RegionDrawContext& c, ColorRef* colour, int* width) {
    // Colour and width are filled in by isSimpleGdiPen, so they mean something to the caller only
    // when this function answers true.
    if (drawingState().print.printing || !isSimpleGdiPen(&c, colour, width)) {
        return false;
    }
    // Horizontal and vertical lines have no stair steps to smooth, so they can do without
    // anti-aliasing. One slanted sample sends the whole family to the anti-aliased path, which
    // keeps its lines alike; so does a family with nothing defined.
    const Orientation orientation = familyOrientation(*c.region);
    return orientation == kVertical || orientation == kHorizontal;
}

void drawStraights(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    // RegionDrawing is given this record's address, so the record is declared first and outlives
    // it.
    const GObj drawn = ownerStyledRecord(object, samples.traced);
    RegionDrawing drawing(port, &drawn, &samples, halo ? kRegionHighlight : kRegionDraw, halo,
                          halo ? makeSelectionOutlinePen(port, 1.0f) : makeObjectPen(port, &drawn),
                          std::nullopt);
    RegionDrawContext& c = drawing.context();
    ColorRef gdiColour = 0;
    int gdiWidth = 0;
    // The order matters: the pen is installed only for a plain drawing that qualifies, with the
    // colour and width just found. If installing fails, the family is drawn anti-aliased instead.
    const bool immediate = !halo && takesImmediateLayer(c, &gdiColour, &gdiWidth) &&
                           installGdiPen(&c, gdiColour, gdiWidth);
    DeviceContext* dc = immediate ? port->deviceContext : nullptr;
    const int distance = effectiveHighlightOffset(&drawn);
    CopyFilter filter(port);
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const auto s = samples.recordAt<StraightSample>(i);
        // An undefined sample is dropped before the throttle is stepped, so gaps do not use up its
        // steps.
        if (!s.defined || !stepPortDrawThrottle(port)) {
            continue;
        }
        PointD p{s.x1, s.y1};
        PointD q{s.x2, s.y2};
        // The key holds the sample's own ends, not p and q, because clipping below may move those.
        const double key[] = {s.x1, s.y1, s.x2, s.y2};
        const ColorRef colour = c.perCopyColours ? recordColour(samples, samples.at(i)) : 0;
        // The filter is told which sample is the last of the family. If that one is undefined or
        // held back by the throttle, no call carries the flag.
        if (filter.repeats(key, 4, colour, i == samples.count - 1)) {
            continue;
        }
        if (filter.misses(p, q)) {
            continue;
        }
        if (halo) {
            drawOffsetLinePair(&c.scope.shapes, distance, *c.pen, p, q);
            continue;
        }
        if (immediate) {
            // Clipping shortens p and q in place before they are rounded, so far-off ends are cut
            // at the page and not merely clamped by roundedPixel.
            if (clipSegmentToRect(port->pageRect, &p, &q)) {
                dc->moveTo(roundedPixel(p.x), roundedPixel(p.y));
                dc->lineTo(roundedPixel(q.x), roundedPixel(q.y));
            }
            continue;
        }
        if (c.perCopyColours) {
            // The pen is shared by the whole family, so it has to be recoloured before the line
            // that uses it.
            regionPenColor(&c, recordColour(samples, samples.at(i)));
        }
        drawClippedLine(p, q, &c.scope.shapes, *c.pen);
    }
}

// What a restore callback needs besides the record, handed through its void pointer. One instance
// serves a whole family because the filter compares a copy with those before it; a fresh one per
// record would find no repeats. The samples are borrowed and must outlive the enumeration.
struct ShapeRestore {
    DrawPort* port;
    const SampleSpan* samples;
    bool halo;
    bool interior;
    bool perCopy;
    CopyFilter filter;
};

// Whether a copy of a circle or an arc about (x, y) of radius r is passed over.
bool passesOverRound(ShapeRestore& r, const std::byte* record, const double* key, int count,
                     double x, double y, double radius) {
    // The last record is known by its address, so the enumeration has to hand out pointers into
    // this same span, not copies of records.
    const bool last = record == r.samples->at(r.samples->count - 1);
    const ColorRef colour = r.perCopy ? recordColour(*r.samples, record) : 0;
    // The box is that of the full circle: centre (100, 50) and radius 20 give 80 to 120 across and
    // 30 to 70 down. For an arc this may keep a copy that shows nothing, but it does not lose a
    // visible part.
    return r.filter.repeats(key, count, colour, last) ||
           r.filter.outside(x - radius, y - radius, x + radius, y + radius);
}

bool restoreCircle(GObj* drawn, const std::byte* record, void* context) {
    auto& r = *static_cast<ShapeRestore*>(context);
    const auto s = sampleRecordAt<CircleSample>(record);
    // Written before the early return, so that the record handed in does not keep the flag of an
    // earlier copy.
    drawn->defined = s.defined;
    if (!s.defined) {
        return true;
    }
    const double key[] = {s.centreX, s.centreY, s.radius};
    if (passesOverRound(r, record, key, 3, s.centreX, s.centreY, s.radius)) {
        return true;
    }
    // Without per-copy colours the record keeps the colour it came with.
    if (r.perCopy) {
        drawn->color = recordColour(*r.samples, record);
    }
    const CircleShape circle{{s.centreX, s.centreY}, s.radius};
    if (r.halo) {
        r.interior ? drawCircleInteriorHaloShape(r.port, drawn, circle)
                   : drawCircleHaloShape(r.port, drawn, circle);
    } else {
        r.interior ? drawCircleInteriorShape(r.port, drawn, circle)
                   : drawCircleShape(r.port, drawn, circle);
    }
    // Skipped and undefined copies answer true just as drawn ones do; a gap is no reason to end
    // the family.
    return true;
}

void drawCircles(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    // With no traced object known, the family is drawn as outlines.
    const bool interior = samples.traced != nullptr && samples.traced->kind == kind::CircleInterior;
    ShapeRestore restore{
        port, &samples, halo, interior, usesSampleColours(object, samples, halo), CopyFilter(port)};
    // The throttle is armed with the record count, gaps included, and cleared by the same
    // condition after the enumeration; an early return added in between would leave it armed on
    // the port.
    if (halo) {
        armPortDrawThrottle(port, object, static_cast<std::uint32_t>(samples.count));
    }
    drawSamplesWithOwnerStyle(object, samples.traced, enumerateSampleSpan, &samples, restoreCircle,
                              &restore);
    if (halo) {
        clearPortDrawThrottle(port);
    }
}

// Whether the polygon's vertices all lie on one line: it covers no pixel,
// which a polygon a fraction of a pixel wide, its corners rounded to whole
// units, often does.
bool coversNothing(const Point16* vertices, int count) {
    // Finds the first vertex that differs from vertex 0, to give the line a direction. If none
    // differs the polygon is a single point. At least one vertex is required.
    int i = 1;
    while (i < count && vertices[i] == vertices[0]) {
        ++i;
    }
    if (i == count) {
        return true;
    }
    // Cross products in 64 bits, since two 16-bit differences can multiply to more than 32 bits
    // hold. For (0,0), (2,1), (4,2), dx is 2 and dy is 1, and 2*2 equals 1*4: one line. With (4,3)
    // last, 6 differs from 4, so there is an area.
    const std::int64_t dx = vertices[i].x - vertices[0].x;
    const std::int64_t dy = vertices[i].y - vertices[0].y;
    for (int j = i + 1; j < count; ++j) {
        if (dx * (vertices[j].y - vertices[0].y) != dy * (vertices[j].x - vertices[0].x)) {
            return false;
        }
    }
    return true;
}

// Whether the polygon's box misses the pass's frame cut to a band's rows,
// widened by what an outline may reach (nothing is missed in a pass with no
// frame, or on paper).
bool outsidePass(const DrawPort* port, const Point16* vertices, int count) {
    if (port->frameRect.isEmpty() || drawingState().print.printing) {
        return false;
    }
    DeviceRect area = port->frameRect;
    // A band limits rows only; the frame's left and right edges stay as they are.
    if (!port->bandRows.isEmpty()) {
        area.top = std::max(area.top, port->bandRows.top);
        area.bottom = std::min(area.bottom, port->bandRows.bottom);
    }
    int left = vertices[0].x;
    int right = left;
    int top = vertices[0].y;
    int bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min<int>(left, vertices[i].x);
        right = std::max<int>(right, vertices[i].x);
        top = std::min<int>(top, vertices[i].y);
        bottom = std::max<int>(bottom, vertices[i].y);
    }
    // Strict comparisons: a box that just touches the widened area is still drawn.
    return right + kDrawnBeyondBox < area.left || left - kDrawnBeyondBox > area.right ||
           bottom + kDrawnBeyondBox < area.top || top - kDrawnBeyondBox > area.bottom;
}

void drawPolygons(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    const GObj drawn = ownerStyledRecord(object, samples.traced);
    const int n = polygonSampleVertexCount(samples);
    // A plain polygon family is filled without an outline; the pen exists only when the object
    // itself is drawn highlighted.
    std::optional<QPen> pen;
    if (!halo && isDrawnHighlighted(object)) {
        pen = makeHighlightOutlinePen(port);
    }
    RegionDrawing drawing(port, &drawn, &samples, halo ? kRegionHighlight : kRegionDraw, false, pen,
                          halo ? makeAreaGObjSelectionBrush(port) : makeAreaGObjBrush(&drawn));
    RegionDrawContext& c = drawing.context();
    bool originSet = false;
    CopyFilter filter(port);
    // Allocated once and refilled for each polygon, two numbers per vertex: a quadrilateral uses
    // 8. A negative vertex count is taken as 0, as it would otherwise become a huge size.
    std::vector<double> key(std::size_t(std::max(n, 0)) * 2);
    // The vertex count is one for the whole family, so below three nothing is drawn.
    for (std::int32_t i = 0; n >= 3 && i < samples.count; ++i) {
        const std::byte* record = samples.at(i);
        if (!samples.recordAt<PolygonSampleHead>(i).defined) {
            continue;
        }
        const Point16* vertices = polygonSampleVertices(record);
        // The first polygon places the fill's pattern, drawn or not, so that
        // every band lays it alike.
        if (!originSet) {
            setRenderingOriginInPort(&c.scope.shapes, vertices[0].x - port->origin.x,
                                     vertices[0].y - port->origin.y);
            originSet = true;
        }
        for (int v = 0; v < n; ++v) {
            key[std::size_t(2 * v)] = vertices[v].x;
            key[std::size_t(2 * v + 1)] = vertices[v].y;
        }
        const ColorRef colour = c.perCopyColours ? recordColour(samples, record) : 0;
        if (filter.repeats(key.data(), 2 * n, colour, i == samples.count - 1) ||
            outsidePass(port, vertices, n)) {
            continue;
        }
        if (c.perCopyColours) {
            regionFillColor(&c, colour);
        }
        // Only the fill is skipped for a flattened polygon; a highlighted one still gets its
        // outline.
        if (!coversNothing(vertices, n)) {
            fillPolygonS(vertices, n, &c.scope.shapes, *c.brush);
        }
        if (c.pen) {
            drawPolygonS(vertices, n, &c.scope.shapes, *c.pen);
        }
    }
}

// The ends are filled in only for an arc that is not proper. For a proper one they stay zero and
// must not be read.
ArcShape arcShapeOf(const ArcSample& s) {
    ArcShape arc{{s.centreX, s.centreY}, s.radius, s.startAngle, s.endAngle, s.direction != 0, {}};
    if (!arc.proper) {
        arc.ends[0] = PointD{s.startX, s.startY};
        arc.ends[1] = PointD{s.endX, s.endY};
    }
    return arc;
}

bool restoreArc(GObj* drawn, const std::byte* record, void* context) {
    auto& r = *static_cast<ShapeRestore*>(context);
    const auto s = sampleRecordAt<ArcSample>(record);
    drawn->defined = s.valid;
    if (!s.valid) {
        return true;
    }
    // An arc that is not proper is drawn between its ends; a proper one lies
    // on its circle, its angles weighed by the radius, in pixels along it.
    const double key[] = {s.centreX,
                          s.centreY,
                          s.radius,
                          s.startX,
                          s.startY,
                          s.endX,
                          s.endY,
                          s.startAngle * s.radius,
                          s.endAngle * s.radius,
                          s.direction != 0 ? 1.0 : 0.0};
    // Weighing angles by the radius makes them comparable with the coordinates in the key: a
    // change of 0.01 at radius 200 counts as 2, at radius 10 as 0.1.
    constexpr int kKeys = static_cast<int>(sizeof key / sizeof key[0]);
    const ArcShape arc = arcShapeOf(s);
    // The conditional binds more loosely than the || after it, so a proper arc is tested by
    // passesOverRound alone, and the other kind by repeats or misses on the line between its ends.
    if (arc.proper ? passesOverRound(r, record, key, kKeys, s.centreX, s.centreY, s.radius)
                   : r.filter.repeats(key, kKeys, r.perCopy ? recordColour(*r.samples, record) : 0,
                                      record == r.samples->at(r.samples->count - 1)) ||
                         r.filter.misses(arc.ends[0], arc.ends[1])) {
        return true;
    }
    if (r.perCopy) {
        drawn->color = recordColour(*r.samples, record);
    }
    if (r.halo) {
        r.interior ? drawArcInteriorHaloShape(r.port, drawn, arc)
                   : drawArcHaloShape(r.port, drawn, arc);
    } else {
        r.interior ? drawArcInteriorShape(r.port, drawn, arc) : drawArcShape(r.port, drawn, arc);
    }
    return true;
}

void drawArcs(DrawPort* port, GObj* object, const SampleSpan& samples, bool halo) {
    const bool interior = samples.traced != nullptr && samples.traced->kind == kind::ArcInterior;
    ShapeRestore restore{
        port, &samples, halo, interior, usesSampleColours(object, samples, halo), CopyFilter(port)};
    // Interiors are drawn whole: a thinned-out hatch would show its gaps.
    const bool throttled = halo && !interior;
    if (throttled) {
        armPortDrawThrottle(port, object, static_cast<std::uint32_t>(samples.count));
    }
    drawSamplesWithOwnerStyle(object, samples.traced, enumerateSampleSpan, &samples, restoreArc,
                              &restore);
    if (throttled) {
        clearPortDrawThrottle(port);
    }
}

// The family where an output pass places it, drawn from a moved copy of its
// records: the locus keeps its own.
void drawPlacedFamily(int shapeClass, DrawPort* port, GObj* object, const SampleSpan& samples,
                      const OutputPlacement& placement,
                      void (*draw)(DrawPort*, GObj*, const SampleSpan&, bool)) {
    // Checked before the copy, as the pointer arithmetic below needs real records. Count and
    // stride are widened before they are multiplied, so a large family does not overflow 32 bits.
    if (samples.records == nullptr || samples.count <= 0 || samples.stride <= 0) {
        return;
    }
    std::vector<std::byte> copy(samples.records, samples.records + std::size_t(samples.count) *
                                                                       std::size_t(samples.stride));
    placeShapeSamples(shapeClass, copy.data(), samples, placement);
    // Count, stride, colours and traced object carry over; only the records pointer changes. It
    // points into the local copy, which has to live until draw returns.
    SampleSpan placed = samples;
    placed.records = copy.data();
    draw(port, object, placed, false);
}

}  // namespace

// Answers which path a plain drawing would choose, without drawing or installing a pen. It sets up
// the styled record, colours and pen itself, so a change to how drawStraights prepares them
// belongs here too.
StraightFamilyPath straightFamilyPath(const DrawPort* port, const GObj* object,
                                      const SampleSpan& samples) {
    const GObj drawn = ownerStyledRecord(object, samples.traced);
    RegionDrawContext c;
    c.region = &samples;
    c.perCopyColours = usesSampleColours(object, samples, false);
    c.pen = makeObjectPen(port, &drawn);
    ColorRef colour = 0;
    int width = 0;
    return takesImmediateLayer(c, &colour, &width) ? StraightFamilyPath::Immediate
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

void drawStraightRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                                 const OutputPlacement& placement) {
    // The shape class tells the placement how to read the records and the drawer decodes them by
    // its own sample type, so the two arguments must name the same shape. The same holds for the
    // three entries below.
    drawPlacedFamily(kShapeStraight, port, object, samples, placement, drawStraights);
}
void drawCircleRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                               const OutputPlacement& placement) {
    drawPlacedFamily(kShapeCircle, port, object, samples, placement, drawCircles);
}
void drawPolygonRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                                const OutputPlacement& placement) {
    drawPlacedFamily(kShapePolygon, port, object, samples, placement, drawPolygons);
}
void drawArcRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                            const OutputPlacement& placement) {
    drawPlacedFamily(kShapeArc, port, object, samples, placement, drawArcs);
}

// Connects the drawers to the sampler's entries: drawShapeFamily picks draw or drawHighlight by
// its halo flag, and drawSamplerForOutput calls drawForPrinting with the placement.
void installShapeRegionDrawing() {
    installShapeDrawing(kShapeStraight,
                        ShapeDrawing{.draw = drawStraightRegion,
                                     .drawHighlight = drawStraightRegionHalo,
                                     .drawForPrinting = drawStraightRegionForOutput});
    installShapeDrawing(kShapeCircle, ShapeDrawing{.draw = drawCircleRegion,
                                                   .drawHighlight = drawCircleRegionHalo,
                                                   .drawForPrinting = drawCircleRegionForOutput});
    installShapeDrawing(kShapePolygon, ShapeDrawing{.draw = drawPolygonRegion,
                                                    .drawHighlight = drawPolygonRegionHalo,
                                                    .drawForPrinting = drawPolygonRegionForOutput});
    installShapeDrawing(kShapeArc, ShapeDrawing{.draw = drawArcRegion,
                                                .drawHighlight = drawArcRegionHalo,
                                                .drawForPrinting = drawArcRegionForOutput});
}

}  // namespace trellion
