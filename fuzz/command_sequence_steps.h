// The command sequences of the command-sequence fuzz target, read from
// bytes: command rows (every row of the table but those that leave the page:
// files, printing, windows, quitting) on selections drawn from the input,
// drags, Undo, Redo and the passing of time, on small sketches. After every
// step the page must hold: the object chain ends, its links agree both ways,
// every object's parents stand before it and list it as a child once per
// slot, and the layer rings hold exactly the chain's objects. A step that
// records an undo step must give the saved object records from before it
// after its Undo, and those from after it after Undo then Redo. Shared by
// the fuzz target and the tests that replay its findings. The page is the
// one page of a document saved when the sketch is built: a step after which
// what a save writes differs from those saved bytes (view state aside) must
// leave the document modified.
//
// The input: the first byte picks the sketch, then each step is an operation
// byte and its arguments. The engine must be started with the command rows
// entered (enterSequenceRows) and the time source reading sequenceNow.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/commands_startup.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/command_rows.h"
#include "commands/undo/undo_list.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "document/open_document/document_record.h"
#include "fuzz/fuzz_sketch_objects.h"
#include "fuzz/saved_document_bytes.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/new_gobj.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/geometry/display_units.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/objects/storage/object_header.h"
#include "model/objects/storage/record_transfer.h"
#include "model/order/point_glide.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion::command_sequences {

inline constexpr std::size_t kLargestInput = 4096;
inline constexpr int kMostSteps = 48;
inline constexpr int kUndoRow = 25;
inline constexpr int kRedoRow = 26;

// Rows that leave the page: files, the web, printing, windows, quitting,
// a new page, preferences.
inline bool leavesThePage(int row) {
    switch (row) {
        case 15: case 16: case 17: case 18: case 19: case 20: case 24: case 33:
        case 80: case 101: case 107: case 108: case 109: case 110:
            return true;
        default:
            return false;
    }
}

// What runs around each step: the fuzz target's watchdog and trace.
inline void (*stepBegins)(const char* name, int row) = nullptr;
inline void (*stepEnds)() = nullptr;

struct StepScope {
    explicit StepScope(const char* name, int row = -1) {
        if (stepBegins != nullptr) {
            stepBegins(name, row);
        }
    }
    ~StepScope() {
        if (stepEnds != nullptr) {
            stepEnds();
        }
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
};

// The clock the glide and the animations read.
inline std::atomic<TimeValue> sequenceNow{1000};

// One command entry for every row that stays on the page; false when memory
// runs out.
inline bool enterSequenceRows() {
    if (reserveCommandEntries(kCommandRowCount + 1) == 0) {
        return false;
    }
    for (int row = 0; row < kCommandRowCount; ++row) {
        if (!leavesThePage(row) &&
            newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row) < 0) {
            return false;
        }
    }
    return true;
}

// --- the input ---------------------------------------------------------------

