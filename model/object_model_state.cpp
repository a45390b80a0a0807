/*
 * Returns the object model's module-wide state to its start, through each module's own reset or by
 * handing a setter null or zero. It holds no state itself; it only fixes the order of the steps.
 * The drag ends first, while the service entries it calls are still filled, and the table is
 * emptied further down.
 */
#include "model/object_model_state.h"

#include "model/sketch/current_sketch.h"
#include "model/drag/motion_undo.h"
#include "model/drag/tracked_drag.h"
#include "model/update/draw_pass.h"
#include "model/update/draw_port_interface.h"
#include "model/objects/queries/description_sources.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/marks/mark_indicator.h"
#include "model/model_services.h"
#include "model/creation/new_gobj.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/order/point_glide.h"
#include "model/order/sketch_membership.h"
#include "model/update/overlay_listeners.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/stroke/stroke_recording.h"
#include "model/transform/transform_sources.h"
#include "model/creation/undo_records.h"
#include "model/objects/queries/used_dependents.h"

namespace trellion {

// State added to a module needs a step here too, or it lives on into the next start within the
// same process.
void resetObjectModelState() {
    // A drag still under way closes what it opened through the services,
    // so it ends before they are cleared.
    resetTrackedDrag();
    resetCurrentSketchState();
    resetHeartbeatDelay();
    resetKindClasses();
    resetShapeOps();
    resetSampledCurveHooks();
    // Every entry is null from here on, so the steps below can get nothing done through
    // modelServices().
    resetModelServices();
    resetGlobalPreferences();
    resetOverlayListeners();
    resetRandomColourState();
    setComputeSkipLevel(0);
    setBoxMargin(0);
    setDrawPortServices(nullptr);
    resetStrokeState();
    resetMarkIndicator();
    setMotionUndoCreatedObject(nullptr);
    resetTransformSources();
    resetPointGlide();
    forgetChainNeighbours();
    setDescriptionSource(nullptr);
}

}  // namespace trellion
