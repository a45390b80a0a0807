// Where the Iterate dialog picks: a sketch point from the view's point.
// Kept apart from the dialog because the hit test's filter shares its name
// with the dialogs' pick filter.
#pragma once

#include <QPointF>

#include "core/rect16.h"

namespace trellion {

Point16 iteratePickPoint(QPointF sketchPoint);

}  // namespace trellion
