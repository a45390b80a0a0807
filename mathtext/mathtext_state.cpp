#include "mathtext/mathtext_state.h"

namespace trellion {

namespace {
MathTextState state;
}  // namespace

MathTextState& mathTextState() {
    return state;
}

TextReferenceHooks& textReferenceHooks() {
    return state.textReferenceHooks;
}

void resetMathTextState() {
    state = MathTextState{};
}

}  // namespace trellion
