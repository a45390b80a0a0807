/*
 * Turns the current geometry of a traced object into fixed-size records and tests presses and
 * marquees against runs of them. A stride function gives a record's size, a begin function hands
 * back the writer, and the writer fills one record and returns the address just past it, so calls
 * can be chained. Undefined objects still take up a full record, which keeps index arithmetic over
 * a span valid. The hit tests copy records out by index, pass over the undefined ones and stop at
 * the first match. Stride, writer and vertex count must agree on the layout.
 */
#include "model/kinds/shapes/shape_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/object_kind.h"

namespace trellion {

namespace {

// A curved arc sample must sweep more than this much pseudo-angle, or show
// distinct ends, to be drawn.
constexpr double kSmallestArcSpan = 0.1;

DPoint asPoint(Point16 p) {
    return DPoint{double(p.x), double(p.y)};
}

// Rounds a fractional pen up, so a width of 1.2 is tested as 2.
double tracedPenWidth(GObj* object) {
    return std::ceil(penWidthOf(object));
}

// Fills a zeroed local record and copies it out with memcpy, so the target address needs no
// particular alignment. An undefined straight leaves zero coordinates and a zero flag, and the
// returned address still moves on by the full 48 bytes.
void* writeStraightSample(GObj* traced, void* at, void*) {
    StraightSample record{};
    record.defined = traced->defined;
    if (traced->defined) {
        const StraightGeometry& straight = straightData(traced);
        const Point16* ends = straight.drawnEnds;
        DPoint first = straight.line.p1;
        DPoint second = straight.line.p2;
        // Only a segment keeps both exact defining points. A ray swaps its second point for the
        // clipped far end and a line swaps both, so the record describes the piece that is drawn
        // and the hit tests can treat every straight as a finite segment.
        switch (straightTypeOf(traced)) {
            case kSegmentStraight:
                break;
            case kRayStraight:
                second = asPoint(ends[1]);
                break;
            default:
                first = asPoint(ends[0]);
                second = asPoint(ends[1]);
                break;
        }
        record.x1 = first.x;
        record.y1 = first.y;
        record.x2 = second.x;
        record.y2 = second.y;
        record.screen[0] = roundToSketchPoint(first);
        record.screen[1] = roundToSketchPoint(second);
    }
    std::memcpy(at, &record, sizeof record);
    return static_cast<std::byte*>(at) + sizeof record;
}

void* writeCircleSample(GObj* traced, void* at, void*) {
    CircleSample record{};
    record.defined = traced->defined;
    if (traced->defined) {
        const CircleGeometry& circle = circleData(traced);
        record.centreX = circle.centre.x;
        record.centreY = circle.centre.y;
        record.radius = circle.radius;
        record.box = traced->screenBox;
    }
    std::memcpy(at, &record, sizeof record);
    return static_cast<std::byte*>(at) + sizeof record;
}

void* writePolygonSample(GObj* traced, void* at, void*) {
    const PolygonGeometry& polygon = polygonData(traced);
    const int n = std::max(0, polygon.count);
    // The flag also needs a vertex array, because the copy below reads from it. Without one the
    // same number of bytes is zeroed instead, so the record's length depends on the count alone.
    PolygonSampleHead head{traced->defined && polygon.screenVertices != nullptr ? 1 : 0};
    auto* bytes = static_cast<std::byte*>(at);
    std::memcpy(bytes, &head, sizeof head);
    auto* vertices = bytes + sizeof head;
    if (head.defined) {
        std::memcpy(vertices, polygon.screenVertices, sizeof(Point16) * std::size_t(n));
    } else {
        std::memset(vertices, 0, sizeof(Point16) * std::size_t(n));
    }
    return vertices + sizeof(Point16) * std::size_t(n);
}

void* writeArcSample(GObj* traced, void* at, void*) {
    ArcSample record{};
    const ArcGeometry& arc = arcData(traced);
    record.box = traced->screenBox;
    // Keeps the low byte and reads it as signed, so 255 is stored as -1.
    record.direction = static_cast<std::int8_t>(arc.direction & 0xFF);
    // Compares the rounded screen ends, so an arc whose ends fall on the same pixel counts as
    // having none that differ.
    const bool distinctEnds = !(arc.screenStart == arc.screenEnd);
    if (!traced->defined) {
        record.valid = 0;
    } else if (isStraightArc(arc)) {
        // A straight arc's ends are stored even when it is marked invalid, so readers must check
        // the flag and not look for zeros.
        record.valid = distinctEnds ? 1 : 0;
        const DPoint start = straightArcStart(arc);
        const DPoint end = straightArcEnd(arc);
        record.startX = start.x;
        record.startY = start.y;
        record.endX = end.x;
        record.endY = end.y;
    } else if (arc.endPseudo - arc.startPseudo > kSmallestArcSpan || distinctEnds) {
        record.valid = 1;
        record.screenCentre = arc.screenCentre;
        record.screenRadius = arc.screenRadius;
        record.startPseudo = arc.startPseudo;
        record.endPseudo = arc.endPseudo;
        record.startX = arc.startPoint.x;
        record.startY = arc.startPoint.y;
        record.endX = arc.endPoint.x;
        record.endY = arc.endPoint.y;
        record.centreX = arc.centreX;
        record.centreY = arc.centreY;
        record.radius = arc.radius;
        record.startAngle = arc.startAngle;
        record.endAngle = arc.endAngle;
    }
    std::memcpy(at, &record, sizeof record);
    return static_cast<std::byte*>(at) + sizeof record;
}

// The widening of circle and arc boxes: the tolerance and half the pen,
// whose width is 1 for the interiors.
int boxAllowance(double tolerance, double pen) {
    // The cast drops the fraction: tolerance 3 with pen 1 gives 4, and with pen 2 gives 4.5, cut
    // to 4.
    return static_cast<int>(tolerance + (pen + 1) / 2);
}

bool inGrownBox(const Rect16& box, int allowance, Point16 press) {
    return pointInRect16(grownRect(box, allowance), press);
}

bool isInterior(const SampleSpan& samples) {
    return samples.traced != nullptr && (samples.traced->kind == kind::CircleInterior ||
                                         samples.traced->kind == kind::ArcInterior);
}

// The arc kind's own geometry for one sample, for its hit test.
ArcGeometry arcOfSample(const ArcSample& s) {
    ArcGeometry arc;
    arc.direction = s.direction;
    // A straight arc has no centre or radius, so its ends travel in the fields of the curved form:
    // the start in the centre, the end's x in the radius and its y in the start angle. Changing
    // this order would break the hit test's reading of straight arcs.
    if (s.direction == 0) {
        arc.centreX = s.startX;
        arc.centreY = s.startY;
        arc.radius = s.endX;
        arc.startAngle = s.endY;
        arc.screenStart = roundToSketchPoint(DPoint{s.startX, s.startY});
        arc.screenEnd = roundToSketchPoint(DPoint{s.endX, s.endY});
        return arc;
    }
    arc.centreX = s.centreX;
    arc.centreY = s.centreY;
    arc.radius = s.radius;
    arc.startAngle = s.startAngle;
    arc.endAngle = s.endAngle;
    arc.startPoint = DPoint{s.startX, s.startY};
    arc.endPoint = DPoint{s.endX, s.endY};
    arc.screenCentre = s.screenCentre;
    arc.screenRadius = s.screenRadius;
    // The record holds no screen ends, so they are rounded again from the exact ones.
    arc.screenStart = roundToSketchPoint(arc.startPoint);
    arc.screenEnd = roundToSketchPoint(arc.endPoint);
    arc.startPseudo = s.startPseudo;
    arc.endPseudo = s.endPseudo;
    return arc;
}

}  // namespace

std::size_t straightSampleStride(const GObj*, int) {
    return sizeof(StraightSample);
}
std::size_t circleSampleStride(const GObj*, int) {
    return sizeof(CircleSample);
}
std::size_t polygonSampleStride(const GObj* traced, int) {
    // The count is read only after the kind is checked, since other kinds hold different data
    // there. A null or non-polygon object gets the bare 4-byte head; a triangle gets 4 + 3 * 4 =
    // 16 bytes.
    const int n = traced != nullptr && traced->kind == kind::Polygon
                      ? std::max(0, gobjKindData<PolygonGeometry>(traced)->count)
                      : 0;
    return sizeof(PolygonSampleHead) + sizeof(Point16) * std::size_t(n);
}
std::size_t arcSampleStride(const GObj*, int) {
    return sizeof(ArcSample);
}

SampleWriter beginStraightSampling(GObj*, void*, int) {
    return writeStraightSample;
}
SampleWriter beginCircleSampling(GObj*, void*, int) {
    return writeCircleSample;
}
SampleWriter beginPolygonSampling(GObj*, void*, int) {
    return writePolygonSample;
}
SampleWriter beginArcSampling(GObj*, void*, int) {
    return writeArcSample;
}

// Undoes the stride calculation from the span alone, without the traced polygon: a stride of 16
// without colour leaves 12 bytes, hence 3 vertices. Colour bytes must come off first or they would
// be counted as a vertex, and a stride too short for the head gives 0.
int polygonSampleVertexCount(const SampleSpan& samples) {
    const int bytes = samples.stride - (samples.coloured ? kSampleColourBytes : 0) -
                      static_cast<int>(sizeof(PolygonSampleHead));
    return std::max(0, bytes / static_cast<int>(sizeof(Point16)));
}

bool straightSamplesHit(GObj* object, const SampleSpan& samples, Point16 press, double tolerance) {
    const double band = tolerance + tracedPenWidth(object) / 2;
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const auto s = samples.recordAt<StraightSample>(i);
        if (s.defined && segmentNearPoint(s.screen[0], s.screen[1], press, band)) {
            return true;
        }
    }
    return false;
}

