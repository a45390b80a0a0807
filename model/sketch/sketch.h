// The record of one page of a document or of one custom tool. A sketch owns
// its objects (in construction order), its list arena, its undo list and its
// heartbeat task.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "model/sketch/preferences.h"
#include "model/sketch/transform_options.h"

namespace trellion {

struct AnimationState;
struct BalloonList;
struct BandRowIndex;
struct ButtonTimer;
struct CustomTransform;
struct DocumentRecord;
struct FadeGroup;
struct GObj;
struct ListenerEntry;
struct SketchView;
struct TextEditRecord;
struct UndoRecord;

inline constexpr std::uint32_t kSavedChangesGone = 0xFFFFFFFFu;

struct MarkSlot {
    GObj* object = nullptr;
    std::int32_t state = 0;
};

// A mark set counts the objects that carry its bit (object mark bits 0 to 5).
struct MarkSet {
    std::int32_t count = 0;
    std::int32_t state = 0;
};

inline constexpr int kMarkSlotCount = 25;  // 0 to 23 transformation marks, 24 the coordinate system
inline constexpr int kMarkSetCount = 6;    // slots 25 to 30
inline constexpr int kLabelSequenceCount = 21;

struct LabelCounter {
    std::int32_t position = 0;
    std::int32_t round = 0;
    std::int32_t numbered = 0;
};

struct PrintSettings {
    double scalePercent = 100.0;
    std::int32_t fitToPage = 0;
    std::int32_t flag1 = 0;
    // 1: plots count only as far as the window shows them.
    std::int32_t limitPlots = 1;
    std::int16_t pointX = 32767;  // both 32767 while unset
    std::int16_t pointY = 32767;
};

struct Sketch;

// The objects' extent as the extent check last walked it, with what it was
// walked under: while none of that changes the check needs no walk.
struct KeptObjectExtent {
    bool known = false;
    Rect16 objects{};
    std::uint32_t shownChanges = 0;
    std::int32_t structure = 0;
    Rect16 window{};
    double zoom = 0.0;
    std::int32_t cellMetric = 0;
    // The used bounds the check left: a draw pass that set others saw more.
    Rect16 used{};
};

// The heartbeat: a task of the engine task list with the state it keeps
// between runs. The task is armed while `active` is set.
struct SketchHeartbeat : TaskRecord {
    AnimationState* animation = nullptr;
    FadeGroup* fadeGroups = nullptr;
    std::int32_t traceFadeCountdown = 0;
    Sketch* owner = nullptr;
    TimeValue latenessDeadline = 0;
    std::int32_t tickCount = 0;
};

// Modes of a sketch: what is being done to it.
enum SketchMode : std::int32_t {
    kSketchPage = 0,
    kSketchReadingPage = 1,
    kSketchReadingTool = 2,
    kSketchCopyingTool = 3,
    kSketchCopyingClipboard = 4,
    kSketchApplyingTool = 5,
    kSketchInsertingStored = 6,
    kSketchFinishedCopy = 7,
};

struct Sketch {
    // A page's id within its document: 16 bits, bit 15 set; 0 for none.
    std::uint16_t pageId = 0;
    Rect16 window{};
    SketchPreferences prefs;
    std::uint16_t gridWord = 0;
    std::int32_t snapToGrid = 0;
    GObj* firstObject = nullptr;
    GObj* lastObject = nullptr;
    GObj* firstSelected = nullptr;
    std::array<GObj*, 12> layerRings{};
    // Per layer, the last object before the run that closes its ring (points
    // that carry a dragged value, segments), so that adding before that run
    // does not walk it; null when not known.
    std::array<GObj*, 12> lastBeforeClosingRun{};
    std::array<GObj*, 12> lastSelectedInLayer{};
    Rect16 invalidRect{};
    Rect16 usedBounds{};
    // The sketch's list arena; valid only while the sketch is not current.
    ListArena* listArena = nullptr;
    std::array<MarkSlot, kMarkSlotCount> markSlots{};
    std::array<MarkSet, kMarkSetCount> markSets{};
    std::int32_t selectionCounter = 0;
    std::int32_t structureCounter = 0;
    // Tells this sketch from one made later at the same address.
    std::uint32_t serial = 0;
    // Grows whenever the object chain changes other than by an object added
    // at its end, so that what is kept of the chain's objects knows when
    // taking up the newcomers at the end no longer suffices.
    std::uint32_t chainEdits = 0;
    // Grows with every invalidation but those of a drag's moving objects, so
    // that what a view keeps of the still objects knows when it is stale.
    std::uint32_t stillChangeCounter = 0;
    // Grows whenever objects' motion states are set or cleared, so that what
    // a view keeps of a drag's drawing order knows when it is stale.
    std::uint32_t motionCounter = 0;
    // Grows when a still object's highlight alone comes or goes
    // (invalidateGObjHighlight), which does not count in stillChangeCounter:
    // what a view keeps of a drag's still objects mends those objects' boxes
    // rather than being made again.
    std::uint32_t highlightCounter = 0;
    // Grows each time the views take a non-empty invalid rectangle: every
    // change they show has counted once it is shown.
    std::uint32_t shownChangeCounter = 0;
    KeptObjectExtent keptExtent;
    std::int32_t visitStamp = 0;
    // The current undo record and the next to redo.
    std::array<UndoRecord*, 2> undoList{};
    // The undo position as the number of records done, and that number at
    // the last save (kSavedChangesGone once that position can no longer be
    // reached): the page has unsaved changes while they differ.
    std::uint32_t changeCount = 0;
    std::uint32_t savedChangeCount = 0;
    std::array<LabelCounter, kLabelSequenceCount> labelCounters{};
    std::int32_t hiddenCount = 0;
    SketchView* view = nullptr;
    Rect16 traceBounds = kEmptyRect16;
    TransformOptions transformOptions;
    SketchHeartbeat heartbeat;
    std::int32_t mode = kSketchPage;
    ButtonTimer* buttonTimers = nullptr;
    DocumentRecord* document = nullptr;
    char16_t* name = nullptr;
    TextEditRecord* activeTextEdit = nullptr;
    PrintSettings print;
    // What printing covers: the used bounds, or the coordinate systems' items.
    Rect16 printBounds{};
    // Custom-tool arrays: every object in construction order (the givens
    // first), the given-genus pairs, a third array, and their counts. An
    // object count of 1 or more makes the sketch a custom tool.
    GObj** toolObjects = nullptr;
    void* toolGivenGenera = nullptr;
    void* toolThirdArray = nullptr;
    std::int32_t toolGivenCount = 0;
    std::int32_t toolObjectCount = 0;
    // A custom tool's comment (NUL-terminated), or null for none.
    char16_t* toolComment = nullptr;
    ListenerEntry* listeners = nullptr;
    BalloonList* balloons = nullptr;
    void* balloonState = nullptr;
    CustomTransform* customTransforms = nullptr;
    Rect16 drawPassClip = kEmptyRect16;
    // The objects each band of the last whole pass in bands met (band_rows.h).
    std::shared_ptr<const BandRowIndex> bandRows;
    double zoom = 1.0;
    double secondScale = 1.0;
};

inline bool isCustomToolSketch(const Sketch& sketch) {
    return sketch.toolObjectCount >= 1;
}

// A read or saved sketch: its undo position is the saved one.
inline void markSketchSaved(Sketch& sketch) {
    sketch.savedChangeCount = sketch.changeCount;
}
inline bool sketchChangedSinceSave(const Sketch& sketch) {
    return sketch.changeCount != sketch.savedChangeCount;
}

// The invalid rectangle of a new sketch: the first pass draws everything.
inline constexpr Rect16 kWholeSketchRect{-32640, -32640, 32639, 32639};

// A new sketch with an empty list arena and a copy of the global sketch
// preferences, or null (having freed what it took) when memory runs out.
Sketch* newSketch(DocumentRecord* document);
void freeSketch(Sketch* sketch);

// 100 when the copy cannot be made (the sketch is then left without a name).
int setSketchName(const char16_t* name, Sketch* sketch);

}  // namespace trellion
