/*
 * Finds shown objects that lie on the same parents as newly constructed ones. Each created object
 * of a compared type selects a filter row; candidates are gathered from the parents and children
 * of one of its parents, then cut down to those sharing the parents the row asks for. Matching
 * axes cause the new object to be widened, while other matches are returned if they are dotted. A
 * single visit stamp, shared by the whole run, keeps created and already accepted objects from
 * being collected.
 */
#include "interact/construction/duplicate_constructions.h"

#include <array>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
struct DuplicateFilter {
    std::array<GenusId, 4> genera;  // 0 ends the row
    // Bit i demands that parent i of the new object is also a parent of the candidate: 0b011 asks
    // for parents 0 and 1, 0b010 for parent 1 alone.
    std::uint32_t parentMask;
    bool sameCentre;
};

constexpr DuplicateFilter kDuplicateFilters[] = {
    {.genera = {genus::Straight}, .parentMask = 0b011, .sameCentre = false},
    {.genera = {genus::Line, genus::Axis}, .parentMask = 0b011, .sameCentre = false},
    {.genera = {genus::Circle, genus::SimpleArc}, .parentMask = 0b111, .sameCentre = false},
    {.genera = {genus::Circle, genus::SimpleArc}, .parentMask = 0b010, .sameCentre = true},
};

GObj* parentOf(const GObj* obj, int index) {
    return listPointer<GObj>(obj->parents, index);
}

// The centre of a circle or an arc for the extra test, or null.
const GObj* centreOf(const GObj* obj) {
    switch (obj->constraint) {
        case constraint::CircleFromTwoPoints:
        case constraint::CircleByRadius:
        case constraint::ArcAroundPoint:
            return parentOf(obj, 0);
        // An arc on a circle has its circle's centre, so the question passes to the circle. A
        // circle built in a way not listed here gives null.
        case constraint::ArcOnCircle: {
            const GObj* circle = parentOf(obj, 0);
            return circle != nullptr ? centreOf(circle) : nullptr;
        }
        default:
            return nullptr;
    }
}

bool passesExtraTest(const DuplicateFilter& row, const GObj* candidate, const GObj* created) {
    if (!row.sameCentre) {
        return true;
    }
    const GObj* a = centreOf(candidate);
    // Two unknown centres do not count as equal, hence the null test before the comparison.
    return a != nullptr && a == centreOf(created);
}

bool ofRowGenus(const DuplicateFilter& row, const GObj* obj) {
    const GenusRec* record = genusRecord(obj->genus);
    if (record == nullptr || record->pathFamily == kNotAPath) {
        return false;
    }
    for (GenusId g : row.genera) {
        if (g != genus::No && genusIsA(obj->genus, g)) {
            return true;
        }
    }
    return false;
}

void collectFrom(ListRef list, const DuplicateFilter& row, const GObj* created,
                 std::int32_t stamp, std::vector<GObj*>& candidates) {
    for (GObj* obj : listPointers<GObj>(list)) {
        // The stamp test skips the created objects, the start parent and candidates already taken,
        // so an object found in both lists is added once.
        if (obj->hidden != kShown || !obj->defined || obj->visitStamp == stamp ||
            !ofRowGenus(row, obj) || !passesExtraTest(row, obj, created)) {
            continue;
        }
        obj->visitStamp = stamp;
        candidates.push_back(obj);
    }
}

template <typename T>
void pushOnce(std::vector<T*>& list, T* item) {
    for (T* present : list) {
        if (present == item) {
            return;
        }
    }
    list.push_back(item);
}
}  // namespace

int duplicateFilterRow(std::int32_t constraint) {
    switch (constraint) {
        case constraint::Segment:
            return 0;
        case constraint::Ray:
            return 1;
        case constraint::Arc3Points:
            return 2;
        case constraint::ArcOnCircle:
        case constraint::ArcAroundPoint:
            return 3;
        default:
            return kNoDuplicateFilter;
    }
}

std::vector<GObj*> findDuplicateConstructions(GObj* const* created, int count) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || count <= 0) {
        return {};
    }
    const std::int32_t stamp = ++sketch->visitStamp;
    std::vector<GObj*> work;
    for (int i = 0; i < count; ++i) {
        // All created objects are stamped before the search begins, so none of them is reported as
        // a duplicate of another.
        created[i]->visitStamp = stamp;
        if (duplicateFilterRow(created[i]->constraint) != kNoDuplicateFilter) {
            work.push_back(created[i]);
        }
    }
    std::vector<GObj*> duplicates;
    std::vector<GObj*> onAxis;
    for (GObj* made : work) {
        if (!made->defined || made->hidden != kShown) {
            continue;
        }
        const DuplicateFilter& row = kDuplicateFilters[duplicateFilterRow(made->constraint)];
        // The search starts from the first parent the mask requires: parent 0 for 0b011 and 0b111,
        // parent 1 for 0b010.
        GObj* start = parentOf(made, (row.parentMask & 1) ? 0 : 1);
        if (start == nullptr) {
            continue;
        }
        start->visitStamp = stamp;
        std::vector<GObj*> candidates;
        collectFrom(start->parents, row, made, stamp, candidates);
        collectFrom(start->children, row, made, stamp, candidates);
        for (int bit = 0; bit < 3; ++bit) {
            if (!(row.parentMask & (1u << bit))) {
                continue;
            }
            const GObj* shared = parentOf(made, bit);
            std::erase_if(candidates, [&](GObj* candidate) {
                if (shared != nullptr && listFindPointer(candidate->parents, shared) >= 0) {
                    return false;
                }
                // A rejected candidate loses its stamp so that a later created object can still
                // collect it. An accepted one keeps the stamp and enters the results once.
                candidate->visitStamp = 0;
                return true;
            });
        }
        for (GObj* duplicate : candidates) {
            if (duplicate->kind == kind::Axis) {
                // Several axes may match one new object; it is noted once and so widened by one
                // step.
                pushOnce(onAxis, made);
            } else {
                duplicates.push_back(duplicate);
            }
        }
    }
    std::vector<GObj*> dotted;
    for (GObj* duplicate : duplicates) {
        if (duplicate->linePattern == kDottedLine) {
            pushOnce(dotted, duplicate);
        }
    }
    for (GObj* made : onAxis) {
        // An object already at kThickLine or beyond keeps its width.
        if (made->lineWidth < kThickLine) {
            ++made->lineWidth;
            invalidateGObj(made);
        }
    }
    return dotted;
}

}  // namespace trellion
