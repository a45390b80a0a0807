/*
 * Supplies the mesh shape's drawing and picking callbacks and enters them in the shape table. The
 * callbacks read the object's sample records directly as PictureMeshCell, so the records must have
 * exactly that layout. Drawing wraps them in a PictureMesh and hands it to the picture drawer,
 * while both pick tests go through anyCell, which drops whole blocks of cells by their box before
 * testing single cells.
 */
#include "draw/pictures/mesh/picture_mesh_region.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "compute/sampling/sampler_data.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/update/output_placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/pictures/mesh/picture_mesh_drawing.h"

namespace trellion {

namespace {

constexpr int kBlockCells = 64;
constexpr double kPrintLimit = 30000;

// The box of a block's defined cells; empty when none is defined.
Rect16 blockBox(const PictureMeshCell* cells, int count) {
    Rect16 box = kEmptyRect16;
    for (int i = 0; i < count; ++i) {
        if (cells[i].defined == 0) {
            continue;
        }
        for (const Point16& p : cells[i].corners) {
            unionRect(box, Rect16{p.x, p.y, p.x, p.y});
        }
    }
    return box;
}

// The boxes are rebuilt on each call and nothing is cached, so cells may change freely between
// calls. A count of 150 gives blocks of 64, 64 and 22 cells. What a rejected block saves is the
// costlier test on its cells, not the pass over their corners.
template <typename Test>
bool anyCell(const PictureMeshCell* cells, int count, const Rect16& probe, Test test) {
    for (int first = 0; first < count; first += kBlockCells) {
        const int n = std::min(kBlockCells, count - first);
        Rect16 box = blockBox(cells + first, n);
        if (rectIsEmpty(box) || !intersectRects(probe, box)) {
            continue;
        }
        for (int i = first; i < first + n; ++i) {
            if (cells[i].defined != 0 && test(cells[i])) {
                return true;
            }
        }
    }
    return false;
}

// The mesh borrows the records, so it is good only as long as the samples are. Its count comes
// from the span but its columns and rows from the sampler data, so the two need not agree.
PictureMesh meshOf(const GObj* object, const SampleSpan& samples) {
    const SamplerData& data = samplerData(object);
    return PictureMesh{reinterpret_cast<const PictureMeshCell*>(samples.records), samples.count,
                       data.meshCols, data.meshRows};
}

void drawMeshRegion(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawPictureOnQuad(port, object, meshOf(object, samples));
}

void drawMeshRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawPictureOnQuadHighlight(port, object, meshOf(object, samples));
}

std::int16_t toOutput(double value, double offset, double scale) {
    // The clamp has to come before the cast, as the limit fits 16 bits and an unclamped value
    // might not. With offset 0 and scale 4, 100 becomes 400, while 10000 would be 40000 and is
    // held at 30000.
    return static_cast<std::int16_t>(
        std::clamp(std::round((value + offset) * scale), -kPrintLimit, kPrintLimit));
}

Point16 placed(Point16 p, const OutputPlacement& placement) {
    return Point16{toOutput(p.x, placement.offsetX, placement.scale),
                   toOutput(p.y, placement.offsetY, placement.scale)};
}

// The output passes draw a copy of the cells, and the bounds, where the
// pass's placement puts them; the object keeps its own.
void drawMeshRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                             const OutputPlacement& placement) {
    const auto* cells = reinterpret_cast<const PictureMeshCell*>(samples.records);
    std::vector<PictureMeshCell> copy(cells, cells + samples.count);
    for (PictureMeshCell& cell : copy) {
        // Undefined cells keep their old corners, which the cell filler and the grid lines skip
        // anyway.
        if (cell.defined != 0) {
            for (Point16& p : cell.corners) {
                p = placed(p, placement);
            }
        }
    }
    const Rect16 saved = object->screenBox;
    const Point16 topLeft = placed(Point16{saved.left, saved.top}, placement);
    const Point16 bottomRight = placed(Point16{saved.right, saved.bottom}, placement);
    // drawPictureOnQuad takes its visible rectangle from the object, not from the mesh. With the
    // screen bounds left in place, a picture lying outside the port's frame on screen would be
    // left out of the output.
    object->screenBox = Rect16{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    const SamplerData& data = samplerData(object);
    drawPictureOnQuad(port, object,
                      PictureMesh{copy.data(), static_cast<int>(copy.size()), data.meshCols,
                                  data.meshRows});
    // Must follow the draw, and any return added above it would leave the object with its output
    // bounds.
    object->screenBox = saved;
}

bool meshRegionHit(GObj*, const SampleSpan& samples, Point16 point, double) {
    return meshCellsHit(reinterpret_cast<const PictureMeshCell*>(samples.records), samples.count,
                        point);
}

bool meshRegionMeetsRect(GObj*, const SampleSpan& samples, Rect16 rect) {
    return meshCellsMeetRect(reinterpret_cast<const PictureMeshCell*>(samples.records),
                             samples.count, rect);
}

}  // namespace

bool meshCellsHit(const PictureMeshCell* cells, int count, Point16 point) {
    // The point becomes a rectangle with coinciding corners, so that it can go through the same
    // block test as a marquee.
    const Rect16 probe{point.x, point.y, point.x, point.y};
    return anyCell(cells, count, probe, [point](const PictureMeshCell& cell) {
        return pointInPolygon(point, cell.corners, 4);
    });
}

bool meshCellsMeetRect(const PictureMeshCell* cells, int count, const Rect16& rect) {
    return anyCell(cells, count, rect, [&rect](const PictureMeshCell& cell) {
        // Both row parities store the corners going round the cell, so consecutive pairs are its
        // four sides. A rectangle lying wholly within one cell touches none of them and does not
        // count as met.
        const Point16* c = cell.corners;
        return segmentMeetsRect(rect, c[0], c[1]) || segmentMeetsRect(rect, c[1], c[2]) ||
               segmentMeetsRect(rect, c[2], c[3]) || segmentMeetsRect(rect, c[3], c[0]);
    });
}

void installPictureMeshRegion() {
    installShapeDrawing(kShapePictureMesh, ShapeDrawing{.draw = drawMeshRegion,
                                                        .drawHighlight = drawMeshRegionHalo,
                                                        .drawForPrinting = drawMeshRegionForOutput,
                                                        .hitTest = meshRegionHit,
                                                        .marqueeTest = meshRegionMeetsRect});
}

}  // namespace trellion
