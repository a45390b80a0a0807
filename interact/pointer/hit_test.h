// What lies under the pointer: the topmost object within the pick tolerance,
// the selected object under it, whether the pointer is on a path, at the
// crossing of two paths, on a label or on an axis's scaling band.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/constraints/genus.h"

namespace trellion {

struct GObj;
struct LastIntersection;

// Hit flags.
inline constexpr int kHitPath = 0x01;
inline constexpr int kHitIntersection = 0x02;
inline constexpr int kHitLabel = 0x08;
inline constexpr int kHitAxisBand = 0x20;

// An optional filter of a hit test; any callback may be absent. A genus
// other than 0 asks for that genus or below.
struct PickFilter {
    int (*accept)(GObj* obj, Point16 point, void* data) = nullptr;
    int (*confirm)(GObj* obj, Point16 point, void* data) = nullptr;
    int (*secondPathAccept)(GObj* obj, Point16 point, void* data) = nullptr;
    void* data = nullptr;
    GenusId genus = 0;
};

// The pick tolerance in sketch units: the magnetism over the zoom plus the
// extra margin, truncated.
int pickTolerance();

// The extra margin of the pick box, in sketch units: half the default pen,
// so that at the sketch's own scale the Selection Magnetism stays whole and
// the margin grows with the drawing's metrics when they are scaled.
double penPickMargin();

// The topmost object under the point in the current sketch, or null. With
// `selected` the first selected object hit in the same layer goes there.
GObj* hitTestSketch(Point16 point, GObj** selected, bool includeAll, int* hitFlags,
                    const PickFilter* filter);

// Another path crossing `first` near the point (within the pick box, the
// point ± the tolerance when none is given); fills the last intersection.
bool intersectionAt(GObj* first, Point16 point, const Rect16* pickBox, const PickFilter* filter);
// Whether the two paths meet within truncate(magnetism / zoom + 3) of the
// point; the nearer of two crossings wins, the first on a tie.
bool intersectionNear(GObj* first, GObj* second, Point16 point);
const LastIntersection& lastIntersection();

// The object whose shown label holds the point; the axis whose scaling band
// holds it.
GObj* labelAt(Point16 point);
GObj* axisBandAt(Point16 point);
// Whether a label or band result may be returned under the filter.
bool pickableObjectAt(GObj* obj, Point16 point, const PickFilter* filter);

}  // namespace trellion
