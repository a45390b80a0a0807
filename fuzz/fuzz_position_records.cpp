// Feeds arbitrary bytes to the position-record readers: a point's position on
// its path (every path family) and the stored positions of points, lines,
// circles, arcs and polygons. A record of the wrong length is damaged and
// changes nothing; every value read must come from inside the record.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine.h"
#include "model/kinds/points/point_geometry.h"
#include "model/kinds/shapes/arc_geometry.h"
#include "model/kinds/shapes/circle_geometry.h"
#include "model/kinds/shapes/polygon_geometry.h"
#include "model/kinds/shapes/straight_geometry.h"
#include "model/paths/path_position_record.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::uint8_t reader = input.take();
    const std::uint8_t extra = input.take();
    const std::vector<std::uint8_t> record = input.rest();
    const std::uint8_t* bytes = record.data();
    const std::size_t length = record.size();
    switch (reader % 6) {
        case 0: {
            // Families beyond the table are no path and must be refused too.
            PathPosition position;
            readPathPositionWords(static_cast<int>(extra % 10) - 1, bytes, length, position);
            break;
        }
        case 1: {
            DPoint location;
            readPointPositionRecord(location, bytes, length);
            break;
        }
        case 2: {
            StraightLine line;
            readStraightPositionRecord(line, bytes, length);
            break;
        }
        case 3: {
            CircleGeometry circle;
            readCirclePositionRecord(circle, bytes, length);
            break;
        }
        case 4: {
            ArcGeometry arc;
            readArcPositionRecord(arc, bytes, length, extra & 1);
            break;
        }
        default: {
            // The polygon's own vertex count decides what the record must hold.
            PolygonGeometry polygon;
            if (allocPolygonGeometry(polygon, 3 + extra % 8, 0)) {
                readPolygonPositionRecord(polygon, bytes, length);
                freePolygonGeometry(polygon);
            }
            break;
        }
    }
    return 0;
}
