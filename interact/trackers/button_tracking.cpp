/*
 * Follows the pointer over a button from hover to release and fills the button entries of the
 * interact services. offerButtonTracker accepts a point inside a button's frame and hands out
 * trackButtonPress with a shared record; that callback then handles hover, press, move and
 * release, returning 1 while it goes on and 0 when it is done.
 */
#include "interact/trackers/button_tracking.h"

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "actions/buttons/button_services.h"
#include "actions/buttons/button_use.h"
#include "actions/motions/motion_list.h"
#include "core/text/text_utilities.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/pointer/hover.h"

namespace trellion {

namespace {

constexpr int kButtonShape = 3;

// The one press the pointer can make at a time. Trackers may be dropped
// without a word, so nothing of it lives on the heap.
struct ButtonPress {
    GObj* button = nullptr;
};
ButtonPress gPress;

int trackButtonPress(Point16 point, int, int message, void** record, int* shape) {
    auto* press = static_cast<ButtonPress*>(*record);
    // A finished press leaves the record blank, so a message arriving after it does nothing.
    if (press == nullptr || press->button == nullptr) {
        return 0;
    }
    *shape = kButtonShape;
    GObj* button = press->button;
    switch (message) {
        case kTrackerHover:
            // Armed only while the pointer rests on the frame.
            return pointInButtonFrame(button, point) ? 1 : 0;
        case kTrackerPress:
        case kTrackerMove: {
            // What a running button runs waits while a release would stop
            // it: the heartbeats between press and release step nothing.
            const bool inside = pointInButtonFrame(button, point);
            // Set again on every move: sliding off the frame drops the pressed look and lets the
            // motions go, sliding back restores both.
            setPressedLook(button, inside);
            holdMotionsOfButton(button, inside);
            return 1;
        }
        case kTrackerRelease: {
            const bool inside = pointInButtonFrame(button, point);
            // The look, the hold and the record are all cleared before the button is pressed, so
            // its action starts with its motions released and no press pending. The local pointer
            // is still good after the record is reset.
            setPressedLook(button, false);
            holdMotionsOfButton(button, false);
            *record = nullptr;
            *press = ButtonPress{};
            if (inside) {
                pressButtonOnce(button);
            }
            return 0;
        }
        // Any other message ends the press as a release does, but without pressing the button.
        default:
            setPressedLook(button, false);
            holdMotionsOfButton(button, false);
            *record = nullptr;
            *press = ButtonPress{};
            return 0;
    }
}

bool offerButtonTracker(GObj* obj, Point16 point, int, TrackerCallback* callback, void** record,
                        int* shape) {
    if (!isButton(obj) || !pointInButtonFrame(obj, point)) {
        return false;
    }
    // Overwrites whatever an earlier hover left in the record, which needs no freeing.
    gPress = ButtonPress{obj};
    *callback = trackButtonPress;
    *record = &gPress;
    *shape = kButtonShape;
    if (buttonActionRunning(obj)) {
        showStatusHint(hover_hint::ButtonRunning);
    }
    return true;
}

}  // namespace

void installButtonInteraction() {
    InteractServices& services = interactServices();
    services.kindTracker = offerButtonTracker;
    services.onActivePart = [](GObj* obj, Point16 point) {
        return isButton(obj) && pointInButtonFrame(obj, point);
    };
    services.buttonActionRunning = [](GObj* button) { return buttonActionRunning(button); };
    services.pressButtonsByShortcut = pressButtonByShortcut;
    services.pressButton = [](GObj* button) {
        pressButtonOnce(button);
        return true;
    };
    buttonServices().scrollMainView = [](Sketch* sketch, Point16 origin) {
        // Looked up at each call, so the view's scroller may be installed later; until then a
        // scroll request does nothing.
        if (const auto scroll = interactServices().scrollMainView) {
            scroll(sketch, origin);
        }
    };
}

}  // namespace trellion
