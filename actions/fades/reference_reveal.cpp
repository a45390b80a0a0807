/*
 * Keeps at most one reveal group, held in the actions state, and replaces or frees it as
 * references are held and released. Starting a reveal and pressing a button both go through
 * finishing first, so one pulse's changes are undone before the next action. The text layer calls
 * in through three function entries set at start-up.
 */
#include "actions/fades/reference_reveal.h"

#include <algorithm>
#include <vector>

#include "actions/actions_state.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_use.h"
#include "actions/fades/fade_group.h"
#include "core/memory/list_arena.h"
#include "mathtext/mathtext_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

bool isHideShowButton(const GObj* obj) {
    if (!isButton(obj)) {
        return false;
    }
    const std::int32_t type = buttonData(obj).buttonType;
    return type == button_type::Hide || type == button_type::Show;
}

std::vector<GObj*> revealedObjects(GObj* target) {
    if (!isHideShowButton(target)) {
        return {target};
    }
    std::vector<GObj*> objects;
    for (GObj* parent : listPointers<GObj>(target->parents)) {
        // Parents A, null, B, A give A and B. An empty result makes newFadeGroup return null, so
        // nothing pulses.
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
    // Cleared before the group is freed, so the state does not point at a dying group while its
    // objects are restored.
    actionsState().referenceReveal = nullptr;
    freeFadeGroup(group);
}

void pressReferencedButton(GObj* button) {
    // What the pulse changed goes back first, so the press starts from the
    // objects' own state.
    finishReferenceReveal();
    pressButtonOnce(button);
}

void endSketchPulses(Sketch* sketch) {
    const FadeGroup* reveal = actionsState().referenceReveal;
    // The reveal goes through its own function because the loop below would free it but leave the
    // stored pointer dangling. The loop ends because freeFadeGroup unlinks the head it is given.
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
