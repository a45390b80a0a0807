/*
 * Holds the single shared table of parameter readers; its entries are null at first and again
 * after a reset.
 */
#include "model/transform/transform_sources.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
TransformSources gSources{};
}

TransformSources& transformSources() {
    return gSources;
}
TRELLION_HOOK_TABLE(TransformSources, transformSources())

void resetTransformSources() {
    gSources = TransformSources{};
}

}  // namespace trellion
