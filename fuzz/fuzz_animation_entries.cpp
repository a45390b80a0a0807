// Feeds arbitrary words to the settling of an Animate button's entry list
// (the first byte gives the parent count, the rest the list's words as a
// document holds them): whatever the words, the list ends with one entry per
// parent, and each entry goes through the older format and the Animation
// page both ways.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "actions/entries/animation_entry.h"
#include "actions/entries/animation_page.h"
#include "core/memory/list_arena.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const int parents = input.take() % 17;
    const std::vector<std::uint8_t> bytes = input.rest();
    ListRef list = 0;
    for (std::size_t at = 0; at + 4 <= bytes.size() && at / 4 < kListMaxCount; at += 4) {
        const std::uint32_t word = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                   static_cast<std::uint32_t>(bytes[at + 3]) << 24;
        if (listAppend(&list, word) == 0) {
            break;
        }
    }
    if (settleAnimationEntryList(&list, parents) == kResultOutOfMemory) {
        return 0;
    }
    if (animationEntryCount(list) != parents) {
        std::abort();
    }
    GObj* point = newFuzzObject(kind::Point, constraint::Free);
    std::vector<AnimationEntry> entries = animationEntriesOf(list);
    for (AnimationEntry& entry : entries) {
        AnimationPageFields fields;
        std::uint32_t controls = 0;
        applyAnimationEntry(point, &entry, &fields, true, &controls);
        applyAnimationEntry(point, &entry, &fields, false, &controls);
    }
    std::vector<AnimationEntry> back;
    fromOldAnimationEntries(toOldAnimationEntries(entries), &back);
    if (back.size() != entries.size()) {
        std::abort();
    }
    freeFuzzObject(point);
    freeList(&list);
    return 0;
}
