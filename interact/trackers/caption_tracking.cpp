#include "interact/trackers/caption_tracking.h"

#include <new>

#include "interact/interact_state.h"
#include "mathtext/captions/text_trackers.h"

namespace trellion {

namespace {

// The pointer armed over a caption's active part, then the press it follows.
// The text's tracker is made only at the press: a reference's starts the
// reveal, which the pointer merely passing over must not do.
struct CaptionPress {
    GObj* caption = nullptr;
    int prompt = 0;
    TextTracker* tracker = nullptr;
};

int finish(void** record, Point16 point, bool released) {
    auto* press = static_cast<CaptionPress*>(*record);
    endTextTracker(press->tracker, point, released);
    delete press;
    *record = nullptr;
    return 0;
}

// Prompts double as pointer shapes: each shape shows the hint of its number.
int followCaptionPress(Point16 point, int /*flags*/, int message, void** record, int* shape) {
    auto* press = static_cast<CaptionPress*>(*record);
    if (press == nullptr) {
        return 0;
    }
    switch (message) {
        case kTrackerHover:
            if (textPressPrompt(press->caption, point) != press->prompt) {
                return finish(record, point, false);
            }
            *shape = press->prompt;
            return 1;
        case kTrackerPress: {
            void* made = nullptr;
            if (!textClickTracker(press->caption, point, kTrackPress, &made) || made == nullptr) {
                return finish(record, point, false);
            }
            press->tracker = static_cast<TextTracker*>(made);
            *shape = press->tracker->prompt;
            return 1;
        }
        case kTrackerMove:
            moveTextTracker(press->tracker, point);
            return 1;
        case kTrackerRelease:
            return finish(record, point, true);
        default:
            return finish(record, point, false);
    }
}

}  // namespace

bool offerCaptionTracker(GObj* caption, Point16 point, int, TrackerCallback* callback,
                         void** record, int* shape) {
    const int prompt = textPressPrompt(caption, point);
    if (prompt == 0) {
        return false;
    }
    auto* press = new (std::nothrow) CaptionPress{caption, prompt, nullptr};
    if (press == nullptr) {
        return false;
    }
    *callback = followCaptionPress;
    *record = press;
    *shape = prompt;
    return true;
}

}  // namespace trellion
