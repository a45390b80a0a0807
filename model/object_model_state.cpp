#include "model/object_model_state.h"

#include "model/current_sketch.h"
#include "model/drag/tracked_drag.h"
#include "model/draw_pass.h"
#include "model/draw_port_interface.h"
#include "model/kind_class.h"
#include "model/marks/mark_indicator.h"
#include "model/model_services.h"
#include "model/new_gobj.h"
#include "model/overlay_listeners.h"
#include "model/preferences.h"
#include "model/sketch_heartbeat.h"
#include "model/stroke/stroke_recording.h"
#include "model/transform/transform_sources.h"
#include "model/undo_records.h"
#include "model/used_dependents.h"

namespace trellion {

void resetObjectModelState() {
    resetCurrentSketchState();
    resetHeartbeatDelay();
    resetKindClasses();
    resetModelServices();
    resetGlobalPreferences();
    resetOverlayListeners();
    resetRandomColourState();
    setComputeSkipLevel(0);
    setBoxMargin(0);
    setDrawPortServices(nullptr);
    resetStrokeState();
    resetMarkIndicator();
    resetTrackedDrag();
    resetTransformSources();
}

}  // namespace trellion
