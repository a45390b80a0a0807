// Custom-transformed pictures: the grid, the bands of the worker pool, the
// fold test and the mesh a chain makes of a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../motion_fixture.h"
#include "actions/pictures/placement/picture_mesh.h"
#include "compute/compute_services.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/sample_chain_copies.h"
#include "compute/sampling/sampler_data.h"
#include "core/tasks/worker_pool.h"
#include "support/picture_building.h"

// Qt's headers after the model's.
#include "draw/pictures/mesh/picture_mesh_drawing.h"

namespace trellion::testing {
namespace {

TEST(PictureMeshGridTest, GridFollowsTheSampleCountAndThePictureShape) {
    struct Case {
        int w, h, n;
        int cols, rows;
    };
    // The expected sizes fit cols = sqrt(n * w / h) cut to a whole number, then rows = n / cols,
    // each at least 1. For 100 × 50 and 4900 samples, sqrt(9800) is 98.99, giving 98 columns and
    // 50 rows. The floor of 1 can push the cell count past n: 1000 × 3 with 10 samples gives 57
    // columns and still one row.
    const Case cases[] = {
        {1, 1, 1, 1, 1},       {100, 100, 100, 10, 10}, {200, 50, 100, 20, 5},
        {3, 1000, 10, 1, 10},  {1000, 3, 10, 57, 1},    {100, 50, 4900, 98, 50},
        {1000, 1000, 10000, 100, 100}, {7, 7, 2, 1, 2},
    };
    for (const Case& c : cases) {
        const PictureMeshGrid grid = meshGridFor(c.w, c.h, c.n);
        EXPECT_EQ(grid.cols, c.cols) << c.w << "x" << c.h << " n " << c.n;
        EXPECT_EQ(grid.rows, c.rows) << c.w << "x" << c.h << " n " << c.n;
    }
}

TEST(PictureMeshGridTest, TheLastBandTakesEveryRowTheOthersLeave) {
    for (int rows : {1, 7, 10, 50, 64, 129}) {
        for (int workers : {1, 2, 3, 4, 8}) {
            // With more workers than rows, rows / workers is 0 and every band but the last would
            // be empty, so these pairs are left out.
            if (workers > rows) {
                continue;
            }
            // The first row no band has covered yet. Each band must start exactly here, which
            // rules out both gaps and overlaps between neighbouring bands.
            int next = 0;
            for (int k = 0; k < workers; ++k) {
                const MeshBand band = meshBandOf(rows, workers, k);
                EXPECT_EQ(band.firstRow, next) << rows << " rows, job " << k << " of " << workers;
                EXPECT_EQ(band.steps, k + 1 < workers ? rows / workers : rows - next);
                next += band.steps;
            }
            EXPECT_EQ(next, rows) << rows << " rows in " << workers << " bands";
        }
    }
    // 10 / 4 is 2, so jobs 0 to 2 take six rows and job 3 is left with four.
    EXPECT_EQ(meshBandOf(10, 4, 3).steps, 4);
}

TEST(PictureMeshGridTest, ColourSamplingAndChainsThatCannotBeCopiedRunInOneJob) {
    struct Case {
        int n;
        bool colours, copyable;
        int workers;
    };
    // Colours or a chain that can't be copied force one job however many samples there are.
    // Otherwise 8192 samples get 8 workers, 1024 each, while 1023 stay in one job. At that rate
    // 500000 samples would ask for 488 workers, but the answer stops at 128.
    const Case cases[] = {{8192, true, true, 1},   {8192, false, false, 1},
                          {8192, false, true, 8},  {1023, false, true, 1},
                          {500000, false, true, 128}};
    for (const Case& c : cases) {
        EXPECT_EQ(meshWorkersWanted(c.n, c.colours, c.copyable), c.workers) << c.n;
    }
}

TEST(PictureMeshGridTest, FoldTestKeepsCellsWhoseCentreLiesMidway) {
    struct Case {
        double centre;
        double corners[4];
        double tolerance;
        bool kept;
    };
    // The allowed distance from the middle is the tolerance times the spread of the corners.
    // Corners 0 and 10 with tolerance 0.25 allow 2.5 either side of 5, so 7.5 is kept, limit
    // included, and 7.6 is not. When all corners are 3 the spread is 0, and only a centre of
    // exactly 3 passes, whatever the tolerance.
    const Case cases[] = {
        {5, {0, 10, 10, 0}, 0.001, true},  {7.5, {0, 10, 10, 0}, 0.25, true},
        {7.6, {0, 10, 10, 0}, 0.25, false}, {1, {0, 10, 10, 0}, 0.6, true},
        {3, {3, 3, 3, 3}, 0.6, true},      {3.5, {3, 3, 3, 3}, 0.6, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withinFold(c.centre, c.corners, c.tolerance), c.kept) << c.centre;
    }
}

class PictureMeshTest : public MotionTest {
  protected:
    // A picture of w × h pixels shown twice its size at (100, 100), and its
    // image under "halfway to (0, 0)": every image pixel becomes one sketch
    // pixel from (50, 50).
    GObj* meshOf(int w, int h, int samples, QImage pixels = QImage()) {
        picture = pictureInSketch(constraint::Free, {}, w, h, 100, 100);
        if (!pixels.isNull()) {
            setPictureImage(picture, addImageToStore(newImageRecordFromImage(pixels), false));
        }
        setPicturePlacementFromRect(100, 100, 100 + 2 * w, 100 + 2 * h, picture);
        recomputeGObj(picture, nullptr, false);
        driver = freePointInSketch(10, 10);
        // The anchor stays at the origin, so the midpoint is always half the driver's position.
        // Tracing it while the driver runs over the picture's 100 to 100 + 2w gives 50 to 50 + w.
        GObj* anchor = freePointInSketch(0, 0);
        GObj* segment = constructInSketch(constraint::Segment, {driver, anchor});
        image = constructInSketch(constraint::Midpoint, {segment});
        LocusRequest request;
        request.custom = true;
        request.traced = image;
        request.start = driver;
        request.recordUndo = false;
        GObj* mesh = constructLocus(picture, request);
        // Zero leaves the count that the construction chose; tests passing 0 write
        // settings.sampleCount themselves and recompute.
        if (mesh != nullptr && samples > 0) {
            setSamplerSampleCount(mesh, samples);
        }
        return mesh;
    }
    // Returns a copy, so cells taken before a recompute can still be compared with those made
    // after it.
    static std::vector<PictureMeshCell> cellsOf(const GObj* mesh) {
        const SamplerData& data = samplerData(mesh);
        const auto* cells = reinterpret_cast<const PictureMeshCell*>(data.samples);
        return {cells, cells + data.settings.sampleCount};
    }
    // Compares raw memory, so any padding inside a cell has to match as well as its fields.
    static bool sameBytes(const std::vector<PictureMeshCell>& a,
                          const std::vector<PictureMeshCell>& b) {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(PictureMeshCell)) == 0;
    }
    GObj* picture = nullptr;
    GObj* driver = nullptr;
    GObj* image = nullptr;
};

TEST_F(PictureMeshTest, EveryWorkerCountMakesTheMeshOneWorkerMadeWithColours) {
    // 98 × 50 cells: 50 rows leave a remainder for 4 and 8 workers.
    GObj* mesh = meshOf(100, 50, 4900);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->constraint, constraint::CustomTransformedPicture_C);
    // Without a chain that can be copied every run below would use one job, and comparing worker
    // counts would prove nothing.
    ASSERT_TRUE(canCloneSampleChain(mesh, nullptr));
    ASSERT_TRUE(mesh->defined);
    // cellsOf steps through the sample buffer by the size of PictureMeshCell, so the stride has to
    // agree with that type.
    EXPECT_EQ(samplerData(mesh).sampleStride, 24);
    const std::vector<PictureMeshCell> first = cellsOf(mesh);
    int cols = 0;
    int rows = 0;
    ASSERT_TRUE(pictureGridSize(mesh, &cols, &rows));
    ASSERT_EQ(cols * rows, 4900);
    for (const PictureMeshCell& cell : first) {
        ASSERT_EQ(cell.defined, 1);
        EXPECT_EQ(cell.alpha, 0xFF);
        EXPECT_EQ(cell.red, 0x33);
    }
    // Row 1 lists its corners bottom-left first; row 0 top-left first.
    EXPECT_EQ(first[0].corners[0], (Point16{50, 50}));
    EXPECT_EQ(first[0].corners[2], (Point16{51, 51}));
    EXPECT_EQ(first[cols].corners[0], (Point16{50, 52}));
    // Row 1 spans y 51 to 52, so its top-left corner, listed last, lies on the bottom edge of row
    // 0.
    EXPECT_EQ(first[cols].corners[3], (Point16{50, 51}));
    EXPECT_EQ(first.back().corners[1], (Point16{150, 100}));
    // The right and bottom sides lie one past the largest corner, (150, 100).
    EXPECT_EQ(mesh->screenBox, (Rect16{50, 50, 151, 101}));
    // The calling thread waits for the bands without looking at input or
    // the busy progress: nothing may run in the sketch while job 0 recomputes
    // the sketch's own chain on a worker.
    static int polls = 0;
    // A static keeps its value if the test is repeated in the same process, so the count starts
    // over here.
    polls = 0;
    // Counts the call and answers false, so a stray poll shows up in the count without
    // interrupting the computation.
    modelServices().checkUserInterrupt = [] { return ++polls < 0; };
    ComputeServices services = computeServices();
    services.stepBusyProgress = [] { return ++polls >= 0 ? 1 : 0; };
    setComputeServices(services);
    for (int processors : {1, 2, 4, 8}) {
        // The pool is shut down before the count changes, so that no workers started for the
        // previous count serve the next recompute.
        shutdownWorkerPool();
        setProcessorCount(processors);
        recomputeGObj(mesh, nullptr, false);
        EXPECT_TRUE(mesh->defined);
        EXPECT_TRUE(sameBytes(cellsOf(mesh), first)) << processors << " workers";
    }
    EXPECT_EQ(polls, 0);
    modelServices().checkUserInterrupt = nullptr;
    // The driver and its image are back where they were.
    EXPECT_EQ(pointData(driver).location, (DPoint{10, 10}));
    EXPECT_EQ(pointData(image).location, (DPoint{5, 5}));
}

