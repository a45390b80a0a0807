#include "model/object_model_state.h"

#include "model/current_sketch.h"
#include "model/kind_class.h"
#include "model/model_services.h"
#include "model/preferences.h"
#include "model/sketch_heartbeat.h"

namespace trellion {

void resetObjectModelState() {
    resetCurrentSketchState();
    resetHeartbeatDelay();
    resetKindClasses();
    resetModelServices();
    resetGlobalPreferences();
}

}  // namespace trellion