// Tests the bare segments between screen ends; neither pen width nor tolerance widens them.
bool straightSamplesMeetRect(GObj*, const SampleSpan& samples, Rect16 rect) {
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const auto s = samples.recordAt<StraightSample>(i);
        if (s.defined && segmentMeetsRect(rect, s.screen[0], s.screen[1])) {
            return true;
        }
    }
    return false;
}

bool circleSamplesHit(GObj* object, const SampleSpan& samples, Point16 press, double tolerance) {
    const bool interior = isInterior(samples);
    const int a = boxAllowance(tolerance, interior ? 1.0 : tracedPenWidth(object));
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const auto s = samples.recordAt<CircleSample>(i);
        if (!s.defined || !inGrownBox(s.box, a, press)) {
            continue;
        }
        // Centre and radius come from the whole-pixel box, with the radius taken from its width.
        // For a box 20 wide h is 10, and an allowance of 4 accepts distances strictly between 6
        // and 14; an interior drops the lower limit and takes the whole disc.
        const double cx = (s.box.left + s.box.right) / 2.0;
        const double cy = (s.box.top + s.box.bottom) / 2.0;
        const double h = (s.box.right - s.box.left) / 2.0;
        const double d2 = (press.x - cx) * (press.x - cx) + (press.y - cy) * (press.y - cy);
        const bool inside = d2 < (h + a) * (h + a);
        if (inside && (interior || d2 > (h - a) * (h - a))) {
            return true;
        }
    }
    return false;
}

