#include "mathtext/labels/label_holders.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "mathtext/labels/label_text.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Open addressing over one flat array: a sketch of many thousand objects is
// taken up and asked about without a heap block per object or per name, and
// a question touches a slot or two, not a chain of nodes.
constexpr std::size_t kFirstCapacity = 64;

std::size_t spread(std::size_t key) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 16);
}

// Objects under a hash of a key: several may share one hash, and an object
// is listed once under each hash it was put under.
class ObjectsByHash {
  public:
    void clear() {
        slots_.assign(kFirstCapacity, Slot{});
        used_ = 0;
    }
    void insert(std::size_t hash, GObj* obj) {
        if (2 * (used_ + 1) > slots_.size()) {
            grow();
        }
        place(Slot{hash, obj});
    }
    // Calls `test` with each object under the hash until it answers true;
    // answers whether it did.
    template <class Test>
    bool any(std::size_t hash, Test&& test) const {
        if (slots_.empty()) {
            return false;
        }
        for (std::size_t at = spread(hash) & (slots_.size() - 1); slots_[at].obj != nullptr;
             at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at].hash == hash && test(slots_[at].obj)) {
                return true;
            }
        }
        return false;
    }

  private:
    struct Slot {
        std::size_t hash = 0;
        GObj* obj = nullptr;
    };

    void place(const Slot& slot) {
        std::size_t at = spread(slot.hash) & (slots_.size() - 1);
        while (slots_[at].obj != nullptr) {
            if (slots_[at].obj == slot.obj && slots_[at].hash == slot.hash) {
                return;
            }
            at = (at + 1) & (slots_.size() - 1);
        }
        slots_[at] = slot;
        ++used_;
    }
    void grow() {
        std::vector<Slot> old(std::max(kFirstCapacity, 2 * slots_.size()));
        old.swap(slots_);
        used_ = 0;
        for (const Slot& slot : old) {
            if (slot.obj != nullptr) {
                place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

std::size_t objectHash(const GObj* obj) {
    return reinterpret_cast<std::uintptr_t>(obj);
}

std::size_t textHash(std::u16string_view text) {
    return std::hash<std::u16string_view>{}(text);
}

// The holders by text, with what the sketch was when they were taken. Any
// change of a label's text by another road than setObjectLabel, and any
// change of the chain but objects added at its end, makes them stale; those
// added at the end are taken up as they come.
struct HolderIndex {
    std::uint32_t serial = 0;
    std::uint32_t edits = 0;
    std::uint64_t changes = 0;
    // The last object taken up: those after it are newcomers.
    GObj* last = nullptr;
    // Each named object under the hash of the text it had when it was taken
    // up; one whose text changed since is passed over there, since a
    // question compares the text the object holds now.
    ObjectsByHash byText;
    // The objects taken up (those of the current sketch's chain), under
    // their own hash.
    ObjectsByHash members;
};

HolderIndex& holderIndex() {
    static HolderIndex index;
    return index;
}

bool sameChain(const HolderIndex& index, const Sketch* sketch) {
    return sketch != nullptr && index.serial == sketch->serial && index.edits == sketch->chainEdits;
}

// An empty text is no name: the objects not yet named are not listed, or
// each question about a name not yet given would pass over all of them.
void holdsItsText(HolderIndex& index, GObj* obj) {
    const std::u16string_view text = labelText(obj->label);
    if (!text.empty()) {
        index.byText.insert(textHash(text), obj);
    }
}

// The objects added at the end of the chain since the last one taken up.
void takeUpNewcomers(HolderIndex& index, const Sketch* sketch) {
    for (GObj* obj = index.last != nullptr ? index.last->next : sketch->firstObject;
         obj != nullptr && obj != kUnlinked; obj = obj->next) {
        index.members.insert(objectHash(obj), obj);
        holdsItsText(index, obj);
        index.last = obj;
    }
}

HolderIndex& currentHolders() {
    HolderIndex& index = holderIndex();
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        index = HolderIndex{};
        return index;
    }
    if (!sameChain(index, sketch) || index.changes != labelTextChanges()) {
        index.byText.clear();
        index.members.clear();
        index.serial = sketch->serial;
        index.edits = sketch->chainEdits;
        index.changes = labelTextChanges();
        index.last = nullptr;
    }
    takeUpNewcomers(index, sketch);
    return index;
}

}  // namespace

bool visitObjectsNamed(std::u16string_view text, NamedObjectVisitor visit, void* context) {
    if (text.empty()) {
        return false;
    }
    return currentHolders().byText.any(textHash(text), [&](GObj* obj) {
        return isInSketchChain(*obj) && labelText(obj->label) == text && visit(obj, context);
    });
}

void noteLabelStored(GObj* obj, std::uint64_t before) {
    HolderIndex& index = holderIndex();
    const Sketch* sketch = currentSketch();
    if (index.changes != before || !sameChain(index, sketch)) {
        return;
    }
    index.changes = labelTextChanges();
    takeUpNewcomers(index, sketch);
    // One of another sketch is not taken up.
    if (index.members.any(objectHash(obj), [obj](const GObj* member) { return member == obj; })) {
        holdsItsText(index, obj);
    }
}

bool standsBefore(const GObj* a, const GObj* b) {
    if (a == b || !isInSketchChain(*a)) {
        return false;
    }
    if (!isInSketchChain(*b)) {
        return true;
    }
    for (const GObj *fromA = a->next, *fromB = b->next;;) {
        if (fromA == b || fromB == nullptr) {
            return true;
        }
        if (fromB == a || fromA == nullptr) {
            return false;
        }
        fromA = fromA->next;
        fromB = fromB->next;
    }
}

}  // namespace trellion
