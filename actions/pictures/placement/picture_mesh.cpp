/*
 * Computes the image of a picture under a custom transformation as a grid of cells, each with four
 * corner points, a colour and a defined flag. computeCustomTransformedPicture sizes the grid,
 * splits its rows into bands and gives each band its own chain of objects. A job drives its
 * chain's point across the picture, recomputes the chain at each grid point, and makes a row of
 * cells from each pair of point rows. Jobs share only read-only settings and write to separate
 * cells; afterwards the caller merges their bounds and puts the driver back. Colours sampled from
 * the picture are kept between computes until the sample count or image version changes.
 */
#include "actions/pictures/placement/picture_mesh.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_kind.h"
#include "compute/measurements/measurement.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sample_runs/sample_chain_copies.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "core/tasks/worker_pool.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/transform/transform_extra.h"
#include "model/update/propagation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/pictures/mesh/picture_resampling.h"

namespace trellion {

namespace {

// These places hold in the mesh's parent list and in its cloned chains alike, as the jobs index
// both the same way.
constexpr int kImagePointIndex = 0;
constexpr int kPictureIndex = 1;
constexpr int kDriverIndex = 2;
constexpr int kChainFrom = 3;
constexpr int kSamplesPerWorker = 1024;
constexpr int kMostWorkers = 128;
// Keeps accepted points within 16 bits once rounded, with room for the + 1 in widen.
constexpr double kCoordinateLimit = 30000;

// All jobs read this one object at the same time, so it must not change while they run.
struct MeshShared {
    int cols;
    // Size of a cell in image pixels: an image 200 wide in 8 columns gives 25.
    double du;
    double dv;
    PicturePlacement placement;
    // Zero or less turns the fold test off.
    double fold;
    bool colours;
    // Null unless colours is set.
    const LockedPicturePixels* pixels;
};

struct GridPoint {
    // Kept unrounded for the fold test; the cells store the rounded point.
    double x;
    double y;
    Point16 at;
    std::uint32_t colour;
    bool defined;
};

struct MeshJob {
    const MeshShared* shared;
    GObj* const* chain;
    int chainCount;
    // Points at the band's own first cell, not at the start of the grid.
    PictureMeshCell* cells;
    int firstRow;
    double startV;
    double endV;
    int steps;
    Rect16 bounds;
    // Stays 0 when the job runs out of memory, which makes the caller drop the whole result.
    int done;
};

GObj* imageOf(const MeshJob& job) {
    return job.chain[kImagePointIndex];
}

// Moves the driver to the picture point (u, v) and recomputes the chain.
void driveTo(const MeshJob& job, double u, double v) {
    GObj* driver = job.chain[kDriverIndex];
    pointData(driver).location = applyPlacement(job.shared->placement, DPoint{u, v});
    // Forced on for each sample; the caller has saved the real flag and location of the sketch's
    // own driver.
    driver->defined = 1;
    recomputeSampleChain(job.chain, job.chainCount, imageOf(job), kChainFrom);
}

std::int16_t rounded(double value) {
    // Halves go up: 2.5 gives 3 and -2.5 gives -2. The value must already be within the coordinate
    // limit, or the cast could overflow.
    return static_cast<std::int16_t>(std::floor(value + 0.5));
}

void widen(Rect16& bounds, Point16 p) {
    unionRect(bounds, Rect16{p.x, p.y, static_cast<std::int16_t>(p.x + 1),
                             static_cast<std::int16_t>(p.y + 1)});
}

std::uint32_t averageColour(const GridPoint* const corners[4]) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = 0;
        for (int k = 0; k < 4; ++k) {
            // Each channel is summed apart so that no carry reaches its neighbour. The remainder
            // is dropped: 255, 255, 255 and 0 make 765, which gives 191.
            sum += (corners[k]->colour >> shift) & 0xFF;
        }
        out |= ((sum >> 2) & 0xFF) << shift;
    }
    return out;
}

