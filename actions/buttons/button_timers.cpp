/*
 * Keeps the buttons that need attention on a heartbeat in a list threaded through their own kind
 * data, so an entry must be unlinked before its button goes away. Scheduling appends to the
 * current sketch's list, and each tick refills the sounds first and then acts on presentations
 * that are due.
 */
#include "actions/buttons/button_timers.h"

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "core/tasks/time_base.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"

namespace trellion {

void scheduleButton(GObj* button, std::int32_t tenths) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // Unlinking first keeps a button on the list at most once; scheduling it again moves it to the
    // end.
    unscheduleButton(button);
    ButtonTimer& timer = buttonData(button).timer;
    timer.button = button;
    // Five tenths give a deadline 500 milliseconds away; 0 is kept as the mark for due at once.
    timer.due = tenths > 0 ? deadlineAfter(tenths * 100) : 0;
    timer.next = nullptr;
    timer.listed = true;
    ButtonTimer** end = &sketch->buttonTimers;
    while (*end != nullptr) {
        end = &(*end)->next;
    }
    *end = &timer;
    startSketchHeartbeat(sketch);
}

void unscheduleButton(GObj* button) {
    ButtonTimer& timer = buttonData(button).timer;
    Sketch* sketch = currentSketch();
    if (!timer.listed || sketch == nullptr) {
        timer.due = 0;
        return;
    }
    for (ButtonTimer** at = &sketch->buttonTimers; *at != nullptr; at = &(*at)->next) {
        if (*at == &timer) {
            *at = timer.next;
            break;
        }
    }
    // With next cleared, a loop over the list cannot go on from an entry it has just removed.
    timer.next = nullptr;
    timer.listed = false;
    timer.due = 0;
}

bool isButtonScheduled(const GObj* button) {
    return buttonData(button).timer.listed;
}

namespace {

bool isDue(const ButtonTimer& timer) {
    return timer.due == 0 || deadlinePassed(timer.due);
}

// Acts on the first due entry; false when none was due.
bool actOnFirstDue(Sketch* sketch) {
    for (ButtonTimer* timer = sketch->buttonTimers; timer != nullptr; timer = timer->next) {
        GObj* button = timer->button;
        const ButtonKindData& data = buttonData(button);
        // Sound buttons are listed with a due time of 0 and would match on every scan;
        // refillSoundButtons looks after them.
        if (data.buttonType != button_type::Presentation || !isDue(*timer)) {
            continue;
        }
        // Taken off before acting, so that an entry the presentation schedules for its next step
        // is not removed again.
        unscheduleButton(button);
        if ((data.buttonFlags & kPresentSequentially) != 0) {
            continuePresentation(button);
        } else {
            stopPresentation(button);
        }
        return true;
    }
    return false;
}

}  // namespace

int runButtonTimers(Sketch* sketch) {
    if (sketch == nullptr) {
        return 0;
    }
    CurrentSketchScope scope(sketch);
    refillSoundButtons(sketch);
    // Each action may change the list, hence a new scan from the head until nothing is due.
    while (actOnFirstDue(sketch)) {
    }
    return sketch->buttonTimers != nullptr ? 1 : 0;
}

}  // namespace trellion
