// The walk from mesh cells to triangle strips that both back buffers draw:
// one strip per run of defined cells along a row, corners read by the row's
// parity, bottom corners in the colour of the cell below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/backbuffer/mesh_strip_walk.h"

namespace trellion {
namespace {

// Cell (r, j) of a grid of unit squares scaled by 10, coloured by its index
// (red = index); the corners in the order its row's parity stores them.
PictureMeshCell gridCell(int r, int j, int index) {
    const auto x = static_cast<std::int16_t>(10 * j), y = static_cast<std::int16_t>(10 * r);
    const auto x2 = static_cast<std::int16_t>(x + 10), y2 = static_cast<std::int16_t>(y + 10);
    const Point16 tl{x, y}, tr{x2, y}, br{x2, y2}, bl{x, y2};
    PictureMeshCell cell;
    cell.defined = 1;
    const Point16 even[4] = {tl, tr, br, bl};
    const Point16 odd[4] = {bl, br, tr, tl};
    std::copy_n(r % 2 == 0 ? even : odd, 4, cell.corners);
    cell.red = static_cast<std::uint8_t>(index);
    cell.alpha = 255;
    return cell;
}

std::vector<PictureMeshCell> grid(int rows, int cols) {
    std::vector<PictureMeshCell> cells;
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < cols; ++j) {
            cells.push_back(gridCell(r, j, r * cols + j));
        }
    }
    return cells;
}

// Each strip as text: "(x,y)red" per vertex.
class Recorder : public StripSink {
  public:
    std::vector<std::string> strips;
    void beginStrip() override { strips.emplace_back(); }
    void vertex(const StripVertex& v) override {
        std::string& strip = strips.back();
        strip += '(';
        strip += std::to_string(static_cast<int>(v.x));
        strip += ',';
        strip += std::to_string(static_cast<int>(v.y));
        strip += ')';
        strip += std::to_string(v.red);
        strip += ' ';
    }
    void endStrip() override {}
};

std::vector<std::string> walk(const std::vector<PictureMeshCell>& cells, int cols, int rows) {
    Recorder recorder;
    walkMeshStrips({cells.data(), static_cast<int>(cells.size()), cols, rows}, recorder);
    return recorder.strips;
}

TEST(MeshStripWalkTest, OneStripPerRowShadedTowardsTheRowBelow) {
    const std::vector<std::string> strips = walk(grid(2, 2), 2, 2);
    ASSERT_EQ(strips.size(), 2u);
    // Row 0: bottom corners in the colours of cells 2 and 3 below.
    EXPECT_EQ(strips[0], "(0,0)0 (0,10)2 (10,0)1 (10,10)3 (20,0)1 (20,10)3 ");
    // Row 1 (stored upside down): nothing below, its own colours; the last
    // cell's right edge in the colour last given.
    EXPECT_EQ(strips[1], "(0,10)2 (0,20)2 (10,10)3 (10,20)3 (20,10)3 (20,20)3 ");
}

TEST(MeshStripWalkTest, UndefinedCellsBreakStripsAndLendNoColour) {
    struct Case {
        const char* name;
        std::vector<int> undefined;
        std::vector<std::string> strips;
    };
    const Case cases[] = {
        {"middle of the first row",
         {1},
         {"(0,0)0 (0,10)3 (10,0)0 (10,10)3 ", "(20,0)2 (20,10)5 (30,0)2 (30,10)5 ",
          "(0,10)3 (0,20)3 (10,10)4 (10,20)4 (20,10)5 (20,20)5 (30,10)5 (30,20)5 "}},
        {"below the first cell",
         {3},
         {"(0,0)0 (0,10)0 (10,0)1 (10,10)4 (20,0)2 (20,10)5 (30,0)2 (30,10)5 ",
          "(10,10)4 (10,20)4 (20,10)5 (20,20)5 (30,10)5 (30,20)5 "}},
        {"the last cell",
         {5},
         {"(0,0)0 (0,10)3 (10,0)1 (10,10)4 (20,0)2 (20,10)2 (30,0)2 (30,10)2 ",
          "(0,10)3 (0,20)3 (10,10)4 (10,20)4 (20,10)4 (20,20)4 "}},
        {"all", {0, 1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PictureMeshCell> cells = grid(2, 3);
        for (int i : c.undefined) {
            cells[static_cast<std::size_t>(i)].defined = 0;
        }
        EXPECT_EQ(walk(cells, 3, 2), c.strips);
    }
}

TEST(MeshStripWalkTest, MeshesWithoutColumnsOrCellsGiveNoStrips) {
    const std::vector<PictureMeshCell> cells = grid(1, 2);
    EXPECT_TRUE(walk(cells, 0, 1).empty());
    EXPECT_TRUE(walk({}, 2, 1).empty());
}

}  // namespace
}  // namespace trellion
