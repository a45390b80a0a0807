#include "compute/compute_state.h"

#include "compute/calculator/calc_editor.h"

namespace trellion {

namespace {
ComputeState state{defaultMeasureRows()};
}  // namespace

ComputeState& computeState() {
    return state;
}

void resetComputeModuleState() {
    abandonCalcEdit();
    setCalcEditorServices({});
    state = ComputeState{defaultMeasureRows()};
}

}  // namespace trellion
