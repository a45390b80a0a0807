#include "mathtext/labels/label_holders.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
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

std::size_t home(std::uint64_t key, std::size_t capacity) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (capacity - 1);
}

// Each object of the chain once, under the key of the text it holds. Kept
// at most half full, so that a question about a name nobody holds meets an
// empty slot at once or nearly.
class ObjectsByKey {
  public:
    // Empties the table, sized for about as many objects as it held.
    void clear() {
        std::size_t capacity = kFirstCapacity;
        while (capacity < 2 * used_) {
            capacity *= 2;
        }
        if (slots_.size() == capacity) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
        } else {
            std::vector<Slot>(capacity).swap(slots_);
        }
        used_ = 0;
    }
    void insert(std::uint64_t key, GObj* obj) {
        reserve(1);
        place(Slot{key, obj});
        ++used_;
    }
    // Room for `count` more without growing.
    void reserve(std::size_t count) {
        while (2 * (used_ + count) > slots_.size()) {
            grow();
        }
    }
    // Asks for the key's first slot ahead of its use.
    void prefetch(std::uint64_t key) const {
        __builtin_prefetch(&slots_[home(key, slots_.size())], 1);
    }
    // Takes the object out from under the key; false when it was not there.
    bool remove(std::uint64_t key, const GObj* obj) {
        if (slots_.empty()) {
            return false;
        }
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = home(key, slots_.size());
        while (slots_[at].obj != obj || slots_[at].key != key) {
            if (slots_[at].obj == nullptr) {
                return false;
            }
            at = (at + 1) & mask;
        }
        // Those after it in its run move up where their own place allows, so
        // that no run is broken.
        for (std::size_t next = (at + 1) & mask; slots_[next].obj != nullptr;
             next = (next + 1) & mask) {
            const std::size_t wanted = home(slots_[next].key, slots_.size());
            if (((next - wanted) & mask) >= ((next - at) & mask)) {
                slots_[at] = slots_[next];
                at = next;
            }
        }
        slots_[at] = Slot{};
        --used_;
        return true;
    }
    // Calls `test` with each object under the key until it answers true;
    // answers whether it did.
    template <class Test>
    bool any(std::uint64_t key, Test&& test) const {
        if (slots_.empty()) {
            return false;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = home(key, slots_.size()); slots_[at].obj != nullptr;
             at = (at + 1) & mask) {
            if (slots_[at].key == key && test(slots_[at].obj)) {
                return true;
            }
        }
        return false;
    }
    void release() {
        std::vector<Slot>().swap(slots_);
        used_ = 0;
    }

  private:
    struct Slot {
        std::uint64_t key = 0;
        GObj* obj = nullptr;
    };

    void place(const Slot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = home(slot.key, slots_.size());
        while (slots_[at].obj != nullptr) {
            at = (at + 1) & mask;
        }
        slots_[at] = slot;
    }
    void grow() {
        std::vector<Slot> old(std::max(kFirstCapacity, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.obj != nullptr) {
                place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

std::uint64_t mix(std::uint64_t key, std::uint64_t word) {
    key = (key ^ word) * 0xff51afd7ed558ccdull;
    return key ^ (key >> 32);
}

// A name of up to seven units, as a label holds it inline: its units, then
// zeros to sixteen bytes. Most names are that short, and the key of one an
// object holds is then read from its record without measuring it.
constexpr std::size_t kShortName = kInlineLabelUnits;
static_assert(offsetof(ObjectLabel, inlineText) == 0 &&
              offsetof(ObjectLabel, textLength) + sizeof(ObjectLabel::textLength) == 16);

std::uint64_t shortKey(const unsigned char (&bytes)[16]) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + sizeof low, sizeof high);
    return mix(mix(0x9E3779B97F4A7C15ull, low), high);
}

std::uint64_t textKey(std::u16string_view text) {
    if (text.size() <= kShortName) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, text.data(), text.size() * sizeof(char16_t));
        return shortKey(bytes);
    }
    std::uint64_t key = text.size() * 0x9E3779B97F4A7C15ull;
    std::size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        key = mix(key, word);
    }
    std::uint64_t rest = 0;
    for (std::size_t shift = 0; at < text.size(); ++at, shift += 16) {
        rest |= static_cast<std::uint64_t>(text[at]) << shift;
    }
    return mix(key, rest);
}

// An empty text is no name, and no question asks for it: an object not yet
// named stands under a key of its own, so that the objects without a name
// make no long run in the table.
std::uint64_t keyOf(const GObj* obj) {
    // A label's inline room is zeroed before its text is put there, and
    // its length reads 0 while the text is inline.
    if (obj->label.textLength == 0) {
        unsigned char bytes[16];
        std::memcpy(bytes, &obj->label, sizeof bytes);
        if (bytes[0] == 0 && bytes[1] == 0) {
            return ~static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(obj));
        }
        return shortKey(bytes);
    }
    return textKey(labelText(obj->label));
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
    // The objects taken up (those of the current sketch's chain), each under
    // the key of the text it holds: an object of another sketch is in none.
    ObjectsByKey byText;
};

HolderIndex& holderIndex() {
    static HolderIndex index;
    return index;
}

bool sameChain(const HolderIndex& index, const Sketch* sketch) {
    return sketch != nullptr && index.serial == sketch->serial && index.edits == sketch->chainEdits;
}

bool isFresh(const HolderIndex& index) {
    return index.changes == labelTextChanges() && sameChain(index, currentSketch());
}

// The objects added at the end of the chain since the last one taken up,
// in runs whose slots are asked for before any of them is written: the
// keys land all over the table, and a sketch of many thousand objects would
// otherwise wait on each slot in turn.
void takeUpNewcomers(HolderIndex& index, const Sketch* sketch) {
    constexpr std::size_t kRun = 32;
    std::uint64_t keys[kRun];
    GObj* objects[kRun];
    GObj* obj = index.last != nullptr ? index.last->next : sketch->firstObject;
    while (obj != nullptr && obj != kUnlinked) {
        std::size_t count = 0;
        for (; count < kRun && obj != nullptr && obj != kUnlinked; obj = obj->next) {
            objects[count] = obj;
            keys[count] = keyOf(obj);
            ++count;
        }
        index.byText.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            index.byText.prefetch(keys[i]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            index.byText.insert(keys[i], objects[i]);
        }
        index.last = objects[count - 1];
    }
}

HolderIndex& currentHolders() {
    HolderIndex& index = holderIndex();
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        index.byText.release();
        index.last = nullptr;
        index.serial = 0;
        return index;
    }
    if (!sameChain(index, sketch) || index.changes != labelTextChanges()) {
        index.byText.clear();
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
    return currentHolders().byText.any(textKey(text), [&](GObj* obj) {
        return isInSketchChain(*obj) && labelText(obj->label) == text && visit(obj, context);
    });
}

LabelStoreNote noteLabelStoring(const GObj* obj) {
    const HolderIndex& index = holderIndex();
    if (!isFresh(index)) {
        return LabelStoreNote{};
    }
    return LabelStoreNote{true, index.changes, keyOf(obj)};
}

void noteLabelStored(GObj* obj, const LabelStoreNote& note) {
    HolderIndex& index = holderIndex();
    if (!note.fresh || index.changes != note.changes || !sameChain(index, currentSketch())) {
        return;
    }
    index.changes = labelTextChanges();
    // One not taken up (of another sketch, or a newcomer the next question
    // takes up with its new text) is not listed.
    if (index.byText.remove(note.key, obj)) {
        index.byText.insert(keyOf(obj), obj);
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
