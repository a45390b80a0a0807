#include "interact/interact_startup.h"

#include "interact/duplicate_constructions.h"
#include "interact/interact_state.h"
#include "interact/pointer_tracking.h"
#include "interact/text_tool.h"
#include "model/model_services.h"

namespace trellion {

void startUpInteraction() {
    resetInteractState();
    resetInteractServices();
    modelServices().stopPointerActivity = stopPointerActivity;
    modelServices().noteCreatedObjects = findDuplicateConstructions;
    // The Text tool and its caption frames.
    installTextToolServices();
}

void shutDownInteraction() {
    resetInteractState();
    resetInteractServices();
}

}  // namespace trellion
