// The hit and marquee tests of a mesh's pick region: defined cells only, a
// point inside a cell's quadrilateral, a rectangle met by one of its edges,
// with blocks of 64 cells passed over by their bounding box.
#include <gtest/gtest.h>

#include <vector>

#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/pictures/mesh/picture_mesh_region.h"

namespace trellion {
namespace {

PictureMeshCell diamond(int cx, int cy, int r, bool defined) {
    PictureMeshCell cell;
    cell.defined = defined ? 1 : 0;
    cell.corners[0] = Point16{static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy - r)};
    cell.corners[1] = Point16{static_cast<std::int16_t>(cx + r), static_cast<std::int16_t>(cy)};
    cell.corners[2] = Point16{static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy + r)};
    cell.corners[3] = Point16{static_cast<std::int16_t>(cx - r), static_cast<std::int16_t>(cy)};
    return cell;
}

TEST(PictureMeshRegionTest, OnlyDefinedCellsAreHitAndMet) {
    // Three blocks: the first all undefined (a diamond at (100, 100)), the
    // second one diamond at (300, 100), the third one at (500, 100).
    std::vector<PictureMeshCell> cells(130, diamond(100, 100, 20, false));
    cells[70] = diamond(300, 100, 20, true);
    cells[129] = diamond(500, 100, 20, true);
    const int n = static_cast<int>(cells.size());
    struct PointCase {
        Point16 at;
        bool hit;
    };
    const PointCase points[] = {{{100, 100}, false}, {{300, 100}, true}, {{315, 100}, true},
                                {{316, 116}, false}, {{500, 90}, true},  {{400, 100}, false}};
    for (const PointCase& c : points) {
        EXPECT_EQ(meshCellsHit(cells.data(), n, c.at), c.hit) << c.at.x << "," << c.at.y;
    }
    struct RectCase {
        Rect16 rect;
        bool met;
    };
    const RectCase rects[] = {
        {{90, 90, 110, 110}, false},   // the undefined diamond
        {{310, 80, 330, 120}, true},   // across the right corner
        {{295, 95, 305, 105}, false},  // inside, meeting no edge
        {{250, 0, 550, 200}, true},    // around both
        {{400, 0, 450, 200}, false},
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(meshCellsMeetRect(cells.data(), n, c.rect), c.met) << c.rect.left;
    }
}

}  // namespace
}  // namespace trellion
