// The mesh of a custom-transformed picture (construction 113): the picture
// is sampled on a grid, the driver point moved to every grid point and the
// chain up to the image point recomputed; the image points become
// quadrilateral cells, each coloured with its piece of the picture. The grid
// rows are cut into bands that run on the worker pool, each band on its own
// copy of the chain.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

struct GObj;

struct PictureMeshGrid {
    int cols = 0;
    int rows = 0;
};

// cols = max(1, trunc(w / sqrt(w·h / n))), rows = max(1, n / cols).
PictureMeshGrid meshGridFor(int width, int height, int samples);
// False when the object or its picture is undefined or has no image.
bool pictureGridSize(const GObj* mesh, int* cols, int* rows);

// Fold tolerances by resolution index; 0 keeps folded cells.
inline constexpr std::array<double, 4> kFoldTolerancePresets{0.001, 0.25, 0.6, 0.0};
double foldTolerance(const GObj* mesh);
int pictureResolutionIndex(const GObj* mesh);
void setPictureResolutionIndex(GObj* mesh, int index);

// The fold test of a cell: its image centre must lie within the tolerance of
// the middle of its corners' extent, in x (and likewise in y); a cell of no
// extent keeps only a centre on it.
bool withinFold(double centre, const double corners[4], double tolerance);

// The grid rows of one job: every job but the last takes rows / workers, the
// last the rest, so that all rows are covered.
struct MeshBand {
    int firstRow = 0;
    int steps = 0;
};
MeshBand meshBandOf(int rows, int workers, int job);
// Jobs wanted: one when colours are sampled or the chain cannot be copied,
// else n / 1024 held to 1..128.
int meshWorkersWanted(int samples, bool sampleColours, bool chainCopyable);

// The compute of construction 113; parents: the image point, the picture,
// the driver point, then the chain from the driver to the image point.
void computeCustomTransformedPicture(GObj* mesh, GObj* const* parents);

}  // namespace trellion
