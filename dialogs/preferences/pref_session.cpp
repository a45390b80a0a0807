/*
 * Carries one Preferences run from start to finish. runPreferencesDialog fills a session's working
 * copy, buildPrefPages loads the page records, the installed runner shows them, and
 * finishPrefPages stores or discards them before the result is spread over the application's
 * record and the sketch. File-level state holds the services, the runner, the open session and the
 * last page type, so one sheet runs at a time. A runner has to be installed first, and freePages
 * comes last because finishPrefPages skips pages whose records are gone.
 */
#include "dialogs/preferences/pref_session.h"

#include <cstring>
#include <new>

#include "core/alerts/alerts.h"
#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "document/open_document/document_record.h"
#include "document/preferences/preferences_file.h"
#include "draw/port/color_utilities.h"
#include "mathtext/labels/object_labels.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/update/propagation.h"

namespace trellion {
namespace {

constexpr int kPageColorCount = 9;
// Colours are compared by their low 24 bits, so 0x01FF0000 and 0x00FF0000 count as the same
// colour.
constexpr std::int32_t kColorBits = 0xFFFFFF;

PrefApplyServices applyServices;
PrefSheetRunner sheetRunner;
// Set only while the runner is running; a non-null value also makes a nested runPreferencesDialog
// return false.
PrefSession* openSession = nullptr;
int lastPageType = 0;

bool pageWanted(const PrefSession& session, int type) {
    return type < pref_page::FirstAdvanced || session.advanced;
}

// The seven Tools-page settings are the application's own.
void copyToolSettings(const PreferencesRecord& from, PreferencesRecord& to) {
    to.magnetism = from.magnetism;
    to.doubleClickDeselects = from.doubleClickDeselects;
    to.frameNewInteriors = from.frameNewInteriors;
    to.balloonsDescribe = from.balloonsDescribe;
    to.markerInk = from.markerInk;
    to.markerWide = from.markerWide;
    to.newInteriorOpacity = from.newInteriorOpacity;
}

// The sketch part of the target is set aside before the whole-record assignment and put back after
// it, so the defaults for new sketches survive.
void copyAllButSketchPart(const PreferencesRecord& from, PreferencesRecord& to) {
    const SketchPreferences kept = to.sketch;
    to = from;
    to.sketch = kept;
}

void applyToSketch(Sketch* sketch, const PrefSession& session) {
    const SketchPreferences& old = sketch->prefs;
    const SketchPreferences& now = session.working.sketch;
    // All comparisons come before the assignment below, because `old` refers to sketch->prefs
    // itself and would then equal `now`. Fading counts as switched on only when it crosses zero: 0
    // to 5 does, 5 to 8 does not.
    const bool fadingOn = now.traceFade != old.traceFade && old.traceFade <= 0 && now.traceFade > 0;
    const bool italicsChanged = now.mathItalicization != old.mathItalicization;
    bool contrastChanged = false;
    for (int i = 0; i < kPageColorCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (((old.componentColors[at] ^ now.componentColors[at]) & kColorBits) != 0 &&
            (i == kSelectionColor || i == kBackgroundColor)) {
            contrastChanged = true;
        }
    }
    // relayoutAllLabels and the recomputation take no sketch argument, so this sketch has to be
    // the current one until they are done.
    CurrentSketchScope scope(sketch);
    sketch->prefs = now;
    refreshDisplayUnits();
    if (contrastChanged && applyServices.refreshContrastColors) {
        applyServices.refreshContrastColors(sketch);
    }
    // Labels are laid out again before the recomputation, and only when the italics setting
    // changed, since this visits every object of the sketch.
    if (italicsChanged) {
        relayoutAllLabels();
    }
    recomputeSketch(false);
    // Pages of all open documents are visited, not just this sketch, and only those that have
    // traces on them get a heartbeat.
    if (fadingOn && applyServices.forEachOpenDocument) {
        applyServices.forEachOpenDocument([](DocumentRecord* document) {
            for (Sketch* page : document->pages) {
                if (!rectIsEmpty(page->traceBounds)) {
                    startSketchHeartbeat(page);
                }
            }
        });
    }
    if (DocumentRecord* document = sketch->document) {
        // Marks the front document's command group 4 as well.
        setDocumentModified(document, true);
    }
}

// Another picture back end: every page is computed again, and the shown
// page drawn when that left something to draw.
void rerenderDocumentPages(DocumentRecord* document) {
    for (Sketch* page : document->pages) {
        // recomputeSketch works on the current sketch, so each page takes its turn as the current
        // one.
        CurrentSketchScope scope(page);
        recomputeSketch(false);
        if (page == document->currentPage && !rectIsEmpty(page->invalidRect) &&
            documentShellServices().refreshViewsForDocument != nullptr) {
            documentShellServices().refreshViewsForDocument(document);
        }
    }
}

}  // namespace

void redrawOpenDocuments() {
    if (applyServices.forEachOpenDocument) {
        applyServices.forEachOpenDocument(rerenderDocumentPages);
    }
}

namespace {

// Must follow finishPrefPages: once the records are cleared, a page looks as if it had never been
// built and gets no closing transfer.
void freePages(PrefSession& session) {
    for (std::vector<ControlRecord>& records : session.pages) {
        records.clear();
    }
    freePrefBuffers(session);
}

}  // namespace

void setPrefApplyServices(PrefApplyServices services) {
    applyServices = std::move(services);
}

PrefApplyServices& prefApplyServices() {
    return applyServices;
}
TRELLION_HOOK_TABLE(PrefApplyServices, prefApplyServices())

void setPrefSheetRunner(PrefSheetRunner runner) {
    sheetRunner = std::move(runner);
}

PrefSession* activePrefSession() {
    return openSession;
}

int lastPrefPageType() {
    return lastPageType;
}

void setLastPrefPageType(int type) {
    lastPageType = type;
}

// A failure does not stop the loop; the remaining pages are still tried and the last error is
// returned. A page whose template ran out of memory is left empty, while one whose Load failed
// keeps its records and so still gets its Discard.
int buildPrefPages(PrefSession& session) {
    int result = 0;
    for (int type = 0; type < pref_page::Count; ++type) {
        std::vector<ControlRecord>& records = session.pages[static_cast<std::size_t>(type)];
        if (!pageWanted(session, type)) {
            records.clear();
            continue;
        }
        try {
            fillPrefTemplate(type, records);
        } catch (const std::bad_alloc&) {
            records.clear();
            result = kResultOutOfMemory;
            continue;
        }
        const int loaded = runPrefTransfer(type, pref_mode::Load, session);
        if (loaded != 0) {
            result = loaded;
        }
    }
    // The remembered page may belong to the other kind of sheet: an advanced sheet starts no
    // earlier than FirstAdvanced, and a basic one falls back to page 0 when the last type lies
    // beyond Tools.
    if (session.advanced) {
        session.startType = std::max(lastPageType, pref_page::FirstAdvanced);
    } else {
        session.startType = lastPageType > pref_page::Tools ? 0 : lastPageType;
    }
    return result;
}

void finishPrefPages(PrefSession& session, bool ok) {
    // The page is remembered after Cancel too, since this does not depend on `ok`.
    lastPageType = session.startType;
    // Pages are closed in the reverse of the order in which buildPrefPages loaded them.
    for (int type = pref_page::Count - 1; type >= 0; --type) {
        if (!session.pages[static_cast<std::size_t>(type)].empty()) {
            runPrefTransfer(type, ok ? pref_mode::Store : pref_mode::Discard, session);
        }
    }
}

bool runPreferencesDialog(bool advanced) {
    if (!sheetRunner || openSession != nullptr) {
        return false;
    }
    // The nothrow form turns lack of memory into a null pointer and an alert instead of an
    // exception.
    auto session = std::unique_ptr<PrefSession>(new (std::nothrow) PrefSession);
    if (session == nullptr) {
        alertError(kResultOutOfMemory, 0);
        return false;
    }
    // A reference, not a copy: changes made to the application's record while the sheet is open
    // are visible through it below.
    PreferencesRecord& app = globalPreferences();
    session->working = app;
    session->advanced = advanced;
    session->liveResolution = app.liveResolution;
    Sketch* sketch = currentSketch();
    // A custom tool's sketch does not count as a sketch to apply to, so the sheet then offers new
    // sketches only.
    session->sketchExists = sketch != nullptr && !isCustomToolSketch(*sketch);
    if (session->sketchExists) {
        session->working.sketch = sketch->prefs;
        session->applyMode = apply_mode::ThisSketch;
    } else {
        session->applyMode = apply_mode::NewSketches;
    }
    // A page whose records (or the Text page's styles) cannot be had would
    // store nothing or read null: the sheet does not open.
    if (const int built = buildPrefPages(*session); built != 0) {
        finishPrefPages(*session, false);
        freePages(*session);
        alertError(built, 0);
        return false;
    }
    const std::int32_t backEndBefore = app.pictureBackEnd;
    openSession = session.get();
    const bool ok = sheetRunner(*session);
    openSession = nullptr;
    // The pages are stored into the working copy before anything below reads it.
    finishPrefPages(*session, ok);
    if (!ok) {
        if (app.pictureBackEnd != backEndBefore) {
            app.pictureBackEnd = backEndBefore;  // the list's choices, taken back
            redrawOpenDocuments();
        }
        freePages(*session);
        return false;
    }
    const PreferencesRecord& working = session->working;
    // Compared before the switch below, which can copy the new folder over the old one.
    const bool folderChanged =
        std::strncmp(working.toolFolder.data(), app.toolFolder.data(), kToolFolderBytes) != 0;
    // The list's choices took effect as they were made: OK keeps the stored
    // one (Cancel went back to the one before).
    const std::int32_t backEndShown = app.pictureBackEnd;
    // For new sketches the whole working copy becomes the application's record. For this sketch
    // alone, an advanced sheet still passes on everything outside the sketch part, and a basic one
    // just the tool settings.
    switch (session->applyMode) {
        case apply_mode::NewSketches:
        case apply_mode::Both:
            app = working;
            break;
        default:
            if (advanced) {
                copyAllButSketchPart(working, app);
            } else {
                copyToolSettings(working, app);
            }
            break;
    }
    // The resolution in use stays until a restart; so do the lengths derived from it.
    app.liveResolution = session->liveResolution;
    if (session->applyMode != apply_mode::NewSketches && session->sketchExists && sketch != nullptr) {
        applyToSketch(sketch, *session);
    }
    if (folderChanged && applyServices.restartToolFolder) {
        applyServices.restartToolFolder();
    }
    // Both comparisons are needed. With 1 before the sheet and 2 stored, the first one asks for a
    // redraw; with 1 before, 2 shown meanwhile and 1 stored, only the second one does.
    if (app.pictureBackEnd != backEndBefore || app.pictureBackEnd != backEndShown) {
        redrawOpenDocuments();
    }
    if (session->restartNeeded) {
        alertError(kResultRestartNeeded, 0);
    }
    freePages(*session);
    return true;
}

// Closes the built pages, puts defaults into the working copy and loads the pages again. The
// application's record is not assigned here; that waits for OK.
void resetAllPreferences(PrefSession& session) {
    for (int type = pref_page::Count - 1; type >= 0; --type) {
        if (!session.pages[static_cast<std::size_t>(type)].empty()) {
            runPrefTransfer(type, pref_mode::Discard, session);
        }
    }
    setDefaultPreferences(&session.working, false);
    // Defaults overwrite the whole record, so the resolution in use is put back from the session
    // before the values are normalized.
    session.working.liveResolution = session.liveResolution;
    normalizePreferences(&session.working);
    if (session.sketchExists) {
        session.applyMode = apply_mode::Both;
    }
    // buildPrefPages recomputes startType and clears pages the `advanced` flag does not admit.
    // Both fields are therefore saved, the flag is raised while a System page has records, and
    // both are restored afterwards.
    const int start = session.startType;
    const bool advanced = session.advanced;
    session.advanced = advanced || !session.pages[pref_page::System].empty();
    buildPrefPages(session);
    session.advanced = advanced;
    session.startType = start;
    // The colour menu starts again from the built-in colours.
    if (!session.pages[pref_page::System].empty()) {
        freeWithReserve(session.colorMenu);
        session.colorMenu = copyCustomColors();
    }
}

int prefSheetLiveCallback(PrefSession& session) {
    std::vector<ControlRecord>& sampling = session.pages[pref_page::Sampling];
    if (!sampling.empty()) {
        // Record 2 holds the overall maximum: when it reads 500, records 0 and 1 both accept up to
        // 500.
        sampling[0].maximum = sampling[2].integer();
        sampling[1].maximum = sampling[2].integer();
    }
    const std::vector<ControlRecord>& units = session.pages[pref_page::Units];
    if (!session.pages[pref_page::System].empty()) {
        // The unit comes from the Units page's record when that page is built, so a choice not yet
        // stored counts, and otherwise from the working copy.
        const std::int32_t unit = units.empty() ? session.working.sketch.lengthUnit : units[0].integer();
        convertSystemRecords(session, unit);
    }
    return 0;
}

ApplyToBoxes applyToBoxesOf(int mode, bool sketchExists) {
    return {.thisSketch = mode != apply_mode::NewSketches,
            .newSketches = mode != apply_mode::ThisSketch,
            .enabled = sketchExists};
}

// Reads the boxes back as applyToBoxesOf ticked them. With neither box ticked the answer is
// NewSketches, so there is no mode that applies to nothing.
int applyModeOf(bool thisSketch, bool newSketches) {
    if (!thisSketch) {
        return apply_mode::NewSketches;
    }
    return newSketches ? apply_mode::Both : apply_mode::ThisSketch;
}

void relayoutAllLabels() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        const bool shown = obj->label.showLabel;
        if (shown) {
            // Invalidated before the rebuild, while the label box still describes the text on
            // screen.
            invalidateLabelRect(obj);
        }
        buildLabelMfs(obj);
        // Marks the old measurement as out of date. Hidden labels keep this mark, because only
        // shown ones are measured again here.
        obj->labelBox.width = kStaleLabelWidth;
        if (shown) {
            invalidateLabelRect(obj);
            remeasureLabel(obj);
        }
    }
}

}  // namespace trellion
