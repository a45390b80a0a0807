// Increase and Decrease Resolution (handler 71): every selected sampler's
// sample count one step up (argument 0) or down (1).
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/planned_batch.h"
#include "compute/sampling/edits/sampler_resolution.h"

namespace trellion {

std::int32_t resolutionCommand(std::int32_t argument) {
    bool changed = false;
    for (GObj* obj : selectionOldestFirst()) {
        changed = stepSamplerResolution(obj, argument == 0) || changed;
    }
    return changed ? 0 : 1;
}

}  // namespace trellion
