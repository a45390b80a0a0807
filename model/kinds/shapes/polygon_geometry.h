// The polygon kind's own data: its vertices, their screen form and the
// perimeter table that the polygon path family walks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/constraints/genus.h"

namespace trellion {

// Edge i runs from vertex i to vertex i + 1, the last edge back to vertex 0;
// endFraction is the share of the perimeter up to the edge's end.
struct PerimeterRow {
    double edgeLength = 0;
    double endFraction = 0;
};

struct PolygonGeometry {
    std::int32_t count = 0;
    DPoint* vertices = nullptr;
    Point16* screenVertices = nullptr;
    PerimeterRow* perimeterTable = nullptr;
    std::int32_t perimeterStamp = 0;  // the compute count the table was made for
    double perimeter = 0;
};

// Allocates the three arrays for `count` vertices; the table's stamp is set
// so that the first use computes it. False (nothing held) when memory runs out.
bool allocPolygonGeometry(PolygonGeometry& polygon, int count, std::int32_t computeCount);
void freePolygonGeometry(PolygonGeometry& polygon);

// Screen vertices and box from the vertices; answers the defined flag: some
// vertex differs from the first.
bool refreshPolygonScreen(PolygonGeometry& polygon, Rect16& box);

// Recomputes the perimeter table when the compute count changed.
void polygonPerimeterTable(PolygonGeometry& polygon, std::int32_t computeCount);

// `tolerance` is the pick tolerance divided by the zoom.
bool polygonHit(const PolygonGeometry& polygon, Point16 press);
bool polygonEdgeHit(const PolygonGeometry& polygon, Point16 press, double tolerance);
bool polygonMeetsRect(const PolygonGeometry& polygon, const Rect16& rect);

// Triangle to Hexagon for 3 to 6, Polygon otherwise.
GenusId polygonGenusForCount(int count);

// The stored vertices: the count (16 bits padded to 8 bytes, or 32 bits)
// and then x, y of each vertex. A record whose count differs from the
// polygon's, or that is too short for its vertices, is damaged (nothing is
// changed).
inline std::size_t polygonPositionRecordSize(int count) {
    return 16 * static_cast<std::size_t>(count) + 8;
}
std::size_t writePolygonPositionRecord(const PolygonGeometry& polygon, std::uint8_t* out);
int readPolygonPositionRecord(PolygonGeometry& polygon, const std::uint8_t* record,
                              std::size_t length);

}  // namespace trellion
