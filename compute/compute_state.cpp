/*
 * Holds the one ComputeState record; its reset winds up calculator and sampling work first, then
 * assigns a fresh record, which drops object pointers without destroying the objects.
 */
#include "compute/compute_state.h"

#include "compute/calculator/calc_editor.h"
#include "compute/sampling/paths/locus_path.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
ComputeState state{defaultMeasureRows()};
}  // namespace

ComputeState& computeState() {
    return state;
}
TRELLION_HOOK_TABLE(ComputeState, computeState())

void resetComputeModuleState() {
    abandonCalcEdit();
    setCalcEditorServices({});
    resetLocusPaths();
    resetSamplingWork();
    state = ComputeState{defaultMeasureRows()};
}

}  // namespace trellion