class Steps {
  public:
    Steps(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return size_ == 0; }
    std::uint8_t take() {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// --- sketches ----------------------------------------------------------------

using fuzz_sketch::make;
using fuzz_sketch::point;

constexpr int kSketchCount = 6;

inline void buildSketch(int which) {
    switch (which % kSketchCount) {
        case 0: {  // a segment with a point on it
            GObj* a = point(100, 100);
            GObj* b = point(300, 180);
            make(constraint::PointOnPath, {make(constraint::Segment, {a, b})});
            break;
        }
        case 1: {  // a triangle with the midpoints of two sides
            GObj* a = point(100, 300);
            GObj* b = point(400, 300);
            GObj* c = point(250, 80);
            GObj* ab = make(constraint::Segment, {a, b});
            GObj* bc = make(constraint::Segment, {b, c});
            make(constraint::Segment, {c, a});
            make(constraint::Segment,
                 {make(constraint::Midpoint, {ab}), make(constraint::Midpoint, {bc})});
            break;
        }
        case 2: {  // a circle, a point on it and a line through the centre
            GObj* centre = point(300, 300);
            GObj* circle = make(constraint::CircleFromTwoPoints, {centre, point(380, 300)});
            GObj* on = make(constraint::PointOnPath, {circle});
            make(constraint::Line, {centre, on});
            break;
        }
        case 3: {  // a quadrilateral
            GObj* a = point(100, 100);
            GObj* b = point(300, 120);
            GObj* c = point(320, 300);
            GObj* d = point(90, 280);
            make(constraint::PolygonFromPoints, {a, b, c, d});
            make(constraint::Segment, {a, c});
            break;
        }
        case 4: {  // two crossing segments and a ray
            GObj* a = point(100, 100);
            GObj* b = point(400, 400);
            make(constraint::Segment, {a, b});
            make(constraint::Segment, {point(100, 400), point(400, 100)});
            make(constraint::Ray, {a, point(250, 60)});
            break;
        }
        default: {  // loose points and one circle
            point(50, 50);
            point(500, 60);
            GObj* c = point(250, 250);
            make(constraint::CircleFromTwoPoints, {c, point(250, 320)});
            break;
        }
    }
    deselectAll();
}

// The shown objects of the chain, in order: what a selection may pick.
inline std::vector<GObj*> shownObjects(Sketch* page) {
    std::vector<GObj*> shown;
    for (GObj* obj = page->firstObject; obj && shown.size() < 100000; obj = obj->next) {
        if (obj->hidden == kShown) {
            shown.push_back(obj);
        }
    }
    return shown;
}

// --- the checks --------------------------------------------------------------

// The first fault of the page, or null when it holds.
inline const char* pageFault(Sketch* page) {
    std::unordered_map<const GObj*, int> position;
    const GObj* previous = nullptr;
    int n = 0;
    for (GObj* obj = page->firstObject; obj; obj = obj->next) {
        if (obj == kUnlinked || !position.emplace(obj, n++).second) {
            return "the object chain meets an object twice or runs into an unlinked one";
        }
        if (obj->previous != previous) {
            return "an object's back link does not name the object before it";
        }
        previous = obj;
    }
    if (page->lastObject != previous) {
        return "the last object is not where the chain ends";
    }
    int inRings = 0;
    for (GObj* obj = page->firstObject; obj; obj = obj->next) {
        const int at = position[obj];
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            const auto found = position.find(parent);
            if (found == position.end() || found->second >= at) {
                return "an object stands before its parent, or its parent is not on the page";
            }
            int slots = 0;
            for (GObj* p : listPointers<GObj>(obj->parents)) {
                slots += p == parent;
            }
            int links = 0;
            for (GObj* c : listPointers<GObj>(parent->children)) {
                links += c == obj;
            }
            if (slots != links) {
                return "a parent lists a child other than once per slot";
            }
        }
        for (GObj* child : listPointers<GObj>(obj->children)) {
            if (!position.count(child)) {
                return "an object on the page has a child that is not";
            }
        }
        const std::int32_t layer = gobjLayer(obj);
        if (layer >= 0 && layer < kLayerCount) {
            ++inRings;
            if (!isInLayerRing(*obj)) {
                return "an object on the page is in no layer ring";
            }
        }
    }
    int ringMembers = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        GObj* entry = page->layerRings[static_cast<std::size_t>(layer)];
        if (entry == nullptr) {
            continue;
        }
        GObj* at = entry;
        do {
            if (!position.count(at) || gobjLayer(at) != layer) {
                return "a layer ring holds an object off the page or of another layer";
            }
            if (at->ringNext->ringPrevious != at) {
                return "a layer ring's links disagree";
            }
            if (++ringMembers > inRings) {
                return "the layer rings hold more than the page";
            }
            at = at->ringNext;
        } while (at != entry);
    }
    if (ringMembers != inRings) {
        return "the layer rings do not hold every object of the page";
    }
    return nullptr;
}

// What a save writes of each object, the selection left out: its header,
// its parents by number, its construction data (a point's place along its
// path), the position of a free object and its own data. A constructed
// object's location is not written (an open computes it), so the leftover
// location of one made undefined is no part of the document.
inline void appendTransferred(std::string& out, GObj* obj, int (*routine)(RecordTransfer&, GObj*)) {
    if (routine == nullptr) {
        return;
    }
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    if (routine(measure, obj) != 0) {
        out += "?";
        return;
    }
    std::vector<std::uint8_t> bytes(measure.length);
    RecordTransfer write;
    write.mode = TransferMode::Write;
    write.output = bytes.data();
    write.length = bytes.size();
    if (!bytes.empty() && routine(write, obj) != 0) {
        out += "?";
        return;
    }
    out.append(reinterpret_cast<const char*>(bytes.data()), write.length);
}

