// The Marker tool: a click on a path adds a tick mark, on a tick mark
// changes it (a drag moves it), on an angle marker adds an arc; a drag from a
// point where straights meet or from a straight others cross makes an angle
// marker; a drag on empty space draws freehand.
#pragma once

#include "interact/interact_services.h"
#include "interact/marker_tool/marker_tool_state.h"

namespace trellion {

MarkerToolState& markerToolState();

// The topmost object under the point the tool works on: paths (interiors
// only on their boundary), points, straights and markers.
GObj* markerObjectAt(Point16 point);
// The hover: stores what lies under the pointer, gives the hint as the shape
// and offers the tool's event handler.
bool markerToolHover(GObj* obj, Point16 point, int flags, TrackerCallback* callback, void** record,
                     int* shape);
// Ends the freehand stroke in progress (the active mode's end).
void finishFreehandStroke();

void installMarkerTool();

}  // namespace trellion
