#include "mathtext/labels/label_holders.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "mathtext/labels/label_text.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const {
        return std::hash<std::u16string_view>{}(text);
    }
};

// The holders by text, with what the sketch was when they were taken. Any
// change of a label's text by another road than setObjectLabel, and any
// change of the chain but objects added at its end, makes them stale; those
// added at the end are taken up as they come. A holder whose text changed
// since stays listed under the old text, and is passed over there.
struct HolderIndex {
    std::uint32_t serial = 0;
    std::uint32_t edits = 0;
    std::uint64_t changes = 0;
    // The last object taken up: those after it are newcomers.
    GObj* last = nullptr;
    std::unordered_map<std::u16string, std::vector<GObj*>, TextHash, std::equal_to<>> byText;
    std::unordered_set<const GObj*> members;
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
    if (text.empty()) {
        return;
    }
    auto found = index.byText.find(text);
    if (found == index.byText.end()) {
        found = index.byText.emplace(std::u16string(text), std::vector<GObj*>{}).first;
    }
    found->second.push_back(obj);
}

// The objects added at the end of the chain since the last one taken up.
void takeUpNewcomers(HolderIndex& index, const Sketch* sketch) {
    for (GObj* obj = index.last != nullptr ? index.last->next : sketch->firstObject;
         obj != nullptr && obj != kUnlinked; obj = obj->next) {
        index.members.insert(obj);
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

std::vector<GObj*> objectsNamed(std::u16string_view text) {
    std::vector<GObj*> named;
    if (text.empty()) {
        return named;
    }
    const HolderIndex& index = currentHolders();
    const auto found = index.byText.find(text);
    if (found == index.byText.end()) {
        return named;
    }
    for (GObj* obj : found->second) {
        if (isInSketchChain(*obj) && labelText(obj->label) == text) {
            named.push_back(obj);
        }
    }
    return named;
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
    if (index.members.count(obj) != 0) {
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