void setCellColour(PictureMeshCell& cell, std::uint32_t argb) {
    cell.blue = static_cast<std::uint8_t>(argb);
    cell.green = static_cast<std::uint8_t>(argb >> 8);
    cell.red = static_cast<std::uint8_t>(argb >> 16);
    cell.alpha = static_cast<std::uint8_t>(argb >> 24);
}

void buildCell(MeshJob& job, int j, double v, int row, const GridPoint* top,
               const GridPoint* bottom, bool coloured) {
    const MeshShared& shared = *job.shared;
    // row counts from the top of the whole grid, so the band's first row is taken off.
    PictureMeshCell& cell = job.cells[(row - job.firstRow) * shared.cols + j];
    const GridPoint& tl = top[j];
    const GridPoint& tr = top[j + 1];
    const GridPoint& br = bottom[j + 1];
    const GridPoint& bl = bottom[j];
    bool defined = tl.defined && tr.defined && br.defined && bl.defined;
    if (coloured) {
        const GridPoint* const corners[4] = {&tl, &tr, &br, &bl};
        setCellColour(cell, averageColour(corners));
    }
    // Compares the image of the cell's centre with the middle of its corner images. Where the
    // transformation folds or tears inside the cell the two lie far apart, and the cell is
    // dropped.
    if (defined && shared.fold > 0) {
        // v belongs to the bottom row of points, so the centre is half a step back. This moves the
        // chain's image, which is why the grid points hold copies.
        driveTo(job, j * shared.du + shared.du / 2, v - shared.dv / 2);
        GObj* image = imageOf(job);
        if (!image->defined) {
            defined = false;
        } else {
            const DPoint c = pointData(image).location;
            const double xs[4] = {tl.x, tr.x, br.x, bl.x};
            const double ys[4] = {tl.y, tr.y, br.y, bl.y};
            defined = withinFold(c.x, xs, shared.fold) && withinFold(c.y, ys, shared.fold);
        }
    }
    // Even rows list their corners clockwise from the top left, odd rows from the bottom left the
    // other way round. The grid's row number decides, so the pattern does not depend on the split
    // into bands.
    if (row % 2 == 0) {
        cell.corners[0] = tl.at;
        cell.corners[1] = tr.at;
        cell.corners[2] = br.at;
        cell.corners[3] = bl.at;
    } else {
        cell.corners[0] = bl.at;
        cell.corners[1] = br.at;
        cell.corners[2] = tr.at;
        cell.corners[3] = tl.at;
    }
    // All corners rounded to one point leave no area to draw.
    if (tl.at == tr.at && tl.at == br.at && tl.at == bl.at) {
        defined = false;
    }
    cell.defined = defined ? 1 : 0;
}

