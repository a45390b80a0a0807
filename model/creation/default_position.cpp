#include "model/creation/default_position.h"

#include <algorithm>

#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr PlacementRow kRows[] = {
    {{10, 5}, 1, 60, 15},
    {{10, 5}, 3, 50, 15},
};
constexpr int kColumnsPerWindow = 5;

std::int16_t clamp16(int v) {
    return clampToSketchCoordinate(v);
}

Rect16 boxAt(Point16 p, const PlacementRow& row) {
    return Rect16{p.x, p.y, clamp16(p.x + row.width), clamp16(p.y + row.height)};
}

bool contains(const Rect16& outer, const Rect16& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::int32_t rowOf(const GObj* obj) {
    return kindClass(obj->kind).placementRow;
}

bool keptOutOfStacking(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record && (record->flags & kKeptOutOfStacking);
}

// The box a placed object takes. A value's caption is laid out when it is
// first drawn, so until then its box is a point: it takes its row's box, and
// the next object still goes below it.
Rect16 placedBox(const GObj* obj) {
    const Rect16& box = obj->screenBox;
    const PlacementRow* row = placementRow(rowOf(obj));
    if (row == nullptr || (box.right > box.left && box.bottom > box.top)) {
        return box;
    }
    return Rect16{box.left, box.top, std::max(box.right, clamp16(box.left + row->width)),
                  std::max(box.bottom, clamp16(box.top + row->height))};
}

// A shown placed object whose box meets the box, or null.
GObj* placedObjectMeeting(const Rect16& box, Rect16* met) {
    for (GObj* obj = currentSketch()->firstObject; obj; obj = obj->next) {
        if (obj->hidden == kShown && rowOf(obj) != kNotPlaced) {
            const Rect16 taken = placedBox(obj);
            if (rectsIntersect(taken, box)) {
                *met = taken;
                return obj;
            }
        }
    }
    return nullptr;
}
}  // namespace

const PlacementRow* placementRow(std::int32_t row) {
    return row >= 0 && row < static_cast<std::int32_t>(std::size(kRows)) ? &kRows[row] : nullptr;
}

bool findFreePosition(Point16& point, std::int32_t rowNumber, const Rect16& window) {
    const PlacementRow* row = placementRow(rowNumber);
    if (!row) {
        return false;
    }
    // A window narrower than five units still steps.
    const int step = std::max(1, (window.right - window.left) / kColumnsPerWindow);
    for (;;) {
        Rect16 box = boxAt(point, *row);
        if (box.bottom > window.bottom) {
            point.x = clamp16(point.x + step);
            // The row's first y in the window, as the first candidate has it.
            point.y = clamp16(window.top + row->first.y);
            box = boxAt(point, *row);
            if (box.right > window.right || point.x >= kSketchCoordinateLimit) {
                return false;
            }
            continue;
        }
        Rect16 taken{};
        if (!placedObjectMeeting(box, &taken)) {
            return true;
        }
        point.x = std::max(point.x, taken.left);
        const int below = taken.bottom + row->gap;
        if (below >= kSketchCoordinateLimit) {
            return false;
        }
        point.y = clamp16(below);
    }
}

Point16 defaultNewGObjPosition(KindId kind) {
    const std::int32_t rowNumber = kindClass(kind).placementRow;
    const PlacementRow* row = placementRow(rowNumber);
    if (!row) {
        return Point16{10, 5};
    }
    Point16 point = row->first;
    Sketch* sketch = currentSketch();
    if (!sketch || !sketch->view) {
        return point;
    }
    const Rect16& window = sketch->window;
    for (GObj* obj = sketch->lastObject; obj; obj = obj->previous) {
        if (obj->hidden == kShown && obj->defined && rowOf(obj) == rowNumber &&
            contains(window, placedBox(obj)) && !keptOutOfStacking(obj)) {
            const Rect16 taken = placedBox(obj);
            Point16 candidate{taken.left, clamp16(taken.bottom + row->gap)};
            if (findFreePosition(candidate, rowNumber, window)) {
                return candidate;
            }
            break;
        }
    }
    Point16 corner{clamp16(window.left + row->first.x), clamp16(window.top + row->first.y)};
    Point16 candidate = corner;
    return findFreePosition(candidate, rowNumber, window) ? candidate : corner;
}

}  // namespace trellion
