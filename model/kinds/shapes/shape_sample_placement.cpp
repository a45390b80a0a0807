/*
 * Moves and scales arrays of sample shape records in place, from their own coordinates to those of
 * an output. placeShapeSamples steps through the records by the layout's stride and hands each to
 * the routine for its shape class, which maps the fields through Placer and writes them back.
 * Records flagged as undefined or invalid stay as they are. The results replace the input, so a
 * second call on the same records would place them twice.
 */
#include "model/kinds/shapes/shape_sample_placement.h"

#include <cstring>

#include "model/geometry/points_and_lines.h"
#include "model/kinds/shapes/shape_samples.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

struct Placer {
    const OutputPlacement& placement;

    // The offset is added before scaling and so is in sample units: 10 with offset 5 and scale 2
    // gives 30, not 25.
    double x(double v) const { return (v + placement.offsetX) * placement.scale; }
    double y(double v) const { return (v + placement.offsetY) * placement.scale; }
    // Lengths such as radii are scaled but take no offset, since moving a shape does not change
    // its size.
    double length(double v) const { return v * placement.scale; }
    std::int16_t screenX(double v) const { return roundToSketchCoordinate(x(v)); }
    std::int16_t screenY(double v) const { return roundToSketchCoordinate(y(v)); }
    Point16 screen(Point16 p) const { return {screenX(p.x), screenY(p.y)}; }
    Rect16 screen(const Rect16& r) const {
        return {screenX(r.left), screenY(r.top), screenX(r.right), screenY(r.bottom)};
    }
};

template <typename Record>
void store(std::byte* at, const Record& record) {
    // Copying bytes makes no demand on the alignment of the address, which is just a position in a
    // raw buffer.
    std::memcpy(at, &record, sizeof record);
}

void placeStraight(const Placer& p, std::byte* at) {
    auto s = sampleRecordAt<StraightSample>(at);
    if (!s.defined) {
        return;
    }
    s.x1 = p.x(s.x1);
    s.y1 = p.y(s.y1);
    s.x2 = p.x(s.x2);
    s.y2 = p.y(s.y2);
    // Screen points are mapped from their stored rounded values, not from the placed doubles. A
    // stored 4 that was rounded from 3.6 becomes 12 at scale 3 with no offset, while 10.8 would
    // round to 11.
    s.screen[0] = p.screen(s.screen[0]);
    s.screen[1] = p.screen(s.screen[1]);
    store(at, s);
}

void placeCircle(const Placer& p, std::byte* at) {
    auto s = sampleRecordAt<CircleSample>(at);
    if (!s.defined) {
        return;
    }
    s.centreX = p.x(s.centreX);
    s.centreY = p.y(s.centreY);
    s.radius = p.length(s.radius);
    s.box = p.screen(s.box);
    store(at, s);
}

void placePolygon(const Placer& p, std::byte* at, int vertexCount) {
    if (!sampleRecordAt<PolygonSampleHead>(at).defined) {
        return;
    }
    // The vertices follow the head directly and are replaced one by one; the head itself is read
    // for its flag and not changed.
    std::byte* vertices = at + sizeof(PolygonSampleHead);
    for (int i = 0; i < vertexCount; ++i) {
        std::byte* vertex = vertices + sizeof(Point16) * static_cast<std::size_t>(i);
        store(vertex, p.screen(sampleRecordAt<Point16>(vertex)));
    }
}

void placeArc(const Placer& p, std::byte* at) {
    auto s = sampleRecordAt<ArcSample>(at);
    if (!s.valid) {
        return;
    }
    s.box = p.screen(s.box);
    s.screenCentre = p.screen(s.screenCentre);
    // The screen radius is a length, so it goes through length and not through the coordinate
    // mapping used for the centre.
    s.screenRadius = roundToSketchCoordinate(p.length(s.screenRadius));
    s.startX = p.x(s.startX);
    s.startY = p.y(s.startY);
    s.endX = p.x(s.endX);
    s.endY = p.y(s.endY);
    s.centreX = p.x(s.centreX);
    s.centreY = p.y(s.centreY);
    s.radius = p.length(s.radius);
    store(at, s);
}

}  // namespace

void placeShapeSamples(int shapeClass, std::byte* records, const SampleSpan& layout,
                       const OutputPlacement& placement) {
    const Placer placer{placement};
    // One vertex count is taken from the layout for the whole span, so all polygons in a call must
    // have the same number of vertices.
    const int vertexCount = polygonSampleVertexCount(layout);
    for (std::int32_t i = 0; i < layout.count; ++i) {
        // The index is widened before the multiplication, so the byte offset is formed at pointer
        // width.
        std::byte* at = records + std::ptrdiff_t{i} * layout.stride;
        switch (shapeClass) {
            case kShapeStraight:
                placeStraight(placer, at);
                break;
            case kShapeCircle:
                placeCircle(placer, at);
                break;
            case kShapePolygon:
                placePolygon(placer, at, vertexCount);
                break;
            case kShapeArc:
                placeArc(placer, at);
                break;
            default:
                // The shape class is the same for all records, so an unknown one ends the call at
                // the first record with nothing changed.
                return;
        }
    }
}

}  // namespace trellion
