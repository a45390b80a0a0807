/*
 * Builds a coordinate system from its two parent axes and offers the lookups and snapping that
 * depend on it. A compute copies origin and units from the axes, then updateCoordinateSystem
 * refreshes their ticks and fits the grid spacing used by the hit test. Snapping starts from the
 * marked system instead: definedMarkedCoordSys supplies it, and snapWithinReach moves the location
 * only if the node is close enough to the origin.
 */
#include "model/kinds/axes/coord_sys_kind.h"

#include <cmath>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/styles/display_metrics.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_geometry.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {

constexpr int kCoordSysColourClass = 8;
// Half the side of the screen box given to a defined system; it stays inside the 16-bit coordinate
// range.
constexpr std::int16_t kAlwaysDrawn = 20000;
constexpr std::size_t kShortSystemRecord = 2;
constexpr std::size_t kSystemRecord = 8;
constexpr std::int32_t kSystemRecordFormat = 5;
// Points farther than this from the origin, in units, are not snapped.
constexpr double kSnapReach = 100;

GridMetrics currentGridMetrics() {
    const DisplayMetrics& metrics = displayMetrics();
    // Filled by position, so the order must follow GridMetrics: spacing, polar cell area, smallest
    // polar spacing.
    return GridMetrics{metrics.gridSpacing, metrics.gridCellArea, metrics.gridSubspacing};
}

bool initCoordSys(GObj* system, void* argument) {
    if (system == nullptr) {
        return true;
    }
    const auto* creation = static_cast<const CoordSysCreation*>(argument);
    CoordSysData& data = coordSysData(system);
    data = CoordSysData{};
    // Without a creation record the system is a square, undotted grid.
    data.gridForm = creation != nullptr ? creation->gridForm : kSquareGrid;
    data.dotted = creation != nullptr && creation->dotted != 0 ? 1 : 0;
    // A dashed system from older styles is a dotted grid drawn solid.
    if (system->linePattern == kDashedLine && !data.dotted) {
        data.dotted = 1;
        system->linePattern = kSolidLine;
    }
    // The box stays empty until a compute finds both axes defined.
    system->screenBox = Rect16{};
    return true;
}

// Writes 2 bytes with the grid form below format 5, otherwise 8 bytes with form, dotted flag and
// two zero words. Reading goes by length: exactly 2 is the short record, any other length under 8
// is not understood, and a longer one is read with a warning.
int streamCoordSysData(RecordTransfer& transfer, GObj* system) {
    CoordSysData& data = coordSysData(system);
    const bool older = transfer.layoutFormat < kSystemRecordFormat;
    const std::size_t size = older ? kShortSystemRecord : kSystemRecord;
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        storeU16(out, static_cast<std::uint16_t>(data.gridForm));
        if (!older) {
            storeU16(out + 2, static_cast<std::uint16_t>(data.dotted));
            storeU16(out + 4, 0);
            storeU16(out + 6, 0);
        }
        return 0;
    };
    if (measureOrWriteRecord(transfer, size, write, code)) {
        return code;
    }
    const std::uint8_t* in = transfer.input;
    if (transfer.length == kShortSystemRecord) {
        const std::uint16_t form = loadU16(in);
        // Checked before anything is stored, so a rejected record leaves the grid form and the
        // dotted flag unchanged. The long record below keeps the same order.
        if (form > kRectangularGrid) {
            return kResultDocumentDamaged;
        }
        data.gridForm = form;
        data.dotted = 0;
        return 0;
    }
    if (transfer.length < kSystemRecord) {
        return kResultRecordNotUnderstood;
    }
    const std::uint16_t form = loadU16(in);
    if (form > kRectangularGrid) {
        return kResultRecordNotUnderstood;
    }
    code = transfer.length > kSystemRecord ? kResultReadWithWarning : 0;
    const std::uint16_t dotted = loadU16(in + 2);
    // An unknown flag value does not reject the record: 2, for instance, reads as not dotted and
    // returns a warning.
    if (dotted > 1) {
        code = kResultReadWithWarning;
    }
    data.gridForm = form;
    data.dotted = dotted == 1 ? 1 : 0;
    return code;
}

bool coordSysHitTest(Point16 press, GObj* system) {
    return coordSysGridHit(coordSysData(system),
                           DPoint{static_cast<double>(press.x), static_cast<double>(press.y)});
}

int coordSysStyleFlags(const GObj* system) {
    // Point size is offered only for a dotted grid.
    return coordSysData(system).dotted ? kStyleHasColour | kStyleHasPointSize : kStyleHasColour;
}

int coordSysColourClass(const GObj*) {
    return kCoordSysColourClass;
}

bool isMarkedCoordSys(const GObj* system) {
    return markSlotObject(kMarkCoordSys) == system;
}

void computeCoordSys(GObj* system, GObj* const* parents) {
    GObj* first = parents[0];
    GObj* second = parents[1];
    // The kinds are tested as well, because the lines below read both parents as axis data.
    const bool defined = first->defined && second->defined && first->kind == kind::Axis &&
                         second->kind == kind::Axis;
    system->defined = defined ? 1 : 0;
    CoordSysData& data = coordSysData(system);
    if (defined) {
        const AxisData& a = axisData(first);
        const AxisData& b = axisData(second);
        // The parents may come in either order. A vertical first and horizontal second axis swap
        // the units; if both share a direction, the first one supplies x.
        const bool firstIsX = a.horizontal != 0 || b.horizontal == 0;
        data.origin = a.origin;
        data.xUnit = firstIsX ? a.unit : b.unit;
        data.yUnit = firstIsX ? b.unit : a.unit;
        system->screenBox = Rect16{-kAlwaysDrawn, -kAlwaysDrawn, kAlwaysDrawn, kAlwaysDrawn};
        // Needs the units set above, since the spacings start from them.
        updateCoordinateSystem(system);
    }
    // Commands are marked only when the defined state flips and this system is the marked one, not
    // on each compute. An undefined system keeps its last origin and units.
    if (data.lastDefined != system->defined) {
        data.lastDefined = system->defined;
        if (isMarkedCoordSys(system)) {
            if (auto dirty = modelServices().markCommandGroupsDirty) {
                dirty(kCoordSysCommandGroups);
            }
        }
    }
}

}  // namespace

