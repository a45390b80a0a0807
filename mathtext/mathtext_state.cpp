#include "mathtext/mathtext_state.h"

namespace trellion {

namespace {
MathTextState state;
}  // namespace

MathTextState& mathTextState() {
    return state;
}

void resetMathTextState() {
    state = MathTextState{};
}

}  // namespace trellion