TEST_F(PictureMeshTest, CellColoursAverageTheirCornersBytes) {
    // One cell of a 2 × 2 picture: its corners read the four pixels.
    QImage pixels(2, 2, QImage::Format_ARGB32);
    pixels.setPixel(0, 0, 0xFF010407);
    pixels.setPixel(1, 0, 0xFF020408);
    pixels.setPixel(1, 1, 0xFF03040B);
    pixels.setPixel(0, 1, 0xFF050410);
    // A sample count of 0 skips the setter; the single cell is asked for directly below.
    GObj* mesh = meshOf(2, 2, 0, pixels);
    ASSERT_NE(mesh, nullptr);
    samplerData(mesh).settings.sampleCount = 1;
    recomputeGObj(mesh, nullptr, false);
    ASSERT_TRUE(mesh->defined);
    const PictureMeshCell cell = cellsOf(mesh)[0];
    EXPECT_EQ(cell.defined, 1);
    // 11 >> 2, 16 >> 2, 42 >> 2: the sums are cut, not rounded.
    EXPECT_EQ(cell.red, 2);
    // The green bytes add up to 16, which divides evenly; red (2.75) and blue (10.5) are the sums
    // that tell cutting from rounding.
    EXPECT_EQ(cell.green, 4);
    EXPECT_EQ(cell.blue, 10);
    EXPECT_EQ(cell.alpha, 0xFF);
    EXPECT_EQ(cell.corners[0], (Point16{50, 50}));
    EXPECT_EQ(cell.corners[2], (Point16{52, 52}));
}

