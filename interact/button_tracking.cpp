/*
 * Follows a mouse press on a button from the moment it is claimed until release or cancellation.
 * offerButtonTracker claims points inside a button's frame and hands the tracker a callback with a
 * ButtonPress record; trackButtonPress then updates the pressed look and finally frees that
 * record. installButtonInteraction enters these functions in the shared service tables and has to
 * run before they can be reached there.
 */
#include "interact/button_tracking.h"

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "actions/buttons/button_services.h"
#include "actions/buttons/button_use.h"
#include "core/text_utilities.h"
#include "interact/hover.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"

namespace trellion {

namespace {

constexpr int kButtonShape = 3;

// The state of one press: the button, whether the pointer is inside, and
// how many presses of it are under way (a press may run a message loop).
struct ButtonPress {
    GObj* button = nullptr;
    bool inside = false;
    int nesting = 0;
    bool ended = false;
};

// The record may be gone afterwards, so the caller clears the tracker's pointer to it first.
void finish(ButtonPress* press) {
    press->ended = true;
    if (press->nesting == 0) {
        delete press;
    }
}

int trackButtonPress(Point16 point, int, int message, void** record, int* shape) {
    auto* press = static_cast<ButtonPress*>(*record);
    // A message that arrives after the press has ended finds no record and gets 0, the answer for
    // a finished press; 1 means tracking goes on.
    if (press == nullptr) {
        return 0;
    }
    *shape = kButtonShape;
    switch (message) {
        case kTrackerHover:
            return 1;
        case kTrackerPress:
        case kTrackerMove:
            press->inside = pointInButtonFrame(press->button, point);
            setPressedLook(press->button, press->inside);
            return 1;
        case kTrackerRelease: {
            const bool inside = pointInButtonFrame(press->button, point);
            setPressedLook(press->button, false);
            *record = nullptr;
            // Letting go outside the frame runs no action. The tracker's pointer is already null
            // here, so a message delivered while the action runs cannot reach this record and free
            // it.
            if (inside) {
                ++press->nesting;
                pressButtonOnce(press->button);
                --press->nesting;
            }
            finish(press);
            return 0;
        }
        default:
            setPressedLook(press->button, false);
            *record = nullptr;
            finish(press);
            return 0;
    }
}

bool offerButtonTracker(GObj* obj, Point16 point, int, TrackerCallback* callback, void** record,
                        int* shape) {
    if (!isButton(obj) || !pointInButtonFrame(obj, point)) {
        return false;
    }
    *callback = trackButtonPress;
    *record = new ButtonPress{obj};
    *shape = kButtonShape;
    // The hint does not refuse the press: it is claimed either way.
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
        // Looked up at each call, so a function set after installation is used and an unset one is
        // skipped.
        if (const auto scroll = interactServices().scrollMainView) {
            scroll(sketch, origin);
        }
    };
}

}  // namespace trellion
