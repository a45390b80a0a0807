// Runs sequences of commands on small sketches: command rows (every row of
// the table but those that leave the page: files, printing, windows, quitting)
// on selections drawn from the input, drags, Undo, Redo and the passing of
// time. After every step the page must hold: the object chain ends, its
// links agree both ways, every object's parents stand before it and list it
// as a child once per slot, and the layer rings hold exactly the chain's
// objects. A step that records an undo step must give the same saved object
// records after Undo then Redo. A watchdog thread ends the run when a step
// does not end (a hang is a finding, written out as a crash input).
//
// The input: the first byte picks the sketch, then each step is an operation
// byte and its arguments. An empty corpus folder is first seeded with a few
// short sequences.
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "commands/command_entries.h"
#include "commands/command_execution.h"
#include "commands/command_rows.h"
#include "commands/commands_startup.h"
#include "commands/undo_list.h"
#include "core/list_arena.h"
#include "core/memory_reserve.h"
#include "core/stream.h"
#include "core/task_list.h"
#include "core/time_base.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/geometry/display_units.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/objects/gobj_queries.h"
#include "model/objects/kind_class.h"
#include "model/objects/object_header.h"
#include "model/objects/record_transfer.h"
#include "model/order/point_glide.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

using namespace trellion;

namespace {

constexpr std::size_t kLargestInput = 4096;
constexpr int kMostSteps = 48;
constexpr int kUndoRow = 25;
constexpr int kRedoRow = 26;
// Seconds a step may take before the watchdog calls it a hang; a sanitizer
// build on a busy machine takes well under a second for any step here.
constexpr int kStepSeconds = 10;

// Rows that leave the page: files, the web, printing, windows, quitting,
// a new page, preferences.
bool leavesThePage(int row) {
    switch (row) {
        case 15: case 16: case 17: case 18: case 19: case 20: case 24: case 33:
        case 80: case 101: case 107: case 108: case 109: case 110:
            return true;
        default:
            return false;
    }
}

// --- the watchdog ------------------------------------------------------------

struct Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t step = 0;  // odd while a step runs
    const char* what = "";
    int row = -1;
    pthread_t runner = pthread_self();  // the thread that runs the steps

    void begin(const char* name, int commandRow) {
        std::lock_guard<std::mutex> lock(mutex);
        what = name;
        row = commandRow;
        ++step;
        wake.notify_one();
    }
    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        ++step;
        wake.notify_one();
    }
    [[noreturn]] void watch() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return step % 2 == 1; });
            const std::uint64_t started = step;
            if (!wake.wait_for(lock, std::chrono::seconds(kStepSeconds),
                               [this, started] { return step != started; })) {
                std::fprintf(stderr, "==watchdog== the step '%s' (row %d) did not end in %d s\n",
                             what, row, kStepSeconds);
                // Aborted on the stuck thread, the report shows where it spins.
                pthread_kill(runner, SIGABRT);
                std::this_thread::sleep_for(std::chrono::seconds(kStepSeconds));
                std::abort();
            }
        }
    }
};

// Never destroyed: its thread waits on it until the process ends.
Watchdog& watchdog() {
    static Watchdog* dog = new Watchdog;
    return *dog;
}

// With FUZZ_TRACE set in the environment every step is written to stderr,
// for reading a finding's input back as the steps it takes.
bool tracing() {
    static const bool on = std::getenv("FUZZ_TRACE") != nullptr;
    return on;
}

struct StepScope {
    StepScope(const char* name, int row = -1) {
        if (tracing()) {
            std::fprintf(stderr, "step: %s %d\n", name, row);
        }
        watchdog().begin(name, row);
    }
    ~StepScope() { watchdog().end(); }
};

// --- the clock the glide and the animations read -----------------------------

std::atomic<TimeValue> fuzzNow{1000};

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

GObj* make(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        if (parent == nullptr) {
            freeList(&list);
            return nullptr;
        }
        listAppendPointer(&list, parent);
    }
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    if (obj != nullptr) {
        recomputeGObj(obj, nullptr, true);
    }
    return obj;
}

GObj* point(double x, double y) {
    GObj* p = make(constraint::Free, {});
    if (p != nullptr) {
        setPointLocation(nullptr, p, true, x, y);
    }
    return p;
}

constexpr int kSketchCount = 6;

void buildSketch(int which) {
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
std::vector<GObj*> shownObjects(Sketch* page) {
    std::vector<GObj*> shown;
    for (GObj* obj = page->firstObject; obj && shown.size() < 100000; obj = obj->next) {
        if (obj->hidden == kShown) {
            shown.push_back(obj);
        }
    }
    return shown;
}

// --- the checks --------------------------------------------------------------

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "==invariant== %s\n", what);
    std::abort();
}

void checkPage(Sketch* page) {
    std::unordered_map<const GObj*, int> position;
    const GObj* previous = nullptr;
    int n = 0;
    for (GObj* obj = page->firstObject; obj; obj = obj->next) {
        if (obj == kUnlinked || !position.emplace(obj, n++).second) {
            finding("the object chain meets an object twice or runs into an unlinked one");
        }
        if (obj->previous != previous) {
            finding("an object's back link does not name the object before it");
        }
        previous = obj;
    }
    if (page->lastObject != previous) {
        finding("the last object is not where the chain ends");
    }
    int inRings = 0;
    for (GObj* obj = page->firstObject; obj; obj = obj->next) {
        const int at = position[obj];
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            const auto found = position.find(parent);
            if (found == position.end() || found->second >= at) {
                finding("an object stands before its parent, or its parent is not on the page");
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
                finding("a parent lists a child other than once per slot");
            }
        }
        for (GObj* child : listPointers<GObj>(obj->children)) {
            if (!position.count(child)) {
                finding("an object on the page has a child that is not");
            }
        }
        const std::int32_t layer = gobjLayer(obj);
        if (layer >= 0 && layer < kLayerCount) {
            ++inRings;
            if (!isInLayerRing(*obj)) {
                finding("an object on the page is in no layer ring");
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
                finding("a layer ring holds an object off the page or of another layer");
            }
            if (at->ringNext->ringPrevious != at) {
                finding("a layer ring's links disagree");
            }
            if (++ringMembers > inRings) {
                finding("the layer rings hold more than the page");
            }
            at = at->ringNext;
        } while (at != entry);
    }
    if (ringMembers != inRings) {
        finding("the layer rings do not hold every object of the page");
    }
}

