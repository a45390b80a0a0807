/*
 * Binds the givens of a copy to objects that already stand in the current sketch. Ordinary givens
 * are looked up one by one by label, and each hit is written into the context's map; coordinate
 * systems are set aside and bound together at the end, all to one system. Entries filled before
 * the call are left alone, so a caller's own bindings win over labels.
 */
#include "interact/copy/given_labels.h"

#include <algorithm>
#include <string_view>

#include "interact/copy/copy_context.h"
#include "model/constraints/genus.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Labels the user typed or the program gave; automatic ones below this are
// never matched.
constexpr std::int32_t kLowestMatchedOrigin = 3;

std::u16string_view comparedPart(const ObjectLabel& label) {
    // Both sides are cut alike, so two labels that differ only after the 81st character count as
    // equal.
    const std::u16string_view text = labelText(label);
    return text.substr(0, std::min<std::size_t>(text.size(), kGivenLabelCompareLength));
}

}  // namespace

GObj* matchGivenByLabel(const GObj* given, std::int32_t genus) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    const std::u16string_view wanted = comparedPart(given->label);
    GObj* best = nullptr;
    int bestScore = -1;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->defined == 0 || !genusIsA(obj->genus, genus) ||
            obj->label.originLevel < kLowestMatchedOrigin || comparedPart(obj->label) != wanted) {
            continue;
        }
        // The label's visibility outweighs the object's: a hidden object whose label is shown
        // scores 2 and beats a visible one without a shown label, which scores 1. Nothing can beat
        // 3, so it ends the search.
        const int score = 2 * (obj->label.showLabel != 0 ? 1 : 0) + (obj->hidden == kShown ? 1 : 0);
        if (score == 3) {
            return obj;
        }
        // Starting from -1 lets a candidate that scores 0 still win when there is no better one.
        if (score > bestScore) {
            best = obj;
            bestScore = score;
        }
    }
    return best;
}

int resolveCopiedGivens(CopyContext& context, int* unmatched, bool strict) {
    int matched = 0;
    *unmatched = 0;
    std::vector<int> systems;
    for (int i = 0; i < context.givenCount; ++i) {
        CopyMapEntry& entry = context.map[static_cast<std::size_t>(i)];
        const GObj* given = context.sourceObjects[static_cast<std::size_t>(i)];
        if (entry.object != nullptr) {
            continue;
        }
        if (given->kind == kind::CoordSys) {
            // Only the index is kept, because the strict test below needs the final count of the
            // other unmatched givens.
            systems.push_back(i);
            continue;
        }
        if (GObj* match = matchGivenByLabel(given, given->genus); match != nullptr) {
            entry.object = match;
            entry.flags |= kCopyMatched;
            ++matched;
        } else {
            ++*unmatched;
        }
    }
    if (!systems.empty() && (!strict || *unmatched == 0)) {
        // The marked system, else the best other one (shown and marked), else
        // a new one: a tool never fails for want of a coordinate system.
        bool made = false;
        GObj* system = chooseCoordSys({}, true, &made, false);
        for (int i : systems) {
            CopyMapEntry& entry = context.map[static_cast<std::size_t>(i)];
            if (system != nullptr) {
                entry.object = system;
                entry.flags |= kCopyMatched;
                ++matched;
            } else {
                ++*unmatched;
            }
        }
    } else {
        *unmatched += static_cast<int>(systems.size());
    }
    return matched;
}

}  // namespace trellion
