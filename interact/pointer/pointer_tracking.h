// The engine's side of the mouse in a sketch. The view converts press, move,
// release and double click to sketch coordinates, makes its sketch current
// and calls these; from the current tool, the tracking mode and what lies
// under the pointer they select, drag, marquee-select, scroll, follow a
// tracker or hand the gesture to a tool.
#pragma once

#include "core/rect16.h"
#include "interact/interact_services.h"

namespace trellion {

struct GObj;
struct Sketch;

void onSketchMouseDown(int flags, Point16 point);
void onSketchMouseMove(int flags, Point16 point);
void onSketchMouseUp(int flags, Point16 point);
void onSketchDoubleClick(int flags, Point16 point);

// Abandons whatever is being tracked.
void cancelMouseTracking();
// The same when the current sketch changes or is stopped (the object model's
// entry): a sketch freed mid-drag ends the drag before its objects go.
void stopPointerActivity(Sketch* sketch);
// Ends mode 3 or 4 when it uses this callback (null: any): message 12, mode
// 0, shape 0, no last point. The callback's result, else the mode.
int endTrackingCallback(TrackerCallback callback);
// 1 when the pointer is idle after ending an armed tracker or a tool that
// waits between clicks.
int settlePointerForCommand();
// Ends the current mode (released 0 when cancelling).
void endPointerTracking(int flags, Point16 point, bool released);

// Where the last press of an arrow tool in the current sketch took `path`
// (the press that selected it): false when the last press was elsewhere, on
// the path's label, or the sketch's structure has changed since.
bool pathPressPlace(const GObj* path, Point16* place);

int pointerShape();
void setPointerShape(int shape);
int currentToolId();
// The palette's current tool (arrows 1 to 3, construction tools 4 to 11 ...).
void setCurrentToolId(int tool);

}  // namespace trellion
