/*
 * Keeps one table of service pointers, which the setter replaces whole; the reset empties it
 * before calling the resets of the radians question and the module state.
 */
#include "compute/compute_services.h"

#include "compute/compute_state.h"
#include "compute/derivatives/radians_question.h"
#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
ComputeServices services{};
}  // namespace

void setComputeServices(const ComputeServices& s) {
    services = s;
}

const ComputeServices& computeServices() {
    return services;
}
TRELLION_HOOK_TABLE(ComputeServices, computeServices())

void resetComputeState() {
    services = {};
    resetRadiansQuestion();
    resetComputeModuleState();
}

}  // namespace trellion
