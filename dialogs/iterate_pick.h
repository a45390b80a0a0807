// What lies under the pointer for the Iterate dialog: the topmost object, or
// the topmost one the set-up can take as an image. Kept apart from the
// dialog because the hit test's filter shares its name with the dialogs'
// pick filter.
#pragma once

#include <QPointF>

namespace trellion {

struct GObj;
struct IterateSetup;

GObj* iterateObjectAt(QPointF sketchPoint);
GObj* iterateCandidateAt(IterateSetup& setup, QPointF sketchPoint);

}  // namespace trellion
