#include "compute/compute_state.h"

namespace trellion {

namespace {
ComputeState state{defaultMeasureRows()};
}  // namespace

ComputeState& computeState() {
    return state;
}

void resetComputeModuleState() {
    state = ComputeState{defaultMeasureRows()};
}

}  // namespace trellion
