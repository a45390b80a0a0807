/*
 * Builds a coordinate system from linked objects: origin, unit points, two axes and the system
 * itself. newFittedCoordinateSystem fits the units to the window, lets takeSelection put selected
 * objects into the slots of a Maker, then runs makeStep as the callback of an undoable batch. Each
 * step makes the first object that is still missing, so the slots are the record of progress and
 * parents come before their children. The batch is run by the number from stepsToMake, which has
 * to agree with the path makeNext takes. The finished system then gets its line look, its axis
 * names and the mark.
 */
#include "model/coordinates/coord_sys_creation.h"

#include <array>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_geometry.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

// What the batch makes, in order; a slot filled from the selection is skipped.
enum Slot : int {
    // Stands before kOrigin because stepsToMake counts from kOrigin on: the circle is taken from
    // the selection and never made.
    kGivenCircle,
    kOrigin,
    kUnitPoint,
    kFirstAxis,
    kSecondUnit,  // the second unit point, or the given source of the y unit
    kSecondAxis,
    kSystem,
    kSlotCount,
};

// The context carried through the batch. A null slot means "still to be made", so an object taken
// from the selection and one made by an earlier step look the same to makeNext.
struct Maker {
    std::array<GObj*, kSlotCount> slots{};
    GObj* xUnitSource = nullptr;  // a segment or distance value for the x unit
    UnitFit fit{};
    bool trigonometric = false;
    DPoint centre{};
};

// Answers 0 both for no parents and for a failed append; make tells the two apart by the number of
// parents.
ListRef parentList(std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        if (!listAppendPointer(&list, parent)) {
            freeList(&list);
            return 0;
        }
    }
    return list;
}

ListRef realList(double value) {
    ListRef list = 0;
    if (newListWithCount(1, &list, 1) != 1) {
        return 0;
    }
    setTransformExtraValue(list, 0, value);
    return list;
}

// Takes over `data`: the list goes on to the new object's creation, or is freed here when the
// parent list cannot be built, so callers do not free it.
GObj* make(ConstraintId constraint, std::initializer_list<GObj*> parents, void* argument,
           ListRef data, std::int16_t* status, std::int32_t hidden = kShown) {
    ListRef list = parentList(parents);
    if (parents.size() != 0 && list == 0) {
        freeList(&data);
        return nullptr;
    }
    return newGObjOfConstraint(hidden, list, constraint, argument, data, true, false, status);
}

// The kind of the unit source picks the construction. With a segment giving the x unit, the first
// axis is external; the second unit point is then made from that axis, so the second axis hangs on
// a point and is internal.
GObj* makeAxis(Maker& m, bool horizontal, GObj* origin, GObj* unitSource, std::int16_t* status) {
    AxisCreation creation{horizontal ? 1 : 0, m.trigonometric ? 1 : 0};
    const ConstraintId constraint = unitSource->kind == kind::Point ? constraint::AxisInternalDist
                                                                    : constraint::AxisExternalDist;
    return make(constraint, {origin, unitSource}, &creation, 0, status);
}

// The grid form comes from the fit, unless takeSelection has replaced it with the rectangular one.
GObj* makeSystem(Maker& m, std::int16_t* status) {
    auto& s = m.slots;
    CoordSysCreation creation{m.fit.gridForm, 0};
    return s[kSystem] =
               make(constraint::CoordSys, {s[kFirstAxis], s[kSecondAxis]}, &creation, 0, status);
}

