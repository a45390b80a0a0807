/*
 * Handles Escape and the keys that move between pages. Escape goes down a fixed order of things to
 * cancel and stops at the first that applies, so the order of the tests decides what one press
 * does. Page moves are clamped to the document's range and scheduled, with a beep when the page
 * does not change. Shell services are optional, and the small helpers treat a missing one as doing
 * nothing or answering no.
 */
#include "commands/handlers/special_keys.h"

#include <algorithm>

#include "commands/commands_state.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/drag/tracked_drag.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

void beep() {
    if (const auto sound = commandHandlerServices().beep) {
        sound();
    }
}

bool ask(bool (*query)()) {
    return query != nullptr && query();
}

void act(void (*action)()) {
    if (action != nullptr) {
        action();
    }
}

std::uint32_t activeModes() {
    const auto modes = commandServices().activeModes;
    return modes != nullptr ? modes() : 0;
}

// Beeps when the switch left the page as it was.
void afterRelativeSwitch(VqdErrTag, std::intptr_t pageBefore) {
    // pageBefore is the index goToRelativePage handed over when it scheduled the switch.
    if (currentPageIndex(frontDocument()) == static_cast<int>(pageBefore)) {
        beep();
    }
}

}  // namespace

void onEscapeKey() {
    // A drag whose work showed the busy window is taken back whole while the
    // pointer holds it, between its steps too, as that window says.
    if (takeBackShownTrackedDrag()) {
        return;
    }
    Sketch* front = frontSketch();
    if (isTextEditActive()) {
        // An edit that belongs to the front sketch gets the key itself, with that sketch current;
        // any other edit is committed.
        if (front != nullptr && front->activeTextEdit != nullptr) {
            CurrentSketchScope scope(front);
            textEditSpecialKey(kEditKeyEscape, 0);
        } else {
            commitInPlaceEdit();
        }
        return;
    }
    // Balloon mode uses up the key even when there is no front sketch or no service to close them.
    if ((activeModes() & kModeBalloons) != 0) {
        if (const auto close = modelServices().closeAllBalloons; close && front) {
            close(front, false);
        }
        return;
    }
    const CommandHandlerServices& services = commandHandlerServices();
    if (ask(services.freehandStrokeActive)) {
        act(services.cancelFreehandStroke);
        return;
    }
    // Does not end the handling: the steps below still run after a pending tool action is ended.
    act(services.endPendingToolAction);
    const auto tracking = commandServices().trackingMode;
    // Without a tracking service the pointer counts as idle. During tracking the tool is not
    // changed.
    const bool idle = tracking == nullptr || tracking() == kTrackingIdle;
    // Only a true answer uses up the key; otherwise Escape goes on to the selection.
    if (idle && ask(services.selectDefaultTool)) {
        return;
    }
    if (front == nullptr) {
        return;
    }
    // deselectAll and the default stop service work on the current sketch, so the front one is
    // made current for the remaining steps.
    CurrentSketchScope scope(front);
    if (front->firstSelected != nullptr) {
        deselectAll();
        return;
    }
    if (ask(services.stopSoundButtons)) {
        return;
    }
    if ((activeModes() & kModeMotionsRunning) != 0) {
        act(services.stopAllMotions);
        return;
    }
    // Reached only with nothing selected, no sound stopped and no motions running.
    eraseSketchTraces(front);
}

void goToRelativePage(int which) {
    DocumentRecord* document = frontDocument();
    const int current = currentPageIndex(document);
    // A negative index means there is no current page to count from, so the page list is not
    // touched.
    if (current < 0) {
        beep();
        return;
    }
    // With three pages last is 2: Next on page 2 gives min(3, 2) = 2, and Previous on page 0 stays
    // at 0.
    const int last = static_cast<int>(document->pages.size()) - 1;
    int target = current;
    switch (which) {
        case kNextPage:
            target = std::min(current + 1, last);
            break;
        case kPreviousPage:
            target = std::max(current - 1, 0);
            break;
        case kLastPage:
            target = last;
            break;
        case kFirstPage:
            target = 0;
            break;
        default:
            break;
    }
    // A refused switch beeps at once; an accepted one leaves the check to afterRelativeSwitch,
    // which receives the old index.
    if (!schedulePageSwitch(document, target, true, afterRelativeSwitch, current)) {
        beep();
    }
}

}  // namespace trellion