void runMeshJob(void* record) {
    auto& job = *static_cast<MeshJob*>(record);
    const MeshShared& shared = *job.shared;
    const auto width = static_cast<std::size_t>(shared.cols) + 1;
    // Two rows of points are enough, since a cell needs only the row above and the row below it.
    // The extra point closes the last column.
    std::unique_ptr<GridPoint[]> previous(new (std::nothrow) GridPoint[width]);
    std::unique_ptr<GridPoint[]> current(new (std::nothrow) GridPoint[width]);
    if (previous == nullptr || current == nullptr) {
        return;
    }
    GObj* image = imageOf(job);
    // A colourised image brings its own colour for each sample, so its cells are coloured on every
    // compute and the picture's pixels are not read.
    const bool colourised = image->constraint == constraint::ColorizeUnivariate;
    const bool coloured = colourised || shared.colours;
    PictureRowPair rows;
    // Cells need one more row of points than there are steps, so neighbouring bands both compute
    // the row between them.
    for (int i = 0; i <= job.steps; ++i) {
        // The last row takes endV as given, so it falls exactly where the next band starts, free
        // of rounding from the product.
        const double v = i == job.steps ? job.endV : job.startV + i * shared.dv;
        const bool sampling = shared.colours && !colourised &&
                              preparePictureRows(*shared.pixels, v, &rows);
        for (int j = 0; j <= shared.cols; ++j) {
            const double u = j * shared.du;
            driveTo(job, u, v);
            GridPoint& point = current[static_cast<std::size_t>(j)];
            const DPoint at = pointData(image).location;
            // A NaN coordinate fails these comparisons too and counts as undefined.
            point.defined = image->defined && std::abs(at.x) <= kCoordinateLimit &&
                            std::abs(at.y) <= kCoordinateLimit;
            point.x = at.x;
            point.y = at.y;
            point.colour = 0;
            if (point.defined) {
                point.at = Point16{rounded(at.x), rounded(at.y)};
                widen(job.bounds, point.at);
            } else {
                point.at = Point16{};
            }
            if (colourised) {
                point.colour = opaqueArgb(image->color);
            } else if (sampling) {
                // Sampled even where the point is undefined: the colour belongs to the place in
                // the picture and is kept for later computes, when the point may be defined.
                point.colour = samplePicturePixel(rows, u);
            }
        }
        if (i > 0) {
            for (int j = 0; j < shared.cols; ++j) {
                buildCell(job, j, v, job.firstRow + i - 1, previous.get(), current.get(),
                          coloured);
            }
        }
        // The finished row becomes the top of the next cells, and the older one is overwritten.
        std::swap(previous, current);
    }
    job.done = 1;
}

SamplerData* meshData(GObj* mesh) {
    return mesh != nullptr && mesh->kind == kind::Sampler &&
                   mesh->constraint == constraint::CustomTransformedPicture_C
               ? &samplerData(mesh)
               : nullptr;
}

std::vector<GObj*> listed(ListRef list) {
    std::vector<GObj*> out;
    for (GObj* obj : listPointers<GObj>(list)) {
        out.push_back(obj);
    }
    return out;
}

}  // namespace

PictureMeshGrid meshGridFor(int width, int height, int samples) {
    PictureMeshGrid grid;
    if (width <= 0 || height <= 0 || samples <= 0) {
        return grid;
    }
    const double w = width;
    // Side of a square cell that would use up the samples. 100 by 100 with 10 samples gives about
    // 31.6, so 3 columns and 3 rows, with one sample left over. Working in double keeps the
    // product from overflowing an int.
    const double cell = std::sqrt(w * height / samples);
    grid.cols = std::max(1, static_cast<int>(w / cell));
    grid.rows = std::max(1, samples / grid.cols);
    return grid;
}

bool pictureGridSize(const GObj* mesh, int* cols, int* rows) {
    if (mesh == nullptr || !mesh->defined || mesh->kind != kind::Sampler) {
        return false;
    }
    const GObj* picture = listPointer<GObj>(mesh->parents, kPictureIndex);
    if (picture == nullptr || picture->kind != kind::Picture || !picture->defined) {
        return false;
    }
    const PictureKindData& data = pictureData(picture);
    // Worked out from the present image size and sample count, not from the stored meshCols and
    // meshRows. The outputs are untouched when this returns false.
    const PictureMeshGrid grid = meshGridFor(data.imageWidth, data.imageHeight,
                                             samplerData(mesh).settings.sampleCount);
    if (grid.cols <= 0) {
        return false;
    }
    *cols = grid.cols;
    *rows = grid.rows;
    return true;
}

double foldTolerance(const GObj* mesh) {
    return transformExtraValue(mesh->constructionData, 0);
}

// The stored value need not equal a preset: it gets the first of two presets that is not below it,
// otherwise 2. Zero, with which no fold test is made, has index 3.
int pictureResolutionIndex(const GObj* mesh) {
    const double p = foldTolerance(mesh);
    if (p == 0) {
        return 3;
    }
    if (p <= kFoldTolerancePresets[0]) {
        return 0;
    }
    return p <= kFoldTolerancePresets[1] ? 1 : 2;
}

