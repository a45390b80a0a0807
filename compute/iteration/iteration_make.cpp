/*
 * Builds a complete iteration in the current sketch and takes one apart again. makeIteration
 * collects the objects that depend on the pre-images, makes a map with them among its parents,
 * then adds an image for each suitable shape and, on request, a table of values. When a step
 * fails, what was made so far is destroyed and the result is null. Searches through the sketch
 * share one stamp counter: each takes a fresh number and marks objects with it, so old marks need
 * no clearing.
 */
#include <vector>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/tables/table_kind.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/auto_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::int32_t kMapUndoName = 2 * genus::IterateMap - 2;

// Objects of other iterations never join a chain.
bool mayJoinChain(const GObj* obj) {
    if (obj->kind == kind::Map || obj->kind == kind::IterateImage ||
        obj->constraint == constraint::IteratedValuesTable ||
        obj->constraint == constraint::PointTerminalIteration) {
        return false;
    }
    // Constraints flagged as keeping their position as their own state are refused too. A
    // constraint without a record has no such flag and is let in.
    const Constraint* record = constraintRecord(obj->constraint);
    return record == nullptr || (record->flags & kPositionIsOwnState) == 0;
}

bool hasStampedParent(const GObj* obj, std::int32_t stamp) {
    for (const GObj* parent : listPointers<GObj>(obj->parents)) {
        if (parent->visitStamp == stamp) {
            return true;
        }
    }
    return false;
}

// Every object that depends on the pre-images, in construction order.
std::vector<GObj*> iterationPreviewChain(GObj* const* preImages, std::int32_t n) {
    Sketch* sketch = currentSketch();
    const std::int32_t stamp = ++sketch->visitStamp;
    // The pre-images are stamped before the pass, which both seeds the search and keeps them out
    // of the chain themselves.
    for (std::int32_t i = 0; i < n; ++i) {
        preImages[i]->visitStamp = stamp;
    }
    std::vector<GObj*> chain;
    // A single forward pass is enough because parents stand before their children in construction
    // order. If a segment hangs on a pre-image and a midpoint on the segment, the segment is
    // stamped first and then brings in the midpoint. An object refused by mayJoinChain gets no
    // stamp, so whatever depends on the pre-images only through it stays out as well.
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (obj->visitStamp != stamp && mayJoinChain(obj) && hasStampedParent(obj, stamp)) {
            obj->visitStamp = stamp;
            chain.push_back(obj);
        }
    }
    return chain;
}

void stampAncestors(GObj* obj, std::int32_t stamp) {
    // Stopping at a stamped object means shared ancestors are walked once, however many paths lead
    // to them.
    if (obj->visitStamp == stamp) {
        return;
    }
    obj->visitStamp = stamp;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        stampAncestors(parent, stamp);
    }
}

bool isListed(const std::vector<GObj*>& list, const GObj* obj) {
    for (const GObj* entry : list) {
        if (entry == obj) {
            return true;
        }
    }
    return false;
}

bool isPointOnPath(const GObj* obj) {
    return obj->constraint == constraint::PointOnPath;
}

// Maps and images show no label but keep the one they drew.
void keepLabel(GObj* obj, const IterationOptions& options) {
    obj->preview = options.preview ? 1 : 0;
    if (obj->kind != kind::Table) {
        keepDrawnLabel(obj);
    }
}

// What has been made so far, kept so that a failure can be undone. The made list holds images and
// table in creation order, without the map; the values are objects already in the sketch that a
// table would show, and are not destroyed with the rest.
struct MadeIteration {
    GObj* map = nullptr;
    std::vector<GObj*> made;
    std::vector<GObj*> values;
};

GObj* newChild(MadeIteration& it, ListRef parents, ConstraintId construction, std::int32_t hidden,
               const IterationOptions& options) {
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(hidden, parents, construction, nullptr, 0, true, false, &status);
    if (obj != nullptr) {
        keepLabel(obj, options);
        // Recorded at once, so that a later failure finds this child in the list and destroys it.
        it.made.push_back(obj);
    }
    return obj;
}

