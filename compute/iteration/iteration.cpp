/*
 * Gives the iteration functions bodies that do no work: making an iteration yields null, the
 * option setters and queries answer false or 0, and the compute, redraw and install functions
 * return at once without touching their arguments.
 */
#include "compute/iteration/iteration.h"

namespace trellion {

GObj* makeIteration(std::int32_t, std::int32_t, GObj* const*,
                    GObj*, std::int32_t, const IterationOptions&,
                    IterationContents*) {
    return nullptr;
}

// The depth reference is left as passed, so false here brings no lowered depth.
bool countIterationImages(GObj*, std::int32_t&) {
    return false;
}

std::int32_t iterationDepthFromParameter(const GObj*, std::int32_t) {
    return 0;
}

void computeIteration(GObj*, GObj* const*) {}
void computeIterationByParameter(GObj*, GObj* const*) {}
void publishIterateImage(GObj*, GObj* const*) {}
void computeTerminalPoint(GObj*, GObj* const*) {}

bool setIterationOption(std::int32_t, int, GObj*) {
    return false;
}

bool changeIterationDepth(int, int) {
    return false;
}

bool stepSelectedIterationDepth(bool) {
    return false;
}

bool selectionHasIteration(bool) {
    return false;
}

void invalidateIterationImages(GObj*, bool) {}

void installIterations() {}

}  // namespace trellion
