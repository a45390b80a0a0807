// Coordinate systems of older documents: the system is fitted anew on its
// stored parents, and the old axis records stand for the axes it made.
#include <vector>

#include "core/result_codes.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_codes.h"
#include "document/legacy/legacy_object_fields.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/objects/gobj.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Nothing of the system's own 16 bytes is used: the fitting decides.
constexpr std::int64_t kCoordSysDataSize = 16;
constexpr int kHorizontalAxisCode = 52;

// Old files kept the horizontal axis's label place on [0.25, 0.75] and the
// vertical one's turned about; these are the current places.
double axisLabelParam(double stored, bool horizontal) {
    return (stored - 0.5) * (horizontal ? 2.0 : -2.0) + 0.5;
}

}  // namespace

VqdErrTag readLegacyCoordSys(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    if (VqdErrTag code = skipLegacyBytes(read.ref, kCoordSysDataSize); code != 0) {
        return code;
    }
    std::vector<GObj*> parents;
    const VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    const int form = legacyCoordSysForm(record[kConstructionAt]);
    if (form == 0) {
        return kResultRecordNotUnderstood;
    }
    // The fitting builds on the selection, whose first object is the one
    // selected last.
    deselectAll();
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        selectGObj(*it);
    }
    GObj* system = newFittedCoordinateSystem(form, nullptr, false, read.coordSysOption == 0, nullptr);
    deselectAll();
    if (system == nullptr) {
        return kResultRecordNotUnderstood;
    }
    if (record[kHiddenAt] != 0) {
        system->hidden = kHiddenByUser;
    }
    read.coordSys = system;
    getCoordinateAxes(system, &read.axes[0], &read.axes[1]);
    read.gridRecorded = true;
    read.objects[index] = system;
    return result;
}

VqdErrTag readLegacyAxis(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    LegacyLabelPlace place;
    std::uint8_t lineType = 0;
    if (VqdErrTag code = readLegacyStraightData(read, &place, &lineType); code != 0) {
        return code;
    }
    std::vector<GObj*> parents;
    const VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    const bool horizontal = record[kConstructionAt] == kHorizontalAxisCode;
    GObj* axis = read.axes[horizontal ? 0 : 1];
    if (axis == nullptr) {
        return kResultRecordNotUnderstood;
    }
    axis->hidden = record[kHiddenAt] != 0 ? kHiddenByUser : kShown;
    place.param = axisLabelParam(place.param, horizontal);
    placeLegacyLabel(axis, place);
    read.objects[index] = axis;
    return result;
}

}  // namespace trellion
