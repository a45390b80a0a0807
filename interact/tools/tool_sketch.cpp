/*
 * Keeps a custom tool's given list, object array and comment in buffers its sketch holds, handing
 * the arrays out as spans and the texts as copies. installToolArrays replaces both arrays
 * together, while orderToolGivens reorders the list alone, so a given's place in the list can
 * differ from its tool index; toolGivenIndexes and toolGivenListPlace translate between them. A
 * span goes stale once the arrays are replaced or dropped.
 */
#include "interact/tools/tool_sketch.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr std::int32_t kUseLabelBit = 0x1;
}  // namespace

std::span<ToolGivenGenus> toolGivenList(Sketch& tool) {
    // A count below 1 is turned away before the cast, which would make a negative one a huge size.
    if (tool.toolGivenGenera == nullptr || tool.toolGivenCount <= 0) {
        return {};
    }
    return {static_cast<ToolGivenGenus*>(tool.toolGivenGenera),
            static_cast<std::size_t>(tool.toolGivenCount)};
}

std::span<const ToolGivenGenus> toolGivenList(const Sketch& tool) {
    return toolGivenList(const_cast<Sketch&>(tool));
}

std::span<GObj* const> toolObjectArray(const Sketch& tool) {
    if (tool.toolObjects == nullptr || tool.toolObjectCount <= 0) {
        return {};
    }
    return {tool.toolObjects, static_cast<std::size_t>(tool.toolObjectCount)};
}

// For the objects A, B, S, the list B, A and a count of 2, the result is 1, 0. A null tool, a
// differing count, or a list that repeats a given or names S gives 0, 1 instead.
std::vector<int> toolGivenIndexes(const Sketch* tool, int givenCount) {
    const std::size_t count = static_cast<std::size_t>(std::max(givenCount, 0));
    std::vector<int> indexes;
    indexes.reserve(count);
    if (tool != nullptr && tool->toolGivenCount == givenCount) {
        const std::span<GObj* const> objects = toolObjectArray(*tool);
        const std::span<GObj* const> givens = objects.first(std::min(objects.size(), count));
        for (const ToolGivenGenus& pair : toolGivenList(*tool)) {
            const auto found = std::find(givens.begin(), givens.end(), pair.given);
            const auto at = static_cast<int>(found - givens.begin());
            if (found == givens.end() ||
                std::find(indexes.begin(), indexes.end(), at) != indexes.end()) {
                break;
            }
            indexes.push_back(at);
        }
    }
    // A partial match is thrown away whole, so the result holds each index from 0 to count - 1
    // exactly once.
    if (indexes.size() != count) {
        indexes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            indexes[i] = static_cast<int>(i);
        }
    }
    return indexes;
}

// The inverse lookup: with B, A listed over the objects A, B, tool index 0 gives place 1. A step's
// index lies past the givens and gives -1.
int toolGivenListPlace(const Sketch& tool, int toolIndex) {
    const std::vector<int> indexes = toolGivenIndexes(&tool, tool.toolGivenCount);
    const auto found = std::find(indexes.begin(), indexes.end(), toolIndex);
    return found != indexes.end() ? static_cast<int>(found - indexes.begin()) : -1;
}

void dropToolArrays(Sketch* tool) {
    // The objects must still be alive here, since the index is cleared in each one's side.
    for (GObj* obj : toolObjectArray(*tool)) {
        if (obj != nullptr && obj->side != nullptr) {
            obj->side->givenIndex = kNotAGiven;
        }
    }
    freeWithReserve(tool->toolObjects);
    freeWithReserve(tool->toolGivenGenera);
    tool->toolObjects = nullptr;
    tool->toolGivenGenera = nullptr;
    tool->toolObjectCount = 0;
    tool->toolGivenCount = 0;
}

int installToolArrays(Sketch* tool, std::span<GObj* const> objects,
                      std::span<const ToolGivenGenus> givens) {
    auto* newObjects = static_cast<GObj**>(
        allocWithReserve(std::max<std::size_t>(1, objects.size()) * sizeof(GObj*), 0));
    auto* newGivens = static_cast<ToolGivenGenus*>(
        allocWithReserve(std::max<std::size_t>(1, givens.size()) * sizeof(ToolGivenGenus), 0));
    if (newObjects == nullptr || newGivens == nullptr) {
        freeWithReserve(newObjects);
        freeWithReserve(newGivens);
        return kResultOutOfMemory;
    }
    // Copied before the old arrays are freed, so the spans passed in may view the tool's own
    // current arrays.
    std::copy(objects.begin(), objects.end(), newObjects);
    std::copy(givens.begin(), givens.end(), newGivens);
    dropToolArrays(tool);
    tool->toolObjects = newObjects;
    tool->toolGivenGenera = newGivens;
    tool->toolObjectCount = static_cast<std::int32_t>(objects.size());
    tool->toolGivenCount = static_cast<std::int32_t>(givens.size());
    // Numbering comes after the drop has cleared the old indexes, so an object left out of the new
    // array stays without one.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        gobjSide(objects[i]).givenIndex = static_cast<std::int32_t>(i);
    }
    return 0;
}

bool isAssumedGiven(const GObj* given) {
    return given != nullptr && (given->label.word1 & kUseLabelBit) != 0;
}

void setAssumedGiven(GObj* given, bool assumed) {
    given->label.word1 = assumed ? (given->label.word1 | kUseLabelBit)
                                 : (given->label.word1 & ~kUseLabelBit);
}

void orderToolGivens(Sketch* tool) {
    std::span<ToolGivenGenus> givens = toolGivenList(*tool);
    // A bubble sort: stable, and the lists are short.
    for (std::size_t pass = 0; pass + 1 < givens.size(); ++pass) {
        bool swapped = false;
        for (std::size_t i = 0; i + 1 < givens.size() - pass; ++i) {
            // Only a plain given directly before an assumed one is swapped, so equals never pass
            // each other: with S and T assumed, x, S, y, T becomes S, x, T, y after one pass and
            // S, T, x, y after the second.
            if (!isAssumedGiven(givens[i].given) && isAssumedGiven(givens[i + 1].given)) {
                std::swap(givens[i], givens[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) {
            break;
        }
    }
}

std::u16string toolCommentText(const Sketch& tool) {
    return tool.toolComment != nullptr ? std::u16string(tool.toolComment) : std::u16string();
}

bool storeToolCommentText(Sketch* tool, std::u16string_view comment) {
    // The copy is complete before the old comment is freed, so a failed allocation keeps the old
    // text and the view may point into it. The extra element holds the terminator that
    // toolCommentText reads up to.
    char16_t* copy = nullptr;
    if (!comment.empty()) {
        copy = static_cast<char16_t*>(allocWithReserve((comment.size() + 1) * sizeof(char16_t), 0));
        if (copy == nullptr) {
            return false;
        }
        std::memcpy(copy, comment.data(), comment.size() * sizeof(char16_t));
        copy[comment.size()] = u'\0';
    }
    freeWithReserve(tool->toolComment);
    tool->toolComment = copy;
    return true;
}

std::u16string toolNameText(const Sketch& tool) {
    return tool.name != nullptr ? std::u16string(tool.name) : std::u16string();
}

}  // namespace trellion
