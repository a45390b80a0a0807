/*
 * Keeps a polygon's vertices along with two forms derived from them, rounded screen vertices and a
 * perimeter table, and does its hit tests, rectangle tests and storage. The vertex count is fixed
 * at allocation and the functions that walk the arrays go by it, so another count needs a free and
 * a new allocation. After a change of vertices refreshPolygonScreen must run, because the hit and
 * rectangle tests read the screen vertices alone. The perimeter table is made on demand, and its
 * stamp tells whether it is current.
 */
#include "model/kinds/shapes/polygon_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/memory/memory_reserve.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/position_record.h"

namespace trellion {

bool allocPolygonGeometry(PolygonGeometry& polygon, int count, std::int32_t computeCount) {
    // A count of zero or less is refused in the same way as lack of memory, and the polygon is
    // left as it was.
    if (count <= 0) {
        return false;
    }
    // One heap block holds the three arrays, each on its own alignment: the
    // vertices, the perimeter table, then the screen vertices.
    const auto n = static_cast<std::size_t>(count);
    // With 16-byte vertices, 16-byte rows and 4-byte screen vertices, a triangle has its table at
    // byte 48 and its screen vertices at 96, 108 bytes in all.
    const std::size_t tableAt = n * sizeof(DPoint);
    const std::size_t screenAt = tableAt + n * sizeof(PerimeterRow);
    // These two conditions keep the later arrays aligned for every count. A change to one of the
    // structs that breaks them stops the build.
    static_assert(sizeof(DPoint) % alignof(PerimeterRow) == 0);
    static_assert(sizeof(PerimeterRow) % alignof(Point16) == 0);
    auto* block =
        static_cast<std::byte*>(allocWithReserve(screenAt + n * sizeof(Point16), kAllocZero));
    if (block == nullptr) {
        return false;
    }
    // The old pointers are overwritten without being freed, so the polygon must not hold a block
    // when this is called.
    polygon = PolygonGeometry{count,
                              reinterpret_cast<DPoint*>(block),
                              reinterpret_cast<Point16*>(block + screenAt),
                              reinterpret_cast<PerimeterRow*>(block + tableAt),
                              computeCount - 1,
                              0};
    return true;
}

void freePolygonGeometry(PolygonGeometry& polygon) {
    // The vertices pointer is the start of the block, so this one call releases all three arrays.
    // The reset then clears the other two pointers, which would otherwise dangle.
    freeWithReserve(polygon.vertices);  // the block of all three arrays
    polygon = PolygonGeometry{};
}

bool refreshPolygonScreen(PolygonGeometry& polygon, Rect16& box) {
    box = kEmptyRect16;
    bool defined = false;
    for (int i = 0; i < polygon.count; ++i) {
        const Point16 p = roundToSketchPoint(polygon.vertices[i]);
        polygon.screenVertices[i] = p;
        unionRect(box, Rect16{p.x, p.y, p.x, p.y});
        // The unrounded vertices are compared, so a polygon too small to show distinct screen
        // vertices can still be defined. With no vertices the answer is false and the box stays
        // empty.
        defined = defined || !pointsEqual(polygon.vertices[i], polygon.vertices[0]);
    }
    return defined;
}

void polygonPerimeterTable(PolygonGeometry& polygon, std::int32_t computeCount) {
    // The stamp is the sole sign of change: vertices altered under the same compute count keep the
    // old table.
    if (polygon.perimeterStamp == computeCount) {
        return;
    }
    polygon.perimeterStamp = computeCount;
    const int n = polygon.count;
    double sum = 0;
    // The first pass stores running lengths, since the total is not known until its end, and the
    // second turns them into shares. Edges of 3, 4 and 5 give 3, 7 and 12, then 0.25, about 0.583
    // and 1.
    for (int i = 0; i < n; ++i) {
        const DPoint a = polygon.vertices[i];
        const DPoint b = polygon.vertices[(i + 1) % n];
        polygon.perimeterTable[i].edgeLength = std::hypot(b.x - a.x, b.y - a.y);
        sum += polygon.perimeterTable[i].edgeLength;
        polygon.perimeterTable[i].endFraction = sum;
    }
    polygon.perimeter = sum;
    for (int i = 0; i < n; ++i) {
        polygon.perimeterTable[i].endFraction /= sum;
    }
}

bool polygonHit(const PolygonGeometry& polygon, Point16 press) {
    return pointInPolygon(press, polygon.screenVertices, polygon.count);
}

bool polygonEdgeHit(const PolygonGeometry& polygon, Point16 press, double tolerance) {
    const double v = tolerance + 0.5;
    const int n = polygon.count;
    for (int i = 0; i < n; ++i) {
        const Point16 a = polygon.screenVertices[i];
        const Point16 b = polygon.screenVertices[(i + 1) % n];
        // The test below measures the distance to the endless line through the edge, so this
        // widened box is what keeps presses beyond the edge's ends from hitting.
        if (press.x < std::min(a.x, b.x) - v || press.x > std::max(a.x, b.x) + v ||
            press.y < std::min(a.y, b.y) - v || press.y > std::max(a.y, b.y) + v) {
            continue;
        }
        const double ux = b.x - a.x;
        const double uy = b.y - a.y;
        const double cross = ux * (press.y - a.y) - uy * (press.x - a.x);
        // The cross product divided by the edge length is the distance to the line; squaring both
        // sides avoids the root. For an edge from (0, 0) to (10, 0), a press at (5, 2) and v =
        // 2.5, 400 is below 625 and hits. An edge of no length compares 0 with 0 and never hits.
        if (cross * cross < v * v * (ux * ux + uy * uy)) {
            return true;
        }
    }
    return false;
}

bool polygonMeetsRect(const PolygonGeometry& polygon, const Rect16& rect) {
    const int n = polygon.count;
    const Point16 corners[] = {{rect.left, rect.top},
                               {rect.right, rect.top},
                               {rect.right, rect.bottom},
                               {rect.left, rect.bottom}};
    for (int i = 0; i < n; ++i) {
        const Point16 a = polygon.screenVertices[i];
        if (a.x >= rect.left && a.x <= rect.right && a.y >= rect.top && a.y <= rect.bottom) {
            return true;
        }
        const Point16 b = polygon.screenVertices[(i + 1) % n];
        for (int side = 0; side < 4; ++side) {
            // The edge's ends are the first and last arguments and the side's ends the middle two;
            // keep this order.
            if (segmentsIntersect16(a, corners[side], corners[(side + 1) % 4], b)) {
                return true;
            }
        }
    }
    // No vertex inside and no edge across: the rectangle is wholly inside the
    // polygon (the interior is filled) or wholly outside it.
    return n > 0 && pointInPolygon(corners[0], polygon.screenVertices, n);
}

GenusId polygonGenusForCount(int count) {
    switch (count) {
        case 3:
            return genus::Triangle;
        case 4:
            return genus::Quadrilateral;
        case 5:
            return genus::Pentagon;
        case 6:
            return genus::Hexagon;
        default:
            return genus::Polygon;
    }
}

std::size_t writePolygonPositionRecord(const PolygonGeometry& polygon, std::uint8_t* out) {
    // Clearing all 8 bytes first leaves zeros in the padding after the 16-bit count. The buffer
    // must hold polygonPositionRecordSize(count) bytes.
    std::fill(out, out + 8, std::uint8_t{0});
    storeU16(out, static_cast<std::uint16_t>(polygon.count));
    for (int i = 0; i < polygon.count; ++i) {
        storePoint(out + 8 + 16 * i, polygon.vertices[i]);
    }
    return polygonPositionRecordSize(polygon.count);
}

int readPolygonPositionRecord(PolygonGeometry& polygon, const std::uint8_t* record,
                              std::size_t length) {
    const std::size_t vertexBytes = 16 * static_cast<std::size_t>(polygon.count);
    std::size_t offset = 8;
    int code = 0;
    // The length alone tells the two layouts apart: for a triangle, 52 bytes means a 32-bit count
    // and 56 the padded 16-bit one.
    if (length == vertexBytes + 4) {
        if (loadU32(record) != static_cast<std::uint32_t>(polygon.count)) {
            return kResultDocumentDamaged;
        }
        offset = 4;
    } else {
        code = positionRecordLengthCode(length, vertexBytes + 8);
        // The length is judged first, so the count is not read from a record already found
        // damaged. Both checks come before the loop, which therefore never leaves the vertices
        // half replaced.
        if (code == kResultDocumentDamaged || loadU16(record) != polygon.count) {
            return kResultDocumentDamaged;
        }
    }
    for (int i = 0; i < polygon.count; ++i) {
        polygon.vertices[i] = loadPoint(record + offset + 16 * i);
    }
    return code;
}

}  // namespace trellion