// One saved record an object, in chain order.
inline std::vector<std::string> savedRecordsByObject(Sketch* page) {
    std::unordered_map<const GObj*, std::uint32_t> number;
    std::uint32_t n = 0;
    std::vector<std::string> records;
    for (GObj* obj = page->firstObject; obj; obj = obj->next) {
        number[obj] = n++;
        std::string& out = records.emplace_back();
        std::uint8_t header[kObjectHeaderSizeFormat5] = {};
        RecordTransfer head;
        head.mode = TransferMode::Write;
        head.output = header;
        head.length = sizeof header;
        transferObjectHeader(head, *obj);
        out.append(reinterpret_cast<const char*>(header), head.length);
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            const std::uint32_t p = number.count(parent) ? number[parent] : 0xFFFFFFFF;
            out.append(reinterpret_cast<const char*>(&p), sizeof p);
        }
        const Constraint* construction = constraintRecord(obj->constraint);
        if (construction != nullptr && construction->data != ConstructionData::None) {
            appendTransferred(out, obj, constructionDataStream(obj->constraint));
        }
        const KindClass& kc = kindClass(obj->kind);
        if (obj->constraint == constraint::Free) {
            appendTransferred(out, obj, kc.transferPosition);
        }
        appendTransferred(out, obj, kc.streamData);
    }
    return records;
}

// With FUZZ_TRACE set, a failed comparison writes out the records that
// differ, for reading what a finding changed.
inline void traceDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& found, Sketch* page) {
    if (std::getenv("FUZZ_TRACE") == nullptr) {
        return;
    }
    const auto hex = [](const std::string& bytes) {
        std::string text;
        char pair[4];
        for (const char c : bytes) {
            std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
            text += pair;
        }
        return text;
    };
    std::fprintf(stderr, "objects: %zu expected, %zu found\n", expected.size(), found.size());
    std::vector<GObj*> chain;
    for (GObj* obj = page->firstObject; obj; obj = obj->next) {
        chain.push_back(obj);
    }
    for (std::size_t i = 0; i < expected.size() || i < found.size(); ++i) {
        const std::string a = i < expected.size() ? expected[i] : std::string();
        const std::string b = i < found.size() ? found[i] : std::string();
        if (a != b) {
            const int kind = i < chain.size() ? chain[i]->kind : -1;
            std::fprintf(stderr, "object %zu (kind %d) expected %s\n  found %s\n", i, kind,
                         hex(a).c_str(), hex(b).c_str());
        }
    }
}

// --- the steps ---------------------------------------------------------------

inline bool runRow(int row) {
    StepScope step("command row", row);
    flushCommandStates();
    return runCommandRow(row);
}

inline void selectFrom(Steps& in, Sketch* page) {
    StepScope step("selection");
    deselectAll();
    const std::vector<GObj*> shown = shownObjects(page);
    const int count = in.take() % 4 + 1;
    for (int i = 0; i < count && !shown.empty(); ++i) {
        GObj* obj = shown[in.take() % shown.size()];
        if (!isSelectedGObj(*obj)) {
            selectGObj(obj);
        }
    }
}

inline void drag(Steps& in, Sketch* page) {
    const std::vector<GObj*> shown = shownObjects(page);
    if (shown.empty()) {
        return;
    }
    GObj* obj = shown[in.take() % shown.size()];
    const int mode = in.take() % 3;
    const int moves = in.take() % 3 + 1;
    StepScope step("drag");
    DragPlan plan;
    if (!planDrag(mode, &obj, 1, plan)) {
        return;
    }
    const Point16 press{static_cast<std::int16_t>(in.take() * 2),
                        static_cast<std::int16_t>(in.take() * 2)};
    if (!beginTrackedDrag(mode, std::move(plan), press, 22)) {
        return;
    }
    DPoint at{double(press.x), double(press.y)};
    for (int i = 0; i < moves; ++i) {
        at.x += static_cast<std::int8_t>(in.take());
        at.y += static_cast<std::int8_t>(in.take());
        trackDragTo(at);
        runTrackedDragTick(page);
    }
    endTrackedDrag();
}

