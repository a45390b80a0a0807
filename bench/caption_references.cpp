// A caption of about 2,000 words holding 200 live references to values,
// wrapped at 400 pixels and measured through the Qt port: its first layout
// (every reference filled, every line wrapped), and one drag tick in which
// every referenced value changes, so each reference is refilled and the
// lines wrapped again.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/gui_application.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;
using bench::ensureGuiApplication;

// The caption text comes to about 2,000 words, because buildCaption writes ten words around each
// of the 200 references: nine before the value and "units" after it.
constexpr int kWords = 2000;
constexpr int kReferences = 200;
constexpr int kWrapWidth = 400;

// The current number of each measured object, keyed by its address. The part callbacks are plain
// functions that receive nothing but the object, so the numbers sit in a static map rather than in
// the scene. Reading through operator[] adds a zero for an object that has no entry yet.
std::unordered_map<const GObj*, double>& values() {
    static std::unordered_map<const GObj*, double> map;
    return map;
}

MfsNode* valueText(const GObj* obj, std::int32_t) {
    return valueNumberPartMfs(values()[obj], true, 2, 0, 1);
}

// The callbacks through which a reference gets its parts and their text. The lambdas capture
// nothing, so they convert to function pointers, and the table has static storage because the
// partOps hook hands out its address.
constexpr KindPartOps kValueOps{
    .table = [](const GObj*, int* count) { return parameterPartTable(count); },
    .options = nullptr,
    .text = valueText,
    .canonical = [](const GObj*, std::int32_t part) { return canonicalValuePart(part, true); },
};

// What the reference host exposes of the one caption: its tree, its list of collected parts and
// two counters. The host gets pointers into this struct, so it must stay at one address;
// freeCaption therefore resets it by assignment.
struct CaptionData {
    MfsNode* tree = nullptr;
    ListRef parts = 0;
    std::int32_t refreshing = 0;
    std::int32_t pending = 0;
};

CaptionData& captionData() {
    static CaptionData data;
    return data;
}

// Makes an object and links it by hand at the tail of the sketch's doubly linked list. In an empty
// sketch it becomes firstObject as well as lastObject.
GObj* linkedObject(Sketch* sketch, KindId kind, std::int32_t constraint, std::int32_t genus) {
    GObjHead head;
    head.constraint = constraint;
    GObj* obj = allocGObj(kind, head);
    obj->genus = genus;
    obj->defined = 1;
    obj->previous = sketch->lastObject;
    obj->next = nullptr;
    if (sketch->lastObject != nullptr) {
        sketch->lastObject->next = obj;
    } else {
        sketch->firstObject = obj;
    }
    sketch->lastObject = obj;
    return obj;
}

