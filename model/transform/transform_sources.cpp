#include "model/transform/transform_sources.h"

namespace trellion {

namespace {
TransformSources gSources{};
}

TransformSources& transformSources() {
    return gSources;
}

void resetTransformSources() {
    gSources = TransformSources{};
}

}  // namespace trellion