// The smallest mesh: the picture covers 100 to 102, so its halved image is the single cell from
// (50, 50) to (51, 51).
TEST_F(PictureMeshTest, OnePixelAndOneSampleMakeOneCell) {
    GObj* mesh = meshOf(1, 1, 0);
    ASSERT_NE(mesh, nullptr);
    samplerData(mesh).settings.sampleCount = 1;
    recomputeGObj(mesh, nullptr, false);
    ASSERT_TRUE(mesh->defined);
    int cols = 0;
    int rows = 0;
    ASSERT_TRUE(pictureGridSize(mesh, &cols, &rows));
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(rows, 1);
    const PictureMeshCell cell = cellsOf(mesh)[0];
    EXPECT_EQ(cell.defined, 1);
    EXPECT_EQ(cell.corners[1], (Point16{51, 50}));
    EXPECT_EQ(cell.corners[3], (Point16{50, 51}));
}

TEST_F(PictureMeshTest, ResolutionPresetsAndAZeroToleranceThatSkipsTheFoldTest) {
    GObj* mesh = meshOf(10, 10, 25);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(foldTolerance(mesh), 0.6);
    EXPECT_EQ(pictureResolutionIndex(mesh), 2);
    // Each grid point recomputes the image point once, each fold test once
    // more, and putting the driver back once.
    const int gridPoints = 6 * 6;
    const int cells = 5 * 5;
    // Starting at 3 and ending at 2, the index a new mesh has, makes every pass a real change of
    // preset.
    for (int index : {3, 0, 1, 2}) {
        setPictureResolutionIndex(mesh, index);
        EXPECT_EQ(foldTolerance(mesh), kFoldTolerancePresets[static_cast<std::size_t>(index)]);
        EXPECT_EQ(pictureResolutionIndex(mesh), index);
        // Read after the preset is set, so that only the explicit recompute is counted.
        const std::int32_t before = image->computeCount;
        recomputeGObj(mesh, nullptr, false);
        // With 25 samples the work stays in one job on the sketch's own chain, so this point's
        // counter sees every step: 36 + 1 + 25 = 62, or 37 for index 3, whose zero tolerance drops
        // the cell centres.
        EXPECT_EQ(image->computeCount - before, gridPoints + 1 + (index == 3 ? 0 : cells))
            << "index " << index;
        EXPECT_TRUE(mesh->defined);
    }
}

}  // namespace
}  // namespace trellion::testing