bool polygonSamplesHit(GObj*, const SampleSpan& samples, Point16 press, double) {
    const int n = polygonSampleVertexCount(samples);
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const std::byte* record = samples.at(i);
        const auto head = samples.recordAt<PolygonSampleHead>(i);
        // Fewer than three vertices enclose nothing, so such records are passed over.
        if (head.defined && n >= 3 && pointInPolygon(press, polygonSampleVertices(record), n)) {
            return true;
        }
    }
    return false;
}

bool arcSamplesHit(GObj* object, const SampleSpan& samples, Point16 press, double tolerance) {
    const bool interior = isInterior(samples);
    // The form is looked up only for interiors, where it decides which region the arc encloses;
    // every other span is tested as a plain arc.
    const ArcForm form = interior && samples.traced != nullptr ? arcFormOf(samples.traced)
                                                               : ArcForm::Arc;
    const double pen = interior ? 1.0 : tracedPenWidth(object);
    const int a = boxAllowance(tolerance, pen);
    for (std::int32_t i = 0; i < samples.count; ++i) {
        const auto s = samples.recordAt<ArcSample>(i);
        // Validity comes first because the writer fills the box even for invalid arcs, so the box
        // alone would let them through. The box test then spares most records the rebuilding of
        // their geometry.
        if (s.valid && inGrownBox(s.box, a, press) &&
            arcHit(arcOfSample(s), form, press, pen, tolerance)) {
            return true;
        }
    }
    return false;
}

}  // namespace trellion
