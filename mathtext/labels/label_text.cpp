/*
 * Stores label text inline or on the heap, with textLength telling which: nonzero means heap text
 * to free, zero means inline units.
 */
#include "mathtext/labels/label_text.h"

#include <cstring>

#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

std::uint64_t label_text_detail::changeCount = 0;

void clearLabelText(ObjectLabel* label) {
    ++label_text_detail::changeCount;
    if (label->textLength != 0) {
        freeWithReserve(labelHeapText(*label));
    }
    label->textLength = 0;
    // Inline text records no length, so leftovers must go: "AB" stored after "WXYZ" would
    // otherwise keep "YZ" behind it.
    std::memset(label->inlineText, 0, sizeof label->inlineText);
}

int storeLabelText(ObjectLabel* label, std::u16string_view text, bool heapAlways) {
    // Clearing comes first, so `text` must not view this label's own text.
    clearLabelText(label);
    // textLength has 16 bits: 70000 units are cut to 65535.
    if (text.size() > 0xFFFF) {
        text = text.substr(0, 0xFFFF);
    }
    if (text.size() <= kInlineLabelUnits && !heapAlways) {
        std::memcpy(label->inlineText, text.data(), text.size() * sizeof(char16_t));
        return kResultSuccess;
    }
    auto* copy = static_cast<char16_t*>(allocWithReserve((text.size() + 1) * sizeof(char16_t), 0));
    if (copy == nullptr) {
        return kResultOutOfMemory;
    }
    std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
    copy[text.size()] = u'\0';
    // A standalone record keeps even empty text on the heap; its length
    // field stays 0 then, which reads as empty inline text.
    if (text.empty()) {
        freeWithReserve(copy);
        return kResultSuccess;
    }
    setLabelHeapText(*label, copy);
    // Set only once the copy exists, so a failed allocation leaves length 0.
    label->textLength = static_cast<std::uint16_t>(text.size());
    return kResultSuccess;
}

void initLabelTextRecord(ObjectLabel* label) {
    *label = ObjectLabel{};
    label->originLevel = label_origin::Sequence;
}

void freeLabelTextRecord(ObjectLabel* label) {
    clearLabelText(label);
    freeMfsTree(label->tree);
    // With the tree null and the length 0, a second call finds nothing left to free.
    label->tree = nullptr;
    label->showLabel = 0;
}

}  // namespace trellion
