// Iteration: pre-images mapped to images that depend on them, the maps
// applied again to their own results up to a depth. One `Map` computes every
// image in one pass and stores them in its `IterateImage` children (and the
// rows of an `IteratedValuesTable`).
#pragma once

#include <cstdint>

#include "compute/iteration/iteration_map.h"

namespace trellion {

struct GObj;

// The options of `makeIteration`.
struct IterationOptions {
    bool finalOnly = false;
    // Points get no iterated images of their own (terminal-only).
    bool pointsWithoutImages = false;
    bool valuesTable = false;
    bool randomize = false;
    // Preview objects: new objects carry style bit 4.
    bool preview = false;
    // Images of points take the point-style flag.
    bool pointStyle = false;
    // One creation undo record covers the new objects.
    bool recordUndo = true;
};

// What `makeIteration` made, for the dialog's controls.
struct IterationContents {
    bool valueImages = false;
    bool pointImages = false;
    bool otherImages = false;
    bool tabulatableValues = false;
    bool pointsOnPaths = false;
};

// Makes an iteration: `pairs` holds the n pre-images, then for each of the
// m maps its n images. The seed comes from two draws d1, d2 of the shared
// generator (d1 * 65536 + d2). Null when nothing would be iterated or the
// objects cannot be made; the map otherwise. The caller computes it with its
// dependents (recomputeDependents).
GObj* makeIteration(std::int32_t mapCount, std::int32_t preImageCount, GObj* const* pairs,
                    GObj* depthParameter, std::int32_t depth, const IterationOptions& options,
                    IterationContents* contents = nullptr);

// Takes out and frees the map with its images, tables and terminal points
// (a preview the command drops); no undo.
void destroyIteration(GObj* map);

// Lowers `depth` until the image count fits the iteration point limit and
// every image and values table has room; stores count and depth. True when
// the depth could be kept.
bool countIterationImages(GObj* map, std::int32_t& depth);

// 0 unless the parameter is defined with a finite, non-negative value; else
// its value truncated, at most the point limit (and 20 with several maps).
std::int32_t iterationDepthFromParameter(const GObj* parameter, std::int32_t mapCount);

// Compute functions of IterateMap, IterateMapByParametricDepth,
// IterateImage and PointTerminalIteration.
void computeIteration(GObj* map, GObj* const* parents);
void computeIterationByParameter(GObj* map, GObj* const* parents);
void publishIterateImage(GObj* image, GObj* const* parents);
void computeTerminalPoint(GObj* point, GObj* const* parents);

// Options of `setIterationOption`.
enum IterationOption : int {
    kIterationDepthOption = 0,
    kIterationFinalOnlyOption = 1,
    kIterationSeedOption = 2,  // 0 draws a new seed
    kIterationRandomizeOption = 3,
    kIterationBeginBatch = 4,
    kIterationEndBatch = 5,
};
// True when something changed.
bool setIterationOption(std::int32_t value, int option, GObj* map);

// On every map of the selected images and tables: option 0 adds `value` to
// the depth (kept above 0), option 2 draws new seeds, others go to
// setIterationOption. True when some map changed.
bool changeIterationDepth(int option, int value);
// Increase / Decrease Iterations.
bool stepSelectedIterationDepth(bool down);
// Whether a selected image or table belongs to an IterateMap whose depth
// exceeds 1 (any depth when `any`).
bool selectionHasIteration(bool any);

// Marks the images for redrawing; with `recompute` the map and its
// dependents are recomputed.
void invalidateIterationImages(GObj* map, bool recompute);

// Installs the kinds' operations and the computes; called at engine start-up.
void installIterations();

}  // namespace trellion
