#include "document/engine_startup.h"

#include <algorithm>

#include <cstdlib>
#include <new>

#include "core/tasks/deferred_callbacks.h"
#include "core/styles/default_text_style.h"
#include "core/styles/display_metrics.h"
#include "core/text/engine_strings.h"
#include "core/hooks/hook_tables.h"
#include "core/listeners.h"
#include "core/memory/memory_reserve.h"
#include "core/alerts/status_prompt.h"
#include "core/streams/stream.h"
#include "core/streams/stream_files.h"
#include "core/encodings/text_encoding.h"
#include "document/files/document_file.h"
#include "document/files/document_names.h"
#include "document/open_document/document_record.h"
#include "document/document_state.h"
#include "document/records/label_state_records.h"
#include "document/legacy/legacy_sketch.h"
#include "document/records/object_records.h"
#include "document/records/picture_records.h"
#include "document/preferences/preference_fonts.h"
#include "document/preferences/preferences_file.h"
#include "document/records/sketch_records.h"
#include "draw/port/color_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/engine_services.h"
#include "draw/pictures/images/image_table.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_names.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

struct EngineStartState {
    QuitRequest quit;
    EngineStartHooks hooks{};
    UpperLayerEntries upperLayers{};
    std::new_handler previousNewHandler = nullptr;
    bool imageTableMade = false;
};
EngineStartState state;

void onNewFailure() {
    exitOutOfMemory();
}

void freeImageTableIfMade() {
    if (state.imageTableMade) {
        freeImageTable();
    }
    state.imageTableMade = false;
}

bool stepFails(int step) {
    return state.hooks.failStep != nullptr && state.hooks.failStep(step);
}

// Undoes a start-up that reached `step` and failed there.
int failStartUp(int step) {
    freeImageTableIfMade();
    if (step >= 11) {
        freeStatusPromptText();
    }
    if (step >= 7) {
        resetColorUtilities();
        stopDrawing();
    }
    if (state.hooks.releaseMenus != nullptr) {
        state.hooks.releaseMenus();
    }
    if (step > 4) {
        freeStreamTable();
    }
    if (step > 3) {
        std::set_new_handler(state.previousNewHandler);
    }
    releaseMemoryReserve();
    return 0;
}

}  // namespace

QuitRequest& quitRequest() {
    return state.quit;
}

void requestQuit(std::int32_t value) {
    state.quit = {.requested = 1, .preferences = &globalPreferences(), .value = value};
}

void setEngineStartHooks(const EngineStartHooks& hooks) {
    state.hooks = hooks;
}

const EngineStartHooks& engineStartHooks() {
    return state.hooks;
}
TRELLION_HOOK_TABLE(EngineStartHooks, engineStartHooks())

void setUpperLayerEntries(const UpperLayerEntries& entries) {
    state.upperLayers = entries;
}

const UpperLayerEntries& upperLayerEntries() {
    return state.upperLayers;
}
TRELLION_HOOK_TABLE(UpperLayerEntries, upperLayerEntries())

void exitOutOfMemory() {
    std::_Exit(1);
}