// Either result may be null, and the callers here test for it before reading axis data.
void getCoordinateAxes(GObj* system, GObj** first, GObj** second) {
    *first = listPointer<GObj>(system->parents, 0);
    *second = listPointer<GObj>(system->parents, 1);
}

// Finds the one system that hangs on an object, directly or through its axes; other children are
// not searched. An origin whose two axes both lead to the same system yields that system.
GObj* findCoordinateSystem(GObj* obj) {
    if (obj->kind == kind::CoordSys) {
        return obj;
    }
    GObj* found = nullptr;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        GObj* system = nullptr;
        if (child->kind == kind::CoordSys) {
            system = child;
        } else if (child->kind == kind::Axis) {
            system = findCoordinateSystem(child);
        }
        if (system == nullptr) {
            continue;
        }
        // Two different systems leave no single answer, so the result is null.
        if (found != nullptr && found != system) {
            return nullptr;
        }
        found = system;
    }
    return found;
}

CoordSysTrig coordSysTrigMode(GObj* system) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    getCoordinateAxes(system, &first, &second);
    CoordSysTrig mode{};
    mode.first = first != nullptr && axisData(first).trigonometric != 0;
    mode.second = second != nullptr && axisData(second).trigonometric != 0;
    // A polar grid counts as trigonometric only if both axes are; on other grids the first axis
    // decides. A missing axis counts as plain.
    mode.system = coordSysData(system).gridForm == kPolarGrid ? mode.first && mode.second
                                                              : mode.first;
    return mode;
}

void updateCoordinateSystem(GObj* system) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    getCoordinateAxes(system, &first, &second);
    // Without both axes the spacings stay as they were.
    if (first == nullptr || second == nullptr) {
        return;
    }
    // The ticks come first because the spacing is built from the axes' multipliers, which a stale
    // step would falsify.
    refreshAxisTicks(first);
    refreshAxisTicks(second);
    updateGridSpacing(coordSysData(system), axisData(first), axisData(second),
                      currentGridMetrics());
}

bool isCoordinateSystemShown(GObj* system) {
    if (system->hidden == kShown) {
        return true;
    }
    GObj* first = nullptr;
    GObj* second = nullptr;
    getCoordinateAxes(system, &first, &second);
    // A hidden system still counts as shown while both its axes are visible.
    return first != nullptr && second != nullptr && first->hidden == kShown &&
           second->hidden == kShown;
}

bool snapToGrid(GObj* system, DPoint& point) {
    return snapToGridNode(coordSysData(system), point);
}

// Null when the slot is empty, the system is undefined or the slot holds another kind, so callers
// need only one test.
GObj* definedMarkedCoordSys() {
    GObj* system = markSlotObject(kMarkCoordSys);
    return system != nullptr && system->defined && system->kind == kind::CoordSys ? system
                                                                                  : nullptr;
}

namespace {

// The nearest node when it lies within reach of the origin on both axes.
bool snapWithinReach(GObj* system, DPoint& location) {
    // Works on a copy, so a refused snap leaves the caller's location as it was.
    DPoint snapped = location;
    if (!snapToGrid(system, snapped)) {
        return false;
    }
    const DPoint units = gridCoordinatesOf(coordSysData(system), snapped);
    // The snapped node is tested, not the original point: 99.6 units rounds to 100 and is refused,
    // while 99.4 becomes 99 and passes. Written as a negation so that NaN is refused too.
    if (!(std::fabs(units.x) < kSnapReach && std::fabs(units.y) < kSnapReach)) {
        return false;
    }
    location = snapped;
    return true;
}

}  // namespace

bool snapPointToGrid(GObj* point) {
    GObj* system = definedMarkedCoordSys();
    // Only free points are moved, as the place of another point follows from its construction.
    // Unit points are left out even when free.
    if (system == nullptr || point->kind != kind::Point ||
        point->constraint != constraint::Free || genusIsA(point->genus, genus::UnitPoint)) {
        return false;
    }
    if (!snapWithinReach(system, pointData(point).location)) {
        return false;
    }
    // The location was changed in place above, so the box has to follow it.
    refreshPointBox(point);
    return true;
}

bool snapNewPointToGrid(DPoint& location) {
    const Sketch* sketch = currentSketch();
    // Unlike snapPointToGrid, this heeds the sketch's snapping setting; with it off, or without a
    // current sketch, the location stays unchanged.
    GObj* system = sketch != nullptr && sketch->snapToGrid != 0 ? definedMarkedCoordSys() : nullptr;
    return system != nullptr && snapWithinReach(system, location);
}

void installCoordSysKind() {
    KindClass& c = kindClassForSetup(kind::CoordSys);
    // The object and its system data share one record, so the size covers both.
    c.recordSize = sizeof(GObj) + sizeof(CoordSysData);
    c.initData = initCoordSys;
    c.streamData = streamCoordSysData;
    c.hitTest = coordSysHitTest;
    c.styleFlags = coordSysStyleFlags;
    c.colourClass = coordSysColourClass;
    setConstraintCompute(constraint::CoordSys, computeCoordSys);
}

}  // namespace trellion
