// One run of the Preferences sheet: the working copy taken from the
// application's preferences (and the current sketch's own), the pages'
// records, and on OK what the Apply To choice sends where, with the
// refreshing the change needs. Cancel applies nothing.
#pragma once

#include <functional>

#include "dialogs/preferences/pref_records.h"

namespace trellion {

struct DocumentRecord;
struct Sketch;

// What applying asks of the program around the sheet; empty entries do
// nothing.
struct PrefApplyServices {
    // The document's views recompute their contrast colours from the sketch
    // and repaint.
    std::function<void(Sketch* sketch)> refreshContrastColors;
    // Every open document.
    std::function<void(const std::function<void(DocumentRecord*)>&)> forEachOpenDocument;
    // The tool folder changed: its tools are dropped and it is read again.
    std::function<void()> restartToolFolder;
};
void setPrefApplyServices(PrefApplyServices services);
PrefApplyServices& prefApplyServices();

// Runs the sheet over the session; true for OK. The dialog layer installs
// it; tests put their own in.
using PrefSheetRunner = std::function<bool(PrefSession& session)>;
void setPrefSheetRunner(PrefSheetRunner runner);

// The whole transfer: false on Cancel, when no runner is installed, or when
// the pages' records cannot be made (an alert says so).
bool runPreferencesDialog(bool advanced);

// The session of the open sheet, null when none is open.
PrefSession* activePrefSession();
// The page type the next sheet starts from.
int lastPrefPageType();
void setLastPrefPageType(int type);

// Building, finishing and resetting the pages' records (the sheet's own
// steps, open for tests).
int buildPrefPages(PrefSession& session);
void finishPrefPages(PrefSession& session, bool ok);
void resetAllPreferences(PrefSession& session);
// After every saving transfer: the sampling maxima follow the maximum, the
// System page follows the distance unit. Always 0.
int prefSheetLiveCallback(PrefSession& session);

// The Apply To boxes: ticked by the mode, read back into a mode.
struct ApplyToBoxes {
    bool thisSketch = false;
    bool newSketches = false;
    bool enabled = false;
};
ApplyToBoxes applyToBoxesOf(int mode, bool sketchExists);
int applyModeOf(bool thisSketch, bool newSketches);

// Another picture back end: every page of every open document is computed
// again, and the shown pages drawn.
void redrawOpenDocuments();

// Lays every label of the current sketch out again.
void relayoutAllLabels();

}  // namespace trellion