int startUpEngine() {
    state.imageTableMade = false;
    // The reserve: start-up goes on without it.
    initMemoryReserve();
    if (stepFails(2)) {
        return failStartUp(2);
    }
    state.previousNewHandler = std::set_new_handler(onNewFailure);
    if (stepFails(4)) {
        return failStartUp(4);
    }
    initStreamTable();
    // A file-size limit fails the save that meets it, not every window's work.
    letWritesPastTheSizeLimitFail();
    // The table cannot say it failed; a first handle shows it is there.
    const StreamRef probe = newStreamRef();
    if (probe == 0) {
        return failStartUp(4);
    }
    releaseStreamRef(probe);
    setDefaultTextEncoding(currentTextLanguageIndex());
    if (loadEngineStrings() == 0 || stepFails(6)) {
        return failStartUp(6);
    }
    setCustomColors(copyCustomColors());
    installEngineServices();
    // Changes that no undo record holds (styles, labels, text) mark the
    // document, when they are changes of one of its pages or tools: a sketch
    // built on the side (the copy the clipboard takes, a tool not yet
    // listed) knows its document but is no part of it.
    modelServices().markDocumentModified = [](Sketch* sketch) {
        DocumentRecord* document = sketch != nullptr ? sketch->document : nullptr;
        if (document == nullptr) {
            return;
        }
        const bool part =
            pageIndexOfSketch(sketch) >= 0 ||
            std::any_of(document->tools.begin(), document->tools.end(),
                        [sketch](const ToolElement& tool) { return tool.sketch == sketch; });
        // Marked already, it has nothing to refresh: timed changes mark on
        // every tick.
        if (part && document->modified == 0) {
            setDocumentModified(document, true);
        }
    };
    // A plot counts as oversized by the grid's cell: the grid spacing, which
    // grows with the print scale like the plot itself.
    modelServices().samplerCellMetric = [] {
        return static_cast<int>(displayMetrics().gridSpacing + 0.5);
    };
    // The sketch records this layer answers itself, older formats included;
    // custom transforms and tool arrays are filled by the layers that own them.
    setDocumentFileServices({.beginDocumentPictures = beginDocumentPictures,
                             .releaseDocumentPictures = releaseDocumentPictures,
                             .writePictureData = writeDocumentPictures,
                             .readPictureData = readPictureData});
    setSketchRecordServices({.writeObject = writeObjectRecords,
                             .readObject = readObject,
                             .objectTextStyle = storedObjectTextStyle,
                             .collectObjectFonts = collectObjectFonts,
                             .writeLabelStates = writeLabelStateRecords,
                             .readLabelState = readLabelStateRecord,
                             .chosenCoordSys = markedCoordSysOf,
                             .chooseCoordSys = markCoordSysOf,
                             .readLegacySketch = readLegacySketch});
    scaleStyleMetrics(1.0);
    resetDocumentNames();
    // The shell has built the font list by now; record 10044 names its fonts.
    setPreferenceFontServices(fontListPreferenceServices());
    setDefaultPreferences(&globalPreferences(), true);
    readPreferencesFile();
    ++globalPreferences().startCount;
    // New calculation texts take the built-in style of values; a font of 1
    // there stands for the default face.
    MathTextState& text = mathTextState();
    defaultTextStyle(&text.applicationTextStyle, kTextValues);
    text.currentFontId = [] {
        FontSpec font{};
        defaultFontSpec(&font);
        return font.font;
    };
    initDisplayMetrics();
    if (stepFails(10)) {
        return failStartUp(10);
    }
    invalidateStatusPrompt();
    state.quit = {};
    if (state.hooks.leavePrintMode != nullptr) {
        state.hooks.leavePrintMode();
    }
    if (!loadKindNouns() || stepFails(13)) {
        return failStartUp(13);
    }
    state.imageTableMade = newImageTable();
    if (!state.imageTableMade || stepFails(14)) {
        return failStartUp(14);
    }
    if (state.hooks.startToolFolderScan != nullptr) {
        state.hooks.startToolFolderScan();
    }
    if (state.upperLayers.startUp != nullptr) {
        state.upperLayers.startUp();
    }
    return 1;
}

void shutDownEngine() {
    if (state.upperLayers.shutDown != nullptr) {
        state.upperLayers.shutDown();
    }
    if (state.quit.preferences != nullptr) {
        writePreferencesFile();
    }
    flushDeferredCallbacks();
    if (state.hooks.closeRecentFontListeners != nullptr) {
        state.hooks.closeRecentFontListeners();
    }
    if (state.hooks.releaseBuiltinBitmaps != nullptr) {
        state.hooks.releaseBuiltinBitmaps();
    }
    freeImageTableIfMade();
    if (state.hooks.releaseMenus != nullptr) {
        state.hooks.releaseMenus();
    }
    freeStreamTable();
    freeStatusPromptText();
    resetColorUtilities();
    stopDrawing();
    resetDocumentState();
    // Joins the worker pool, whose threads may still use the reserve.
    closeListeners(&exitListeners);
    std::set_new_handler(state.previousNewHandler);
    state.quit = {};
    releaseMemoryReserve();
}

}  // namespace trellion