void setPictureResolutionIndex(GObj* mesh, int index) {
    if (index < 0 || index >= static_cast<int>(kFoldTolerancePresets.size())) {
        return;
    }
    int n = 0;
    // The list may be missing or empty, so it is given one item first; if that fails nothing is
    // stored.
    if ((!listCount(mesh->constructionData, &n) || n < 1) &&
        newListWithCount(1, &mesh->constructionData, 1) == 0) {
        return;
    }
    setTransformExtraValue(mesh->constructionData, 0,
                           kFoldTolerancePresets[static_cast<std::size_t>(index)]);
}

bool withinFold(double centre, const double corners[4], double tolerance) {
    const double low = std::min({corners[0], corners[1], corners[2], corners[3]});
    const double high = std::max({corners[0], corners[1], corners[2], corners[3]});
    // A zero span cannot be divided by, so the centre has to match it exactly.
    if (high == low) {
        return centre == low;
    }
    // Offset from the middle as a share of the span: corners from 10 to 30 and a centre at 25 give
    // 0.75 - 0.5 = 0.25.
    const double t = (centre - low) / (high - low) - 0.5;
    return -tolerance <= t && t <= tolerance;
}

MeshBand meshBandOf(int rows, int workers, int job) {
    const int each = rows / workers;
    MeshBand band;
    band.firstRow = job * each;
    // The last band takes the remainder: 10 rows for 4 workers make 2, 2, 2 and 4. With fewer rows
    // than workers the others get no steps and the last gets every row.
    band.steps = job == workers - 1 ? rows - (workers - 1) * each : each;
    return band;
}

int meshWorkersWanted(int samples, bool sampleColours, bool chainCopyable) {
    if (sampleColours || !chainCopyable) {
        return 1;
    }
    // 5000 samples ask for 4 workers, and anything under 2048 for one.
    return std::clamp(samples / kSamplesPerWorker, 1, kMostWorkers);
}

