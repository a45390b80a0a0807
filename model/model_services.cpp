/*
 * Keeps the single table of service entries that modules fill through modelServices(); a reset
 * overwrites it in place, so references stay good.
 */
#include "model/model_services.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
ModelServices gServices{};
}

ModelServices& modelServices() {
    return gServices;
}
TRELLION_HOOK_TABLE(ModelServices, modelServices())

void markChangeWithoutUndo(Sketch* sketch) {
    // An empty entry is null and must not be called.
    if (gServices.markDocumentModified != nullptr && sketch != nullptr) {
        gServices.markDocumentModified(sketch);
    }
}

void resetModelServices() {
    gServices = ModelServices{};
}

}  // namespace trellion
