/*
 * Carries balloons through their timed changes on the sketch heartbeat. Starting a fade or a size
 * change records a count or a target size with a deadline and asks for the heartbeat;
 * tickBalloonFade then takes the steps that are due and reports whether more remain. fadeCount
 * holds the state: below 0 the balloon is kept, at 0 it is idle, above 0 it is that many steps
 * from being freed. Freeing acts on the current sketch, so that must be the one being ticked.
 */
#include "interact/balloons/balloon_fading.h"

#include "actions/active_mode_bits.h"
#include "actions/actions_state.h"
#include "core/tasks/time_base.h"
#include "interact/balloons/balloon_list.h"
#include "interact/balloons/info_balloon.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"

namespace trellion {

namespace {

void startFade(InfoBalloon* balloon, int stepMs) {
    balloon->fadeCount = kBalloonFadeSteps;
    balloon->fadeDeadline = deadlineAfter(stepMs);
    if (Sketch* sketch = currentSketch()) {
        startSketchHeartbeat(sketch);
    }
}

int stepMsOf(const InfoBalloon* balloon) {
    return balloon->describeMode == describe_mode::Closing ? kBalloonCloseMs : kBalloonFadeMs;
}

// Whether the balloon is gone.
bool stepFade(InfoBalloon* balloon) {
    if (balloon->fadeCount <= 0 || !deadlinePassed(balloon->fadeDeadline)) {
        return false;
    }
    if (--balloon->fadeCount == 0) {
        freeBalloon(balloon);
        return true;
    }
    balloon->fadeDeadline = deadlineAfter(stepMsOf(balloon));
    // With ten steps the first leaves 9, an opacity of 0.9, and the tenth frees the balloon
    // instead of drawing it at 0.
    balloon->opacity = static_cast<float>(balloon->fadeCount) / kBalloonFadeSteps;
    invalidateBalloon(balloon);
    return false;
}

// The pointer stays only while the target is still where it points.
void followTarget(InfoBalloon* balloon) {
    GObj* target = balloon->target;
    if (!balloon->anchored || balloon->describeMode > describe_mode::Both || target == nullptr ||
        target->computeCount == balloon->targetComputeCount) {
        return;
    }
    // Tested only after the target was recomputed; storing the new count spares the test until the
    // next change. Once dropped, the pointer is not brought back here.
    if (target->defined && target->hidden == kShown && gobjHitAt(balloon->anchor, target)) {
        balloon->targetComputeCount = target->computeCount;
    } else {
        balloon->anchored = false;
        invalidateBalloon(balloon);
    }
}

// Halfway to the target size (the rest once the half is 0); whether the
// size is still changing.
bool stepTextSize(InfoBalloon* balloon) {
    if (balloon->targetTextSize == 0) {
        return false;
    }
    if (!deadlinePassed(balloon->sizeDeadline)) {
        return true;
    }
    const int size = balloon->textStyle.size;
    const int rest = balloon->targetTextSize - size;
    // Integer halves run out at a rest of 1: from 10 to 17 the sizes go 13, 15, 16, 17, the last
    // step taking the rest.
    const int half = rest / 2;
    balloon->textStyle.size = static_cast<std::int16_t>(size + (half != 0 ? half : rest));
    relayoutBalloon(balloon);
    if (balloon->textStyle.size == balloon->targetTextSize) {
        balloon->targetTextSize = 0;
        return false;
    }
    balloon->sizeDeadline = deadlineAfter(kBalloonSizeStepMs);
    return true;
}

}  // namespace

void fadeAllBalloons() {
    for (InfoBalloon* b = firstBalloon(currentSketch()); b != nullptr; b = b->next) {
        // cancelBalloonFade leaves -1, so the first call after it only brings the count to 0 and
        // the second starts the fade. A balloon already fading matches neither branch and keeps
        // its pace.
        if (b->fadeCount < 0) {
            ++b->fadeCount;
        } else if (b->fadeCount == 0) {
            startFade(b, kBalloonFadeMs);
        }
    }
}

void closeBalloon(InfoBalloon* balloon) {
    if (balloon->describeMode == describe_mode::Closing) {
        return;
    }
    // The hover ends before the target is given back: if the hovered link names a target that was
    // hidden, ending the hover later would put back the shown state it had recorded.
    if (Sketch* sketch = currentSketch(); sketch && sketch->balloons &&
                                          sketch->balloons->hovered == balloon) {
        setBalloonHover(nullptr, nullptr, link_hover::None);
    }
    balloon->describeMode = describe_mode::Closing;
    if (GObj* target = balloon->target) {
        if (!balloon->keepShown && target->hidden != balloon->targetHidden) {
            setGObjHidden(target, balloon->targetHidden, false);
        }
        // Cleared so that freeBalloon, at the end of the fade, does not restore the object's state
        // a second time.
        balloon->target = nullptr;
    }
    startFade(balloon, kBalloonCloseMs);
}

void closeAllBalloons(Sketch* sketch, bool atOnce) {
    if (sketch == nullptr) {
        return;
    }
    CurrentSketchScope scope(sketch);
    for (InfoBalloon* b = firstBalloon(sketch); b != nullptr;) {
        InfoBalloon* next = b->next;
        if (atOnce) {
            freeBalloon(b);
        } else {
            closeBalloon(b);
        }
        b = next;
    }
    actionsState().activeModes &= ~active_mode::Balloons;
}

void cancelBalloonFade(InfoBalloon* balloon) {
    balloon->opacity = 1.0f;
    balloon->fadeCount = -1;
    invalidateBalloon(balloon);
}

void startBalloonTextSize(InfoBalloon* balloon, std::int16_t size) {
    balloon->targetTextSize = size;
    // Due at once, so the first step does not wait. A target size of 0 stands for no change in
    // progress.
    balloon->sizeDeadline = timeNow();
    if (Sketch* sketch = currentSketch()) {
        startSketchHeartbeat(sketch);
    }
}

int tickBalloonFade(Sketch* sketch) {
    int animating = 0;
    for (InfoBalloon* b = firstBalloon(sketch); b != nullptr;) {
        InfoBalloon* next = b->next;
        if (!stepFade(b)) {
            followTarget(b);
            // stepTextSize comes first because it does work: with the operands swapped, a fading
            // balloon's text would stop changing size.
            if (stepTextSize(b) || b->fadeCount > 0) {
                animating = 1;
            }
        }
        b = next;
    }
    return animating;
}

}  // namespace trellion