// What a save writes of each object, the selection left out: its header,
// its parents by number, its position and its own data.
void appendTransferred(std::string& out, GObj* obj, int (*routine)(RecordTransfer&, GObj*)) {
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

std::string savedObjects(Sketch* page) {
    std::unordered_map<const GObj*, std::uint32_t> number;
    std::uint32_t n = 0;
    std::string out;
    for (GObj* obj = page->firstObject; obj; obj = obj->next) {
        number[obj] = n++;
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
        const KindClass& kc = kindClass(obj->kind);
        appendTransferred(out, obj, kc.transferPosition);
        appendTransferred(out, obj, kc.streamData);
        out += '|';
    }
    return out;
}

// --- the steps ---------------------------------------------------------------

bool runRow(int row) {
    StepScope step("command row", row);
    flushCommandStates();
    return runCommandRow(row);
}

void selectFrom(Steps& in, Sketch* page) {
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

void drag(Steps& in, Sketch* page) {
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

void letTimePass(Steps& in) {
    StepScope step("time passing");
    const int passes = in.take() % 40 + 1;
    for (int i = 0; i < passes; ++i) {
        fuzzNow += 25;
        runDueTasks();
    }
}

// A step that recorded something must come back the same after Undo, Redo.
void checkUndoRedo(Sketch* page, UndoRecord* before) {
    UndoRecord* record = currentUndoRecord(page);
    if (record == nullptr || record == before) {
        return;
    }
    const std::string after = savedObjects(page);
    if (!runRow(kUndoRow)) {
        return;
    }
    checkPage(page);
    if (currentUndoRecord(page) == record) {
        return;  // Undo did not run: it was not offered
    }
    if (!runRow(kRedoRow)) {
        finding("a step that was undone cannot be redone");
    }
    checkPage(page);
    if (savedObjects(page) != after) {
        finding("Undo then Redo does not give back the saved objects of the step");
    }
}

bool startEngine() {
    static const bool started = [] {
        if (startUpEngineWithCommands() == 0 || reserveCommandEntries(kCommandRowCount + 1) == 0) {
            return false;
        }
        for (int row = 0; row < kCommandRowCount; ++row) {
            if (!leavesThePage(row) &&
                newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)},
                                row) < 0) {
                return false;
            }
        }
        setTimeSource([] { return fuzzNow.load(); }, 1000);
        watchdog().runner = pthread_self();
        std::thread([] { watchdog().watch(); }).detach();
        return true;
    }();
    return started;
}

// Seeds: each sketch with a selection and a command, some with a drag,
// undo and redo; none merges.
void writeSeeds(const std::filesystem::path& folder) {
    const std::vector<std::vector<std::uint8_t>> seeds{
        {0, 3, 0, 2, 0, 1, 4, 3, 0, 0, 60, 60, 10, 10, 5, 6},  // a midpoint, a drag, undo, redo
        {1, 3, 1, 0, 3, 0, 3, 7, 10},                        // a segment, time passing
        {2, 3, 0, 2, 0, 43, 5, 6},                           // a radius
        {3, 3, 0, 4, 0, 36, 4, 0, 0, 1, 100, 100, 5, 5},     // a perimeter, a drag
        {4, 3, 1, 2, 5, 2, 2, 7, 3},                         // an intersection
        {5, 3, 0, 0, 0, 22, 5, 6},                           // hiding
    };
    int n = 0;
    for (const std::vector<std::uint8_t>& seed : seeds) {
        std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()),
                  static_cast<std::streamsize>(seed.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    initMemoryReserve();
    initStreamTable();
    setDisplayUnits(DisplayUnits{});
    resetObjectModelState();
    startEngine();
    for (int i = *argc - 1; i > 0; --i) {
        const std::string arg = (*argv)[i];
        if (!arg.empty() && arg[0] != '-') {
            std::error_code error;
            if (std::filesystem::is_directory(arg, error) &&
                std::filesystem::is_empty(arg, error)) {
                writeSeeds(arg);
            }
            break;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!startEngine() || size > kLargestInput || size == 0) {
        return 0;
    }
    Steps in(data, size);
    Sketch* page = newSketch(nullptr);
    page->window = {0, 0, 800, 600};
    setCurrentSketch(page);
    activateFrontSketch();
    {
        StepScope step("building the sketch");
        buildSketch(in.take());
    }
    checkPage(page);
    for (int steps = 0; steps < kMostSteps && !in.done(); ++steps) {
        UndoRecord* before = currentUndoRecord(page);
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
        checkPage(page);
        checkUndoRedo(page, before);
    }
    {
        StepScope step("the glide's end");
        finishPointGlide();
    }
    checkPage(page);
    dropFrontSketch();
    freeSketch(page);
    setCurrentSketch(nullptr);
    return 0;
}
