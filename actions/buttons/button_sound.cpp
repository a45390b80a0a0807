// Sound buttons: a press starts the player of the button's functions or
// stops it; the timer pass keeps it fed.
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "actions/buttons/button_timers.h"
#include "actions/sound/sound_player.h"
#include "actions/sound/sound_sink.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

bool isSoundButton(const ButtonKindData& data) {
    return data.buttonType == button_type::Sound || data.buttonType == button_type::SoundOfTwo;
}

}  // namespace

// The state holds a player only for a sound type that is on the timer list. Other types keep other
// values there, a page link its page id, so both tests must come before the cast.
SoundPlayer* soundPlayerOf(const GObj* button) {
    const ButtonKindData& data = buttonData(button);
    if (!isSoundButton(data) || !data.timer.listed) {
        return nullptr;
    }
    return reinterpret_cast<SoundPlayer*>(data.buttonState);
}

// The player is fetched first, since it can no longer be found once the state is cleared or the
// button is off the list. The release pairs with the hold taken in pressSoundButton.
void stopSoundButton(GObj* button) {
    ButtonKindData& data = buttonData(button);
    stopSoundPlayer(soundPlayerOf(button));
    data.buttonState = 0;
    releaseButton(button);
    unscheduleButton(button);
}

VqdErrTag pressSoundButton(GObj* button) {
    if (buttonActionRunning(button)) {
        stopSoundButton(button);
        return kResultSuccess;
    }
    ButtonKindData& data = buttonData(button);
    // The first parent is required, the second is looked up for SoundOfTwo only. Without a first
    // parent the press succeeds and starts nothing.
    GObj* first = listPointer<GObj>(button->parents, 0);
    GObj* second =
        data.buttonType == button_type::SoundOfTwo ? listPointer<GObj>(button->parents, 1) : nullptr;
    if (first == nullptr) {
        return kResultSuccess;
    }
    SoundPlayer* player = nullptr;
    // A failed start returns before the hold and the scheduling, so the button does not count as
    // running.
    if (const VqdErrTag made = newSoundPlayer(second, first, &player); made != kResultSuccess) {
        return made;
    }
    data.buttonState = reinterpret_cast<std::intptr_t>(player);
    holdButton(button);
    // Being listed is what lets soundPlayerOf find the player and the timer pass refill it.
    scheduleButton(button, 0);
    return kResultSuccess;
}

bool stopSoundButtons() {
    Sketch* sketch = currentSketch();
    bool stopped = false;
    for (bool again = sketch != nullptr; again;) {
        again = false;
        for (ButtonTimer* timer = sketch->buttonTimers; timer != nullptr; timer = timer->next) {
            if (isSoundButton(buttonData(timer->button))) {
                // Stopping unlinks the entry and clears its next pointer, and the release may move
                // a presentation on, so the walk starts over from the head.
                stopSoundButton(timer->button);
                stopped = again = true;
                break;
            }
        }
    }
    return stopped;
}

// The sketch must be the current one, because stopping a button unlinks it from the current
// sketch's list; runButtonTimers sees to that.
void refillSoundButtons(Sketch* sketch) {
    // A button whose output broke down (the audio server went away) would
    // wait for its blocks for ever: it stops, and the user is told once.
    bool failed = false;
    for (bool again = true; again;) {
        again = false;
        for (ButtonTimer* timer = sketch->buttonTimers; timer != nullptr; timer = timer->next) {
            if (SoundPlayer* player = soundPlayerOf(timer->button); player != nullptr) {
                if (soundOutputFailed(player)) {
                    stopSoundButton(timer->button);
                    failed = again = true;
                    break;
                }
                refillSoundPlayer(player);
            }
        }
    }
    // Told after the loop, so several broken players give a single alert.
    if (failed) {
        alertError(kResultSoundDeviceFailed, 0);
    }
}

}  // namespace trellion