// Images for the chain objects that show a shape; the values shown beside
// them go to a values table when one is asked for.
bool makeIterationImages(MadeIteration& it, const std::vector<GObj*>& chain,
                         GObj* const* preImages, std::int32_t n, const IterationOptions& options,
                         IterationContents& contents) {
    const std::vector<GObj*> pre(preImages, preImages + n);
    for (GObj* obj : chain) {
        const std::int32_t shapeClass = kindClass(obj->kind).shapeClass;
        // Text counts as a shape only when it is pegged; other text may still be tabulated as a
        // value.
        const bool shapeless = shapeClass >= kShapeNone ||
                               (shapeClass == kShapeText && obj->constraint != constraint::Pegged);
        if (obj->hidden != kShown || shapeless) {
            // Values are collected even when no table was requested, because the contents report
            // whether there were any to tabulate.
            if (obj->hidden == kShown && canTabulate(obj) && !genusIsA(obj->genus, genus::CompositeText)) {
                it.values.push_back(obj);
                contents.tabulatableValues = true;
            }
            continue;
        }
        if (isListed(pre, obj)) {
            continue;
        }
        const bool point = obj->kind == kind::Point;
        // Noted before points are skipped, so the caller learns that there are point images even
        // when the options leave them out.
        contents.pointImages = contents.pointImages || point;
        contents.otherImages = contents.otherImages || !point;
        if (point && options.pointsWithoutImages) {
            continue;
        }
        // The order matters: tracedOf reads parent 0 and iterationMapOf reads parent 1 of an
        // image.
        ListRef parents = 0;
        if (!listAppendPointer(&parents, obj) || !listAppendPointer(&parents, it.map)) {
            freeList(&parents);
            return false;
        }
        if (newChild(it, parents, constraint::IterateImage, obj->hidden, options) == nullptr) {
            return false;
        }
    }
    if (!it.values.empty() && options.valuesTable) {
        // In a table the map comes first and the values follow; iterationMapOf looks for it at
        // position 0. After one failed append no more are tried, and the list is freed.
        ListRef parents = 0;
        bool listed = listAppendPointer(&parents, it.map) != 0;
        for (GObj* value : it.values) {
            listed = listed && listAppendPointer(&parents, value) != 0;
        }
        if (!listed) {
            freeList(&parents);
            return false;
        }
        if (newChild(it, parents, constraint::IteratedValuesTable, kShown, options) == nullptr) {
            return false;
        }
    }
    return true;
}

// Chain objects that lead to no image, table or map image are not
// recomputed at every step.
void pruneChain(GObj* map, const std::vector<GObj*>& made) {
    const std::int32_t stamp = ++currentSketch()->visitStamp;
    for (GObj* obj : made) {
        stampAncestors(obj, stamp);
    }
    // Copied out first, because removing entries from the map's list while walking it would shift
    // the ones still to come.
    std::vector<GObj*> parents;
    for (GObj* p : listPointers<GObj>(map->parents)) {
        parents.push_back(p);
    }
    const std::int32_t chainFrom = chainStartIndex(map);
    for (std::int32_t i = firstPreImageIndex(map); i < chainFrom; ++i) {
        stampAncestors(parents[static_cast<std::size_t>(i)], stamp);
    }
    for (std::size_t i = static_cast<std::size_t>(chainFrom); i < parents.size(); ++i) {
        GObj* obj = parents[i];
        if (obj->visitStamp != stamp) {
            listRemovePointer(map->parents, obj, 1);
            // The same object can appear more than once among the parents, for instance a depth
            // parameter that also depends on a pre-image. The link back to the map is therefore
            // dropped only when no entry is left.
            if (listFindPointer(map->parents, obj) < 0) {
                listRemovePointer(obj->children, map, 1);
            }
        }
    }
}

}  // namespace

