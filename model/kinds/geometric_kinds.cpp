#include "model/kinds/geometric_kinds.h"

namespace trellion {

void installGeometricKinds() {
    installPointKind();
    installStraightKind();
    installCircleKinds();
    installPolygonKind();
    installArcKinds();
}

}  // namespace trellion
