// Pressing a button: what each type does, the run count that keeps a
// button active while what it started lasts, and presentations.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObj;
struct Sketch;
struct SoundPlayer;

// Performs the button's action; a running button stops what it runs. The
// presenter is the presentation that pressed it (null: the user did).
VqdErrTag pressButton(GObj* button, GObj* presenter);

// One count more or less of what keeps the button running; the last release
// releases its presenter in turn and moves a presentation on.
void holdButton(GObj* button);
void releaseButton(GObj* button);
bool buttonActionRunning(const GObj* button);

void continuePresentation(GObj* presentation);
void stopPresentation(GObj* presentation);
bool isLastOfSequence(const GObj* presentation, const GObj* button);

// Called before a button is deleted or redefined.
void stopButtonAction(GObj* button);

// Toggling Hide/Show buttons.
void setHideShowButtonMode(GObj* button, std::int32_t type);
void syncHideShowButtonMode(GObj* button);
void updateHideShowButtons(GObj* obj);

// The Move type's press over its (object, destination) pairs.
VqdErrTag startMoveButtonMotions(GObj* button, std::int32_t speedIndex, bool follow);

// Sound buttons (types 8 and 9): a press starts the player of the button's
// functions, or stops it when it plays.
VqdErrTag pressSoundButton(GObj* button);
void stopSoundButton(GObj* button);
// The player of a playing sound button, else null.
SoundPlayer* soundPlayerOf(const GObj* button);
// Stops every sound button on the current sketch's timer list; whether one
// was playing.
bool stopSoundButtons();
// The timer pass's refill of the sketch's playing sound buttons.
void refillSoundButtons(Sketch* sketch);

}  // namespace trellion