// The order of the tests is the order of making, since each object needs parents from the tests
// above it. A failed make stores null, so its slot still counts as missing.
GObj* makeNext(Maker& m, std::int16_t* status) {
    auto& s = m.slots;
    // On a circle both axes have the circle as their only parent, so no origin or unit point is
    // made and three calls finish the work: first axis, second axis, system.
    if (s[kGivenCircle] != nullptr) {
        if (s[kFirstAxis] == nullptr) {
            AxisCreation creation{1, m.trigonometric ? 1 : 0};
            return s[kFirstAxis] =
                       make(constraint::AxisUnitCircle, {s[kGivenCircle]}, &creation, 0, status);
        }
        if (s[kSecondAxis] == nullptr) {
            AxisCreation creation{0, m.trigonometric ? 1 : 0};
            return s[kSecondAxis] =
                       make(constraint::AxisUnitCircle, {s[kGivenCircle]}, &creation, 0, status);
        }
        return makeSystem(m, status);
    }
    if (s[kOrigin] == nullptr) {
        GObj* origin = make(constraint::Free, {}, nullptr, 0, status);
        if (origin != nullptr) {
            origin->genus = genus::OriginPoint;
            // A free point has no parents to get a place from, so it is put at the window's centre
            // by hand, and its box has to be refreshed after that.
            pointData(origin).location = m.centre;
            refreshPointBox(origin);
        }
        return s[kOrigin] = origin;
    }
    // When a segment or distance value gives the x unit, this slot stays null for good and the
    // first axis is built on that source instead.
    if (s[kUnitPoint] == nullptr && m.xUnitSource == nullptr) {
        return s[kUnitPoint] = make(constraint::HorizontalUnitPoint, {s[kOrigin]}, nullptr,
                                    realList(m.fit.xUnit), status);
    }
    if (s[kFirstAxis] == nullptr) {
        GObj* source = m.xUnitSource != nullptr ? m.xUnitSource : s[kUnitPoint];
        return s[kFirstAxis] = makeAxis(m, true, s[kOrigin], source, status);
    }
    const bool rectangular = m.fit.gridForm == kRectangularGrid;
    // The second unit point hangs on the first one if there is one, otherwise on the first axis. A
    // rectangular grid stores its own y unit and shows the point; a square grid stores no value,
    // and its point is hidden from the start.
    if (s[kSecondUnit] == nullptr) {
        if (m.xUnitSource == nullptr) {
            return s[kSecondUnit] =
                       rectangular ? make(constraint::UnitPointInternalRectangle, {s[kUnitPoint]},
                                          nullptr, realList(m.fit.yUnit), status)
                                   : make(constraint::UnitPointInternalSquare, {s[kUnitPoint]},
                                          nullptr, 0, status, kHiddenByUser);
        }
        return s[kSecondUnit] =
                   rectangular ? make(constraint::UnitPointExternalRectangle, {s[kFirstAxis]},
                                      nullptr, realList(m.fit.yUnit), status)
                               : make(constraint::UnitPointExternalSquare, {s[kFirstAxis]},
                                      nullptr, 0, status, kHiddenByUser);
    }
    if (s[kSecondAxis] == nullptr) {
        return s[kSecondAxis] = makeAxis(m, false, s[kOrigin], s[kSecondUnit], status);
    }
    return makeSystem(m, status);
}

GObj* makeStep(int, void* context, std::int16_t* status) {
    return makeNext(*static_cast<Maker*>(context), status);
}

// With nothing selected all six slots from kOrigin to kSystem are empty, giving 6 steps. With a
// given origin and x unit source five are empty, but the first unit point is never made, giving 4:
// first axis, second unit point, second axis, system.
int stepsToMake(const Maker& m) {
    int count = 0;
    for (int slot = kOrigin; slot < kSlotCount; ++slot) {
        count += m.slots[static_cast<std::size_t>(slot)] == nullptr ? 1 : 0;
    }
    // The origin and unit point slots are empty here too but stay so, hence the fixed number: two
    // axes and the system.
    if (m.slots[kGivenCircle] != nullptr) {
        return 3;
    }
    return m.xUnitSource != nullptr ? count - 1 : count;
}

bool isCircle(const GObj* obj) {
    return obj->kind == kind::Circle;
}

