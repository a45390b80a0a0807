/*
 * Creates, names and frees sketches. A sketch is built in a raw block from the reserve allocator,
 * so freeing it takes an explicit destructor call and then the matching release. Teardown runs
 * with the sketch current, because the list calls work on the live arena, and goes from activity
 * and undo through objects and listeners to the arena and the owned arrays.
 */
#include "model/sketch/sketch.h"

#include <cstring>
#include <new>

#include "core/listeners.h"
#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/creation/create_gobj.h"
#include "model/creation/duplicate_index.h"
#include "model/geometry/display_units.h"
#include "model/model_services.h"
#include "model/objects/gobj_alloc.h"
#include "model/order/point_glide.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch_heartbeat.h"

namespace trellion {

namespace {
constexpr std::int32_t kSketchFreedEvent = 1;

// Needs sketch.prefs filled first. Pixels and unit numbers out of range give a distance of 100;
// the range test also guards the array index. Centimetres at 100 / 2.54 pixels each give about
// 39.37.
void fillTransformDefaults(Sketch& sketch) {
    const std::int32_t unit = sketch.prefs.lengthUnit;
    const double distance = unit == kPixels || unit < 0 || unit > kInches
                                ? 100.0
                                : displayUnits().pixelsPerUnit[static_cast<std::size_t>(unit)];
    sketch.transformOptions = defaultTransformOptions(distance);
}

void resetLabelCounters(Sketch* sketch) {
    // An installed service replaces the plain reset below entirely.
    if (auto reset = modelServices().resetLabelCounters) {
        reset(sketch);
        return;
    }
    for (LabelCounter& counter : sketch->labelCounters) {
        counter = LabelCounter{0, 0, 1};
    }
}

char16_t* copyName(const char16_t* name) {
    std::size_t length = 0;
    while (name[length] != u'\0') {
        ++length;
    }
    // The extra element holds the terminator, which is copied along with the text.
    auto* copy = static_cast<char16_t*>(allocWithReserve((length + 1) * sizeof(char16_t), 0));
    if (copy) {
        std::memcpy(copy, name, (length + 1) * sizeof(char16_t));
    }
    return copy;
}
}  // namespace

Sketch* newSketch(DocumentRecord* document) {
    void* block = allocWithReserve(sizeof(Sketch), kAllocNoReserve);
    if (!block) {
        return nullptr;
    }
    // Both allocations are made before the sketch is constructed, so a failure here has only the
    // raw block to give back.
    ListArena* arena = newListArena();
    if (!arena) {
        freeWithReserve(block);
        return nullptr;
    }
    Sketch* sketch = new (block) Sketch{};
    static std::uint32_t serials = 0;
    // Serials start at 1, which leaves 0 for a sketch not made here.
    sketch->serial = ++serials;
    sketch->document = document;
    sketch->listArena = arena;
    sketch->prefs = globalPreferences().sketch;
    sketch->invalidRect = kWholeSketchRect;
    sketch->heartbeat.owner = sketch;
    fillTransformDefaults(*sketch);
    resetLabelCounters(sketch);
    return sketch;
}

void freeSketch(Sketch* sketch) {
    if (!sketch) {
        return;
    }
    const bool wasFront = sketch == frontSketch();
    // Makes this sketch's arena the live one, which freeList and freeListArena below rely on.
    Sketch* remembered = setCurrentSketch(sketch);
    stopSketchActivity(sketch);
    stopPointGlide(sketch);
    if (auto freeUndo = modelServices().freeUndoHistory) {
        freeUndo(sketch);
    }
    // Every object goes: none needs taking out of the index one by one.
    freeDuplicateIndex(sketch);
    // Nor out of its parents' child lists, which go too. Dropping the links
    // first keeps an object from reading a parent freed before it, as one
    // that stands after its child in the chain would be.
    for (GObj* obj = sketch->firstObject; obj && obj != kUnlinked; obj = obj->next) {
        freeList(&obj->parents);
    }
    for (GObj* obj = sketch->lastObject; obj && obj != kUnlinked;) {
        // Read before the object is destroyed, as its links go with it.
        GObj* previous = obj->previous;
        destroyGObj(obj, false, true);
        obj = previous;
    }
    // Cleared before the listeners are told, so that none of them can walk freed objects.
    sketch->firstObject = nullptr;
    sketch->lastObject = nullptr;
    notifyListeners(kSketchFreedEvent, &sketch->listeners, sketch);
    closeListeners(&sketch->listeners);
    freeListArena();
    freeWithReserve(sketch->name);
    freeWithReserve(sketch->toolObjects);
    freeWithReserve(sketch->toolGivenGenera);
    freeWithReserve(sketch->toolThirdArray);
    freeWithReserve(sketch->toolComment);
    // This call stores the live arena pointer back into the sketch, so the field can be cleared
    // only afterwards.
    setCurrentSketch(nullptr);
    sketch->listArena = nullptr;
    if (wasFront) {
        // Dropping comes first so that the activation finds no old front sketch to stop. With
        // nothing current, it leaves no sketch in front.
        dropFrontSketch();
        activateFrontSketch();
    }
    // If the freed sketch was itself current, nothing is restored and no sketch stays current.
    if (remembered != sketch) {
        setCurrentSketch(remembered);
    }
    // Releases members that own something, such as the shared bandRows, which freeing the block
    // alone would not do.
    sketch->~Sketch();
    freeWithReserve(sketch);
}

int setSketchName(const char16_t* name, Sketch* sketch) {
    // The old name goes before the new one is copied, so name must not point into the sketch's own
    // name.
    freeWithReserve(sketch->name);
    sketch->name = nullptr;
    int result = 0;
    if (name) {
        sketch->name = copyName(name);
        if (!sketch->name) {
            result = 100;
        }
    }
    // Called after a failed copy as well, when the sketch has no name.
    if (auto changed = modelServices().sketchNameChanged) {
        changed(sketch);
    }
    return result;
}

}  // namespace trellion