class ReferencedCaptionScene {
  public:
    ReferencedCaptionScene() {
        ensureGuiApplication();
        bench::startBenchEngine();
        // The font list gets the address of a member. Members are destroyed after the destructor's
        // body, so fonts_ is still alive when stopBenchEngine runs there.
        startFontList(&fonts_);
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        kindClassForSetup(kind::Measure).partOps = [](const GObj*) { return &kValueOps; };
        // Any text object is answered with the same captionData, so a scene can hold just one
        // caption. Other kinds return false and leave *host untouched.
        setReferenceHostOf([](GObj* obj, ReferenceHost* host) {
            if (obj->kind != kind::Text) {
                return false;
            }
            CaptionData& data = captionData();
            *host = ReferenceHost{obj, data.tree, &data.parts, &data.refreshing, &data.pending};
            return true;
        });
        for (int i = 0; i < kReferences; ++i) {
            GObj* value = linkedObject(sketch_, kind::Measure, constraint::Free, genus::Measure);
            // Starting values run from 1.00 for object 0 to 74.63 for object 199, so the numbers
            // differ in width as well as in digits.
            values()[value] = 1.0 + i * 0.37;
            values_.push_back(value);
        }
        caption_ = linkedObject(sketch_, kind::Text, constraint::CompositeText,
                                genus::CompositeText);
        // The parents are appended in the order of values_, and buildCaption numbers its
        // references with the same index i. Keep the two orders in step.
        for (GObj* value : values_) {
            listAppendPointer(&caption_->parents, value);
        }
        context_.port = drawPortServices()->acquireMeasuringPort(nullptr);
        context_.style = MfsTextStyle{1, 12, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    }
    ~ReferencedCaptionScene() {
        // The caption goes first: its parts are a ListRef, and stopBenchEngine later swaps the
        // list arena for null. The measuring port is likewise given back while the engine still
        // runs.
        freeCaption();
        drawPortServices()->releaseMeasuringPort(context_.port);
        setReferenceHostOf(nullptr);
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
        // The keys are object addresses, which a later scene's allocations may reuse, so no entry
        // may outlive the sketch.
        values().clear();
    }
    ReferencedCaptionScene(const ReferencedCaptionScene&) = delete;
    ReferencedCaptionScene& operator=(const ReferencedCaptionScene&) = delete;

    // Ten words of prose before each reference, in one wrapped paragraph.
    void buildCaption() {
        freeCaption();
        CaptionData& data = captionData();
        MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
        const std::u16string prose = u"the measured length of this side is now about ";
        for (int i = 0; i < kReferences; ++i) {
            newMfsText(row, prose.data(), static_cast<std::int32_t>(prose.size()));
            newMfsNode(kMfsChoice, row, referenceValue(i, kPartValue));
            // The length is passed by hand: " units, " is 8 characters with both spaces and the
            // comma. Change it together with the literal.
            newMfsText(row, u" units, ", 8);
        }
        data.tree = row;
        // This takes the address of the root and may replace it, so from here on the code reads
        // data.tree and not row.
        ensureMfsLines(&data.tree, 0, kWrapWidth);
        collectRefNodes(caption_->parents, &data.parts, kAppendRefParts, data.tree);
        // Counts as a recompute of each value, the same mark dragTick leaves after a change, so
        // the rebuild that follows meets fresh values.
        for (GObj* value : values_) {
            ++value->computeCount;
        }
    }

    void firstLayout() {
        // Rebuilding comes before layout, because the line breaks depend on the width of the text
        // put into the references.
        rebuildCompositeText(caption_);
        layoutMfsTree(context_, captionData().tree);
    }

    void dragTick(double step) {
        for (GObj* value : values_) {
            values()[value] += step;
            ++value->computeCount;
        }
        rebuildCompositeText(caption_);
        layoutMfsTree(context_, captionData().tree);
    }

    int lineCount() {
        MfsNode* lines = findMfsLineNode(captionData().tree);
        return lines != nullptr ? mfsChildCount(lines) : 0;
    }
    // Needs a caption: the tree is null until buildCaption has run.
    int width() { return captionData().tree->width; }

  private:
    void freeCaption() {
        CaptionData& data = captionData();
        freeMfsTree(data.tree);
        freeList(&data.parts);
        data = CaptionData{};
    }

    InstalledFontSource fonts_;
    Sketch* sketch_ = nullptr;
    GObj* caption_ = nullptr;
    std::vector<GObj*> values_;
    DrawContext context_;
};

void BM_CaptionFirstLayout(benchmark::State& state) {
    ReferencedCaptionScene scene;
    for (auto _ : state) {
        // Freeing the last caption and building the next one stay off the clock; what is timed is
        // the filling and wrapping.
        state.PauseTiming();
        scene.buildCaption();
        state.ResumeTiming();
        scene.firstLayout();
    }
    state.counters["lines"] = scene.lineCount();
    state.counters["width_px"] = scene.width();
}
BENCHMARK(BM_CaptionFirstLayout)->Unit(benchmark::kMillisecond);

void BM_CaptionReferenceDragTick(benchmark::State& state) {
    ReferencedCaptionScene scene;
    scene.buildCaption();
    scene.firstLayout();
    double step = 0.01;
    for (auto _ : state) {
        scene.dragTick(step);
        // The sign flips so that values swing between two states instead of drifting: object 0
        // reads 1.00, 1.01, 1.00 and so on, however many iterations run.
        step = -step;
    }
    state.counters["lines"] = scene.lineCount();
    state.counters["width_px"] = scene.width();
}
BENCHMARK(BM_CaptionReferenceDragTick)->Unit(benchmark::kMillisecond);

}  // namespace
