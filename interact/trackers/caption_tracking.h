// A caption's own presses under the arrow tools: a press on a live reference
// reveals its object (or presses the button it names) until the release, and
// a press on a selected caption's margin grip drags its wrap width. Anywhere
// else on the caption the press selects and drags it as any object.
#pragma once

#include "interact/interact_services.h"

namespace trellion {

// The text kind's TrackerFactory: takes the pointer resting where the
// caption's click tracker would take a press, and makes that tracker only
// when the press comes.
bool offerCaptionTracker(GObj* caption, Point16 point, int flags, TrackerCallback* callback,
                         void** record, int* shape);

}  // namespace trellion
