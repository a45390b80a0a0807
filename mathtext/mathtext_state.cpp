/*
 * Holds the folder's one state object and hands out references to it; a reset assigns a fresh
 * value in place, so references taken earlier stay valid.
 */
#include "mathtext/mathtext_state.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
MathTextState state;
}  // namespace

MathTextState& mathTextState() {
    return state;
}
TRELLION_HOOK_TABLE(MathTextState, mathTextState())
TRELLION_HOOK_TABLE(InPlaceEditServices, mathTextState().inPlaceEditServices)

TextReferenceHooks& textReferenceHooks() {
    return state.textReferenceHooks;
}
TRELLION_HOOK_TABLE(TextReferenceHooks, textReferenceHooks())

void resetMathTextState() {
    state = MathTextState{};
}

}  // namespace trellion
