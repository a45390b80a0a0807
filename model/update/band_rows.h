// Which objects each band of a screen pass in bands meets, so that a band
// visits only its own objects instead of every layer ring whole.
//
// It is made by the walk that prepares the bands (the one that measures the
// labels and keeps the used bounds) and kept with the sketch: a later pass
// in the same bands reuses it, without that walk, while the sketch's
// structure (the layer rings), every still object (each invalidation of one
// counts) and the motion states stay as they were. A drag's moving objects
// change their boxes without counting, so each of them is in every band.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/rect16.h"
#include "model/objects/kind_class.h"

namespace trellion {

struct GObj;

struct BandRowIndex {
    // Per band, per layer: the ring's members, in ring order, whose drawn
    // box (with the label) meets the band's rectangle grown by the box
    // margin, and the moving ones.
    struct Band {
        Rect16 rect;  // as the band draws it, not grown
        std::array<std::vector<GObj*>, kLayerCount> layers;
    };
    std::vector<Band> bands;
    // What the objects add to the used bounds (the edit box apart).
    Rect16 used = kEmptyRect16;
    // The objects that moved when the index was made.
    std::vector<GObj*> moving;
    // What the index was made for.
    std::int32_t structure = 0;
    std::uint32_t stillChanges = 0;
    std::uint32_t motion = 0;
    int margin = 0;
    double zoom = 1.0;
    // False when a later pass is to make it again: a label could not be
    // measured, or the walk itself changed something.
    bool reusable = true;

    // How many objects band `band` visits.
    std::size_t visits(std::size_t band) const;
};

}  // namespace trellion
