/*
 * Keeps which sketch the engine works on and which one is in front, each with its document.
 * setCurrentSketch switches the sketch, its document, the live list arena and the display units
 * together, so these globals must not be set one by one. Coming to the front takes two steps: make
 * the sketch current, then call activateFrontSketch, which winds down the old front sketch before
 * it records the new one.
 */
#include "model/sketch/current_sketch.h"

#include "core/memory/list_arena.h"
#include "core/alerts/status_prompt.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {
Sketch* gCurrent = nullptr;
DocumentRecord* gCurrentDocument = nullptr;
Sketch* gFront = nullptr;
DocumentRecord* gFrontDocument = nullptr;
// Kept in step with gCurrent and gFront by every function here that changes either.
bool gFrontFlag = false;
std::uint32_t gActivationCounter = 0;

constexpr std::int32_t kKeepRunningMotions = 6;
}  // namespace

Sketch* currentSketch() {
    return gCurrent;
}
DocumentRecord* currentDocument() {
    return gCurrentDocument;
}
Sketch* frontSketch() {
    return gFront;
}
DocumentRecord* frontDocument() {
    return gFrontDocument;
}
bool currentIsFront() {
    return gFrontFlag;
}
std::uint32_t activationCounter() {
    return gActivationCounter;
}

Sketch* setCurrentSketch(Sketch* sketch, Sketch** previous) {
    Sketch* outgoing = gCurrent;
    if (previous) {
        *previous = outgoing;
    }
    // Must return before the arena swap: a current sketch's own listArena field is out of date,
    // and swapping it in would replace the live arena.
    if (sketch == outgoing) {
        if (!sketch) {
            gFrontFlag = false;
        }
        return outgoing;
    }
    gCurrent = sketch;
    gCurrentDocument = sketch ? sketch->document : nullptr;
    gFrontFlag = sketch && sketch == gFront;
    ListArena* liveArena = swapListArena(sketch ? sketch->listArena : nullptr);
    if (outgoing) {
        outgoing->listArena = liveArena;
    }
    // Comes after gCurrent is set, because the units are read through it. With no sketch the old
    // units stay.
    refreshDisplayUnits();
    return outgoing;
}

void activateFrontSketch() {
    const ModelServices& services = modelServices();
    ++gActivationCounter;
    if (services.showPendingStatusPrompt) {
        services.showPendingStatusPrompt();
    }
    if (gFront && gFront != gCurrent) {
        Sketch* oldFront = gFront;
        // The old front sketch is current only inside this block; the scope then brings back the
        // one being activated.
        CurrentSketchScope scope(oldFront);
        if (services.stopPointerActivity) {
            services.stopPointerActivity(oldFront);
        }
    }
    if (services.updateMotionModeFlags) {
        services.updateMotionModeFlags();
    }
    if (services.endActiveModesExcept) {
        services.endActiveModesExcept(kKeepRunningMotions);
    }
    // What the status bar told of the sketch that was in front (the object
    // under the pointer, its selection) is no word about this one; what it
    // tells of this one's work (a window that comes to the front after the
    // work that opened it) stays.
    if (gFront != gCurrent && (gCurrent == nullptr || statusPromptSubject() != gCurrent)) {
        clearStatusPrompt(0);
    }
    // Set only now, since the steps above still compare the old front sketch with the current one.
    gFront = gCurrent;
    gFrontDocument = gCurrentDocument;
    // A running heartbeat goes back to the normal period, whatever interval it had in the
    // background.
    if (gCurrent && gCurrent->heartbeat.active) {
        gCurrent->heartbeat.interval = kHeartbeatPeriodMs;
        gCurrent->heartbeat.deadline = 0;
    }
    gFrontFlag = gCurrent != nullptr;
    if (services.markCommandGroupsDirty) {
        services.markCommandGroupsDirty(kAllCommandGroups);
    }
    if (services.cancelShellRefresh) {
        services.cancelShellRefresh();
    }
}

void dropFrontSketch() {
    // Lets a repeated call pass without marking the command groups again.
    const bool hadFront = gFront != nullptr || gFrontDocument != nullptr;
    gFront = nullptr;
    gFrontDocument = nullptr;
    gFrontFlag = false;
    // Rows that act on the front document must grey out with it.
    const ModelServices& services = modelServices();
    if (hadFront && services.markCommandGroupsDirty) {
        services.markCommandGroupsDirty(kAllCommandGroups);
    }
}

void refreshDisplayUnits() {
    const SketchPreferences* prefs = sketchPrefs();
    if (!prefs) {
        return;
    }
    // Starts from the units in force so that their other fields, such as the pixels per unit,
    // survive.
    DisplayUnits units = displayUnits();
    units.angleUnit = prefs->angleUnit;
    units.lengthUnit = prefs->lengthUnit;
    setDisplayUnits(units);
}

SketchPreferences* sketchPrefs() {
    if (!gCurrent) {
        return nullptr;
    }
    // The pointer is to the live block, so a write made while a custom tool is current changes the
    // global preferences.
    return isCustomToolSketch(*gCurrent) ? &globalPreferences().sketch : &gCurrent->prefs;
}

bool sketchHasShownGObj() {
    if (!gCurrent) {
        return false;
    }
    // The chain may end in null or in the kUnlinked marker; neither may be followed.
    for (const GObj* obj = gCurrent->firstObject; obj && obj != kUnlinked; obj = obj->next) {
        if (obj->defined && obj->hidden == kShown) {
            return true;
        }
    }
    return false;
}

// Drops the pointers only; no sketch is freed here.
void resetCurrentSketchState() {
    gCurrent = nullptr;
    gCurrentDocument = nullptr;
    gFront = nullptr;
    gFrontDocument = nullptr;
    gFrontFlag = false;
    gActivationCounter = 0;
    swapListArena(nullptr);
}

}  // namespace trellion
