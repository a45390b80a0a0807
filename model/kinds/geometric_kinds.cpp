/*
 * Registers the geometric kinds by calling their installers in a fixed order; a kind that borrows
 * another's table entries has to be installed after the kind it borrows from.
 */
#include "model/kinds/geometric_kinds.h"

#include "model/crossings/sampled_path_intersection.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/axes/unit_points.h"
#include "model/kinds/real_construction_data.h"

namespace trellion {

void installGeometricKinds() {
    installPointKind();
    installStraightKind();
    installCircleKinds();
    installPolygonKind();
    installArcKinds();
    installPathMarkerKind();
    installSampledPathIntersections();
    installUnitPoints();
    installRealConstructionData();
    // Axes share the straights' entries, so they come after them.
    installAxisKind();
    installCoordSysKind();
}

}  // namespace trellion
