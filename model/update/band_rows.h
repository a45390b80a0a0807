// The rows each object of a sketch draws in, so that a band of a screen pass
// in bands visits only its own objects instead of every layer ring whole,
// and the bands can be cut where the work, not the rows, is shared
// equally.
//
// It is made by the walk that prepares a pass in bands (the one that
// measures the labels and keeps the used bounds) and kept with the sketch:
// later passes reuse it, without that walk, while the sketch's structure
// (the layer rings), every still object (each invalidation of one counts)
// and the motion states stay as they were. A drag's moving objects change
// their boxes without counting, so each of them meets every band.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/rect16.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

struct GObj;

struct BandRowIndex {
    struct Entry {
        GObj* obj;
        // What the object draws in, with its label; everything for a moving one.
        Rect16 box;
    };
    // Per layer, the shown and defined members and the moving ones, in ring order.
    std::array<std::vector<Entry>, kLayerCount> layers;
    // About the work of drawing rows [top, bottom): each object's share of
    // what it costs by its box, shared out over the rows it spans.
    double workIn(int top, int bottom) const;
    // Per kCountRows rows from kCountTop down, what workIn sums, from the
    // first row on.
    static constexpr int kCountRows = 8;
    static constexpr int kCountTop = -kSketchCoordinateLimit;
    std::vector<double> countsBefore;
    // What the objects add to the used bounds (the edit box apart, and the
    // moving objects, whose bounds are taken at each pass).
    Rect16 used = kEmptyRect16;
    // The objects that moved when the index was made.
    std::vector<GObj*> moving;
    // The shown objects whose frames take their labels' sizes: a pass that
    // reuses the index lays out the frames of changed labels before the bands.
    std::vector<GObj*> framed;
    // What the index was made for.
    std::int32_t structure = 0;
    std::uint32_t stillChanges = 0;
    std::uint32_t motion = 0;
    int margin = 0;
    double zoom = 1.0;
    // False when a later pass is to make it again: a label could not be
    // measured, or the walk itself changed something.
    bool reusable = true;

    // How many objects a band drawing `rect` visits.
    std::size_t visits(const Rect16& rect) const;
};

}  // namespace trellion