GObj* makeIteration(std::int32_t mapCount, std::int32_t preImageCount, GObj* const* pairs,
                    GObj* depthParameter, std::int32_t depth, const IterationOptions& options,
                    IterationContents* contentsOut) {
    IterationContents contents;
    if (mapCount < 1 || preImageCount < 1 || pairs == nullptr || currentSketch() == nullptr) {
        return nullptr;
    }
    // The pairs hold the pre-images first and then one group of images per map: 2 pre-images under
    // 3 maps make 2 * 4 = 8 entries. No entry may be null, since they are read without a test.
    const std::int32_t pairCount = preImageCount * (mapCount + 1);
    const std::vector<GObj*> chain = iterationPreviewChain(pairs, preImageCount);
    ListRef parents = 0;
    bool listed = depthParameter == nullptr || listAppendPointer(&parents, depthParameter) != 0;
    for (std::int32_t i = 0; i < pairCount && listed; ++i) {
        listed = listAppendPointer(&parents, pairs[i]) != 0;
        // Only entries after the pre-images are examined, as these two flags describe the images
        // chosen for the maps.
        contents.valueImages = contents.valueImages ||
                               (i >= preImageCount && genusIsA(pairs[i]->genus, genus::UniMeasure));
        contents.pointsOnPaths = contents.pointsOnPaths || (i >= preImageCount && isPointOnPath(pairs[i]));
    }
    for (std::size_t i = 0; i < chain.size() && listed; ++i) {
        listed = listAppendPointer(&parents, chain[i]) != 0;
    }
    if (!listed) {
        freeList(&parents);
        return nullptr;
    }
    // A depth parameter overrides the depth passed in.
    if (depthParameter != nullptr) {
        depth = iterationDepthFromParameter(depthParameter, mapCount);
    }
    // Two draws form one seed, the first in the upper half: 3 and 5 give 3 * 65536 + 5 = 196613.
    // Unsigned arithmetic lets a large first draw wrap without undefined behaviour.
    const auto d1 = static_cast<std::uint32_t>(nextRandom());
    const auto d2 = static_cast<std::uint32_t>(nextRandom());
    MapSettings settings;
    settings.preImageCount = preImageCount;
    settings.mapCount = mapCount;
    settings.depth = depth;
    settings.finalOnly = options.finalOnly ? 1 : 0;
    settings.randomize = options.randomize ? 1 : 0;
    settings.seed = static_cast<std::int32_t>(d1 * 65536u + d2);
    const ConstraintId construction =
        depthParameter != nullptr ? constraint::IterateMapByParametricDepth : constraint::IterateMap;
    std::int16_t status = 0;
    MadeIteration it;
    it.map = newGObjOfConstraint(kShown, parents, construction, &settings, 0, true, false, &status);
    if (it.map == nullptr) {
        return nullptr;
    }
    keepLabel(it.map, options);
    // An iteration that produced no image or table is not kept either. Children are destroyed
    // newest first and the map last, so nothing outlives an object it depends on.
    if (!makeIterationImages(it, chain, pairs, preImageCount, options, contents) || it.made.empty()) {
        for (auto made = it.made.rbegin(); made != it.made.rend(); ++made) {
            destroyGObj(*made, true, true);
        }
        destroyGObj(it.map, true, true);
        return nullptr;
    }
    // Read back from the record, because set-up may have lowered the requested depth to its limit.
    std::int32_t counted = mapRecord(it.map).depth;
    countIterationImages(it.map, counted);
    pruneChain(it.map, it.made);
    if (options.recordUndo) {
        // The undo record lists the map ahead of its children. It is pushed after everything has
        // been made, and if that fails the whole iteration is removed again.
        std::vector<GObj*> created{it.map};
        created.insert(created.end(), it.made.begin(), it.made.end());
        const ObjectListPart part{undo_type::Created, created.data(), static_cast<int>(created.size())};
        if (!pushObjectListRecord({static_cast<std::int32_t>(undo_type::Created), kMapUndoName}, &part, 1)) {
            destroyIteration(it.map);
            return nullptr;
        }
    }
    if (contentsOut != nullptr) {
        *contentsOut = contents;
    }
    return it.map;
}

void destroyIteration(GObj* map) {
    // Null and objects of other kinds are ignored.
    if (!isIterationMap(map)) {
        return;
    }
    // Children first, newest first: terminal points hang on images.
    std::vector<GObj*> children;
    for (GObj* child : listPointers<GObj>(map->children)) {
        if (iterationMapOf(child) == map) {
            children.push_back(child);
        }
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        // Collected before any is destroyed, since destroying a child alters the list being
        // walked.
        std::vector<GObj*> terminals;
        for (GObj* t : listPointers<GObj>((*child)->children)) {
            if (t->constraint == constraint::PointTerminalIteration) {
                terminals.push_back(t);
            }
        }
        for (GObj* t : terminals) {
            destroyGObj(t, true, true);
        }
        destroyGObj(*child, true, true);
    }
    destroyGObj(map, true, true);
}

}  // namespace trellion