// Fills the slots the flags take from the selection; false when the
// selection does not hold them.
bool takeSelection(Maker& m, int flags) {
    const Sketch* sketch = currentSketch();
    std::array<GObj*, 2> points{};
    std::array<GObj*, 2> others{};
    int pointCount = 0;
    int otherCount = 0;
    // Points and other objects are sorted apart in selection order, and the first two of each are
    // kept; a missing one stays null, which the tests below turn into a refusal.
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        if (obj->kind == kind::Point) {
            if (pointCount < 2) {
                points[static_cast<std::size_t>(pointCount)] = obj;
            }
            ++pointCount;
        } else {
            if (otherCount < 2) {
                others[static_cast<std::size_t>(otherCount)] = obj;
            }
            ++otherCount;
        }
    }
    // The circle stands alone: the other flags are not looked at once it is taken.
    if (flags & kBuildOnCircle) {
        GObj* first = sketch->firstSelected;
        if (first == nullptr || !isCircle(first)) {
            return false;
        }
        m.slots[kGivenCircle] = first;
        return true;
    }
    if (flags & kBuildOnOrigin) {
        if (points[0] == nullptr) {
            return false;
        }
        m.slots[kOrigin] = points[0];
    }
    if (flags & kBuildOnUnitPoint) {
        if (points[1] == nullptr) {
            return false;
        }
        m.slots[kUnitPoint] = points[1];
    }
    if (flags & kBuildOnXUnit) {
        // With both units asked for, the first selected non-point is the y unit and the second the
        // x unit; with the x unit alone, the first one is it.
        GObj* source = (flags & kBuildOnYUnit) ? others[1] : others[0];
        if (source == nullptr) {
            return false;
        }
        m.xUnitSource = source;
    }
    if (flags & kBuildOnYUnit) {
        if (others[0] == nullptr) {
            return false;
        }
        // Filling this slot makes makeNext skip the second unit point. The source is not a point,
        // so makeAxis builds the second axis as an external one.
        m.slots[kSecondUnit] = others[0];
        if (flags & kBuildOnXUnit) {
            m.fit.gridForm = kRectangularGrid;
        }
    }
    return true;
}

void markAsTheSketchsSystem(GObj* system) {
    // The axes' automatic labels give way to their names.
    for (GObj* axis : listPointers<GObj>(system->parents)) {
        giveAxisName(axis);
    }
    system->lineWidth = kHairline;
    system->linePattern = kSolidLine;
    setMark(kMarkCoordSys, system, false);
}

}  // namespace

GObj* newFittedCoordinateSystem(int flags, const double* xExtent, bool recordUndo,
                                bool rectangularAllowed, const double* yExtent,
                                bool trigonometric) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    const DisplayUnits& units = displayUnits();
    // The unit is used as an index below, so a value outside 0 to 2 falls back to 0.
    const int lengthUnit = units.lengthUnit >= 0 && units.lengthUnit < 3 ? units.lengthUnit : 0;
    Maker m;
    m.trigonometric = trigonometric;
    const Rect16& window = sketch->window;
    // An empty or inverted window is passed to the fit as null rather than as a rectangle without
    // area.
    const bool hasWindow = window.right > window.left && window.bottom > window.top;
    m.fit = fitCoordSysUnit(UnitFitRequest{
        .unitScale = units.pixelsPerUnit[static_cast<std::size_t>(lengthUnit)],
        .visible = hasWindow ? &window : nullptr,
        .xExtent = xExtent,
        .yExtent = yExtent,
        .rectangularAllowed = rectangularAllowed,
        .fromSelection = flags != 0,
    });
    // Halving the width in whole pixels drops a remainder: left 10 and right 101 give 10 + 45 =
    // 55.
    m.centre = DPoint{static_cast<double>(window.left + (window.right - window.left) / 2),
                      static_cast<double>(window.top + (window.bottom - window.top) / 2)};
    // Has to come after the fit, because it may overwrite the fitted grid form. Nothing has been
    // made yet, so a refusal leaves the sketch as it was.
    if (flags != 0 && !takeSelection(m, flags)) {
        return nullptr;
    }
    GObj* system = makeGObjsWithUndo(stepsToMake(m), false, false, makeStep, unmakeGObj, &m,
                                     recordUndo ? kCoordSysUndoName : kNoUndoName);
    if (system == nullptr || system->kind != kind::CoordSys) {
        return nullptr;
    }
    markAsTheSketchsSystem(system);
    return system;
}

}  // namespace trellion