inline void letTimePass(Steps& in) {
    StepScope step("time passing");
    const int passes = in.take() % 40 + 1;
    for (int i = 0; i < passes; ++i) {
        sequenceNow += 25;
        runDueTasks();
    }
}

// A step that recorded something must come back the same after Undo, Redo:
// the fault, or null. `saved` is what the page saved before the step, or
// null when the step may have done more than its one record holds (a glide
// was under way, which any step may finish with a record of its own). A step
// that put one record on top of `before` must give it back after its Undo.
inline const char* undoRedoFault(Sketch* page, UndoRecord* before,
                                 const std::vector<std::string>* saved) {
    UndoRecord* record = currentUndoRecord(page);
    if (record == nullptr || record == before) {
        return nullptr;
    }
    const std::vector<std::string> after = savedRecordsByObject(page);
    if (!runRow(kUndoRow)) {
        return nullptr;
    }
    if (const char* fault = pageFault(page)) {
        return fault;
    }
    if (currentUndoRecord(page) == record) {
        return nullptr;  // Undo did not run: it was not offered
    }
    if (saved != nullptr && olderUndoRecord(record) == before) {
        const std::vector<std::string> undone = savedRecordsByObject(page);
        if (undone != *saved) {
            traceDifference(*saved, undone, page);
            return "Undo does not give back the saved objects from before the step";
        }
    }
    if (!runRow(kRedoRow)) {
        return "a step that was undone cannot be redone";
    }
    if (const char* fault = pageFault(page)) {
        return fault;
    }
    const std::vector<std::string> redone = savedRecordsByObject(page);
    if (redone != after) {
        traceDifference(after, redone, page);
        return "Undo then Redo does not give back the saved objects of the step";
    }
    return nullptr;
}

// Runs the input on a new page made current: the first fault found, or an
// empty text when every step held.
inline std::string runSequence(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput || size == 0) {
        return {};
    }
    Steps in(data, size);
    DocumentRecord* document = nullptr;
    Sketch* page = nullptr;
    if (newDocument(&document, nullptr) != 0) {
        return {};
    }
    if (addNewPage(document, &page, nullptr, false) != 0) {
        freeDocument(document);
        return {};
    }
    page->window = {0, 0, 800, 600};
    setCurrentSketch(page);
    activateFrontSketch();
    {
        StepScope step("building the sketch");
        buildSketch(in.take());
    }
    const SavedDocument saved = markSaved(document);
    const char* fault = pageFault(page);
    for (int steps = 0; steps < kMostSteps && !in.done() && fault == nullptr; ++steps) {
        UndoRecord* before = currentUndoRecord(page);
        const bool glideUnderWay = pointGlideActive();
        const std::vector<std::string> records =
            glideUnderWay ? std::vector<std::string>() : savedRecordsByObject(page);
        switch (in.take() % 8) {
            case 0:
            case 1:
            case 2: {
                const int row = in.take() % kCommandRowCount;
                if (!leavesThePage(row)) {
                    runRow(row);
                }
                break;
            }
            case 3:
                selectFrom(in, page);
                break;
            case 4:
                drag(in, page);
                break;
            case 5:
                runRow(kUndoRow);
                break;
            case 6:
                runRow(kRedoRow);
                break;
            default:
                letTimePass(in);
                break;
        }
        setCurrentSketch(page);
        fault = pageFault(page);
        // A point still gliding to its place has made no step yet: a save
        // (any command) ends the glide first, and the step it makes marks
        // the document.
        if (fault == nullptr && !pointGlideActive()) {
            fault = unmarkedChangeFault(document, saved);
        }
        if (fault == nullptr) {
            fault = undoRedoFault(page, before, glideUnderWay ? nullptr : &records);
        }
    }
    {
        StepScope step("the glide's end");
        finishPointGlide();
    }
    if (fault == nullptr) {
        fault = pageFault(page);
    }
    if (fault == nullptr) {
        fault = unmarkedChangeFault(document, saved);
    }
    {
        // A hang here (a free list run into a loop) is a finding too.
        StepScope step("freeing the page");
        dropFrontSketch();
        freeDocument(document);
    }
    setCurrentSketch(nullptr);
    return fault != nullptr ? fault : "";
}

}  // namespace trellion::command_sequences
