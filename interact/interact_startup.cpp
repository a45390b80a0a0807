#include "interact/interact_startup.h"

#include "actions/actions_state.h"
#include "interact/active_modes.h"
#include "interact/balloons/information_tool.h"
#include "interact/button_tracking.h"
#include "interact/caption_stacking.h"
#include "interact/duplicate_constructions.h"
#include "interact/interact_state.h"
#include "interact/nudge.h"
#include "interact/pointer_tracking.h"
#include "interact/tool_construction.h"
#include "interact/text_tool.h"
#include "model/model_services.h"

namespace trellion {

namespace {
// A sketch that stops takes its pointer activity, nudge and glide with it.
void stopSketchInteraction(Sketch* sketch) {
    stopPointerActivity(sketch);
    endNudge(sketch);
    abandonStackingCaptions(sketch);
}
}  // namespace

void startUpInteraction() {
    resetInteractState();
    resetInteractServices();
    modelServices().stopPointerActivity = stopSketchInteraction;
    modelServices().noteCreatedObjects = findDuplicateConstructions;
    installToolConstruction();
    // The Text tool and its caption frames.
    installTextToolServices();
    installButtonInteraction();
    installActiveModes();
    installInformationTool();
    // A marquee selects again while motions move what it covers.
    interactServices().motionsActive = [] {
        return (actionsState().activeModes & kActiveMotionsRunning) != 0;
    };
}

void shutDownInteraction() {
    resetInteractState();
    resetInteractServices();
}

}  // namespace trellion