void computeCustomTransformedPicture(GObj* mesh, GObj* const*) {
    SamplerData* data = meshData(mesh);
    if (data == nullptr) {
        return;
    }
    // Cleared first, so every early return leaves the mesh undefined.
    mesh->defined = 0;
    const std::vector<GObj*> own = listed(mesh->parents);
    if (own.size() <= static_cast<std::size_t>(kChainFrom) || data->samples == nullptr) {
        return;
    }
    const int n = data->settings.sampleCount;
    GObj* picture = own[kPictureIndex];
    GObj* driver = own[kDriverIndex];
    const ImageRecord* record = picture->kind == kind::Picture && picture->defined
                                    ? pictureImageRecord(picture)
                                    : nullptr;
    const PictureKindData& shown = pictureData(picture);
    if (record == nullptr || record->pixels().isNull() || driver->kind != kind::Point ||
        meshGridFor(shown.imageWidth, shown.imageHeight, n).cols <= 0) {
        return;
    }
    // The stored colours fit only the sample count and image version they were made from.
    const bool colours = data->colouredCount != n || data->colouredVersion != shown.imageVersion;
    std::unique_ptr<LockedPicturePixels> pixels;
    if (colours) {
        pixels = std::make_unique<LockedPicturePixels>(record->pixels());
        if (!pixels->valid()) {
            return;
        }
    }
    ParallelJob job;
    const int wanted = meshWorkersWanted(n, colours, canCloneSampleChain(mesh, nullptr));
    const std::int32_t workers = beginParallelJob(&job, wanted, sizeof(MeshJob));
    if (workers <= 0) {
        return;
    }
    const DPoint savedLocation = pointData(driver).location;
    const std::int32_t savedDefined = driver->defined;
    // Paired with the decrement at the end, so no return may be added in between.
    ++samplingDepth();

    const int w = shown.imageWidth;
    const int h = shown.imageHeight;
    const PictureMeshGrid grid = meshGridFor(w, h, n);
    const int rows = grid.rows;
    MeshShared shared{grid.cols, static_cast<double>(w) / grid.cols,
                      static_cast<double>(h) / rows, shown.placement, foldTolerance(mesh),
                      colours, pixels.get()};
    auto* cells = reinterpret_cast<PictureMeshCell*>(data->samples);
    // Each job's chain: the object's own for job 0, private copies for the others.
    std::vector<ListRef> copies(static_cast<std::size_t>(workers), 0);
    std::vector<std::vector<GObj*>> chains(static_cast<std::size_t>(workers));
    chains[0] = own;
    bool copied = true;
    for (std::int32_t k = 1; k < workers && copied; ++k) {
        copies[static_cast<std::size_t>(k)] = cloneSampleChain(mesh);
        // One failed copy stops the loop, and then no band is run.
        copied = copies[static_cast<std::size_t>(k)] != 0;
        if (copied) {
            chains[static_cast<std::size_t>(k)] = listed(copies[static_cast<std::size_t>(k)]);
        }
    }
    bool done = false;
    Rect16 bounds = kEmptyRect16;
    if (copied) {
        double v = 0;
        for (std::int32_t k = 0; k < workers; ++k) {
            const MeshBand band = meshBandOf(rows, workers, k);
            auto* slot = parallelJobRecord<MeshJob>(job, k);
            const std::vector<GObj*>& chain = chains[static_cast<std::size_t>(k)];
            *slot = MeshJob{&shared, chain.data(), static_cast<int>(chain.size()),
                              cells + static_cast<std::ptrdiff_t>(band.firstRow) * grid.cols,
                              band.firstRow, v,
                              k == workers - 1 ? static_cast<double>(h) : v + band.steps * shared.dv,
                              band.steps, kEmptyRect16, 0};
            v = slot->endV;
        }
        // The calling thread waits for every band without running events:
        // job 0 recomputes the sketch's own objects meanwhile.
        runParallelJob(runMeshJob, &job);
        done = true;
        for (std::int32_t k = 0; k < workers; ++k) {
            const auto* slot = parallelJobRecord<MeshJob>(job, k);
            done = done && slot->done != 0;
            unionRect(bounds, slot->bounds);
        }
    }
    // Also cleans up after a failed copy, where the entries never reached are still 0.
    for (std::int32_t k = 1; k < workers; ++k) {
        if (copies[static_cast<std::size_t>(k)] != 0) {
            freeSampleChainCopy(&copies[static_cast<std::size_t>(k)], mesh);
        }
    }
    endParallelJob(&job);
    if (!done) {
        bounds = kEmptyRect16;
    }
    // Only a complete run may mark the colours as current; after a failed one they are sampled
    // again.
    if (colours && done) {
        data->colouredCount = n;
        data->colouredVersion = shown.imageVersion;
    }
    data->meshCols = grid.cols;
    data->meshRows = rows;
    // Empty bounds mean that a band failed or no grid point was defined, and the mesh stays
    // undefined.
    if (!rectIsEmpty(bounds)) {
        mesh->screenBox = bounds;
        mesh->extentBox = bounds;
        mesh->defined = 1;
        // The grid may use fewer cells than there are samples, so the rest are marked as not to be
        // drawn.
        for (int i = grid.cols * rows; i < n; ++i) {
            cells[i].defined = 0;
        }
    }
    // Job 0 moved the sketch's own driver, so it is put back and the chain recomputed; otherwise
    // those objects would keep the values of the last sample.
    pointData(driver).location = savedLocation;
    driver->defined = savedDefined;
    recomputeSampleChain(own.data(), static_cast<int>(own.size()), own[kImagePointIndex],
                         kChainFrom);
    --samplingDepth();
}

}  // namespace trellion
