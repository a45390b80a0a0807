// Which objects of the current sketch go by a name, kept between questions so
// that asking takes no walk over the sketch: made again after the chain or a
// label changed by another road, and kept up by setObjectLabel as it names
// objects one after another.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace trellion {

struct GObj;

// Calls `visit` with each object in the current sketch's chain whose label
// text is `text` (none for an empty text, which names nothing), at any origin
// level and preview or not, until it answers true; answers whether it did.
// Nothing is allocated on the way. `visit` must not change a label.
using NamedObjectVisitor = bool (*)(GObj* obj, void* context);
bool visitObjectsNamed(std::u16string_view text, NamedObjectVisitor visit, void* context);

// Whether `test` holds for an object whose label text is `text`.
template <class Test>
bool anyObjectNamed(std::u16string_view text, Test&& test) {
    using Held = std::remove_reference_t<Test>;
    return visitObjectsNamed(
        text, [](GObj* obj, void* context) { return (*static_cast<Held*>(context))(obj); },
        const_cast<void*>(static_cast<const void*>(&test)));
}

// Taken just before the object's label text is stored, and handed to
// noteLabelStored just after: when nothing else changed since the index was
// made, the object moves in it from its old text to its new one.
struct LabelStoreNote {
    bool fresh = false;
    std::uint64_t changes = 0;
    std::uint64_t key = 0;
};
LabelStoreNote noteLabelStoring(const GObj* obj);
void noteLabelStored(GObj* obj, const LabelStoreNote& note);

// Whether `a` stands before `b` in the current sketch's chain; an object out
// of the chain follows every object in it. Walks from both at once, so it
// costs the shorter of the two walks.
bool standsBefore(const GObj* a, const GObj* b);

}  // namespace trellion
