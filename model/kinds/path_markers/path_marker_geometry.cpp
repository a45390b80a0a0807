/*
 * Turns a marker's properties and its place on the path into a slanted rectangle, and answers hits
 * and overlaps from it. layOutPathMarker fills the corners, so it has to run before either test
 * and again after the point, direction or properties change. The same properties are packed into a
 * fixed-size record, and reading one back clamps them as an edit does.
 */
#include "model/kinds/path_markers/path_marker_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/position_record.h"

namespace trellion {

namespace {

// Both values are multiples of the marker size, measured along its direction; the offset moves the
// middle of the rectangle away from the point.
struct Extent {
    double halfLength;
    double offset;
};

// The solid arrow draws as the hollow one does, so it takes its extent.
Extent extentOf(const PathMarkerProperties& p) {
    // Only the ticks after the first add length: with three, the half length is 1.7 for tick
    // marks, 1.95 for the open arrow and 2.2 for the others.
    const double more = p.ticks - 1;
    switch (p.style) {
        case kTickMarks:
            return {more * 0.25 + 1.2, 0};
        case kOpenArrow:
            return {more * 0.375 + 1.2, -0.25};
        default:
            return {more * 0.5 + 1.2, -0.25};
    }
}

}  // namespace

PathMarkerProperties clampedPathMarkerProperties(PathMarkerProperties properties) {
    properties.ticks = std::clamp(properties.ticks, 1, kMaxPathMarkerTicks);
    properties.style = std::clamp(properties.style, 0, kMaxPathMarkerStyle);
    properties.side = properties.side & 1;
    return properties;
}

Rect16 layOutPathMarker(PathMarkerData& data, DPoint point, DPoint derivative, double penWidth) {
    const PathMarkerProperties& p = data.properties;
    // The size grows with the pen: a pen width of 2 gives 9.
    auto size = static_cast<float>(penWidth * 1.5 + 6);
    if (p.style != kTickMarks && p.side == 0) {
        // A negative size turns the direction vector round, so the same layout code serves arrows
        // that point against the path.
        size = -size;
    }
    data.point = point;
    data.screenPoint = roundToSketchPoint(point);
    // Going through the angle drops the derivative's length, and a zero derivative still yields a
    // direction instead of a division by zero.
    const double angle = std::atan2(derivative.y, derivative.x);
    const DPoint u{std::cos(angle) * size, std::sin(angle) * size};
    data.direction = u;
    const Extent e = extentOf(p);
    // For an arrow with one tick the rectangle reaches from 1.45 sizes behind the point to 0.95 in
    // front of it.
    const DPoint back{point.x + u.x * (e.offset - e.halfLength),
                      point.y + u.y * (e.offset - e.halfLength)};
    const DPoint front{point.x + u.x * (e.offset + e.halfLength),
                       point.y + u.y * (e.offset + e.halfLength)};
    const DPoint n{-u.y * 1.4, u.x * 1.4};
    // The corners go round the rectangle in order, which the polygon test and the edge loop in
    // pathMarkerMeetsRect depend on.
    data.corners[0] = roundToSketchPoint({back.x + n.x, back.y + n.y});
    data.corners[1] = roundToSketchPoint({front.x + n.x, front.y + n.y});
    data.corners[2] = roundToSketchPoint({front.x - n.x, front.y - n.y});
    data.corners[3] = roundToSketchPoint({back.x - n.x, back.y - n.y});
    const Point16* c = data.corners;
    const auto low = [](int a, int b, int c2, int d) { return std::min({a, b, c2, d}); };
    const auto high = [](int a, int b, int c2, int d) { return std::max({a, b, c2, d}); };
    // The margins are added as int and clamped afterwards, so a marker near the 16-bit limit does
    // not wrap to the other side.
    return Rect16{
        clampToInt16(low(c[0].x - 3, c[1].x - 3, c[2].x - 2, c[3].x - 1)),
        clampToInt16(low(c[0].y - 3, c[1].y - 3, c[2].y - 2, c[3].y - 1)),
        clampToInt16(high(c[0].x + 3, c[1].x + 3, c[2].x + 2, c[3].x + 1)),
        clampToInt16(high(c[0].y + 3, c[1].y + 3, c[2].y + 2, c[3].y + 1)),
    };
}

bool pathMarkerHit(const PathMarkerData& data, Point16 press) {
    return pointInPolygon(press, data.corners, 4);
}

bool pathMarkerMeetsRect(const PathMarkerData& data, const Rect16& rect) {
    for (int i = 0; i < 4; ++i) {
        if (pointInRect16(rect, data.corners[i]) ||
            segmentMeetsRect(rect, data.corners[i], data.corners[(i + 1) % 4])) {
            return true;
        }
    }
    return false;
}

void writePathMarkerRecord(const PathMarkerProperties& properties, std::uint8_t* out) {
    storeF64(out, properties.position);
    storeU16(out + 8, static_cast<std::uint16_t>(properties.ticks));
    storeU16(out + 10, static_cast<std::uint16_t>(properties.style));
    storeU16(out + 12, static_cast<std::uint16_t>(properties.side & 1));
    // The last two bytes are written as zero and are not looked at when reading.
    storeU16(out + 14, 0);
}

int readPathMarkerRecord(PathMarkerProperties& properties, const std::uint8_t* in,
                         std::size_t length) {
    // The length is checked before any load, and a short record leaves the caller's properties as
    // they were.
    if (length < kPathMarkerRecordSize) {
        return kResultDocumentDamaged;
    }
    PathMarkerProperties read;
    read.position = loadF64(in);
    // The cast restores the sign, so a stored 0xFFFF reads as -1 and the clamp raises it to one
    // tick, where it would otherwise read as 65535 and become the maximum.
    read.ticks = static_cast<std::int16_t>(loadU16(in + 8));
    read.style = static_cast<std::int16_t>(loadU16(in + 10));
    read.side = loadU16(in + 12) & 1;
    properties = clampedPathMarkerProperties(read);
    return 0;
}

}  // namespace trellion
