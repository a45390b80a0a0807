#include "actions/fades/reference_reveal.h"

#include <algorithm>
#include <vector>

#include "actions/actions_state.h"
#include "actions/fades/fade_group.h"
#include "core/list_arena.h"
#include "mathtext/mathtext_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

std::vector<GObj*> revealedObjects(GObj* target) {
    const ButtonRevealHooks& hooks = actionsState().buttonRevealHooks;
    if (target->kind != kind::Button || hooks.isHideShowButton == nullptr ||
        !hooks.isHideShowButton(target)) {
        return {target};
    }
    std::vector<GObj*> objects;
    for (GObj* parent : listPointers<GObj>(target->parents)) {
        if (parent != nullptr &&
            std::find(objects.begin(), objects.end(), parent) == objects.end()) {
            objects.push_back(parent);
        }
    }
    return objects;
}

}  // namespace

void startReferenceReveal(GObj* target) {
    finishReferenceReveal();
    if (target == nullptr) {
        return;
    }
    actionsState().referenceReveal = newFadeGroup(revealedObjects(target), kPulseGroup);
}

void finishReferenceReveal() {
    FadeGroup* group = actionsState().referenceReveal;
    actionsState().referenceReveal = nullptr;
    freeFadeGroup(group);
}

void pressReferencedButton(GObj* button) {
    // What the pulse changed goes back first, so the press starts from the
    // objects' own state.
    finishReferenceReveal();
    if (const auto press = actionsState().buttonRevealHooks.pressButtonOnce) {
        press(button);
    }
}

void endSketchPulses(Sketch* sketch) {
    const FadeGroup* reveal = actionsState().referenceReveal;
    if (reveal != nullptr && reveal->owner == sketch) {
        finishReferenceReveal();
    }
    while (sketch->heartbeat.fadeGroups != nullptr) {
        freeFadeGroup(sketch->heartbeat.fadeGroups);
    }
}

void installReferenceReveal() {
    MathTextState& text = mathTextState();
    text.startReferenceReveal = startReferenceReveal;
    text.finishReferenceReveal = finishReferenceReveal;
    text.pressReferencedButton = pressReferencedButton;
}

}  // namespace trellion
