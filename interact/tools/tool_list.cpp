/*
 * Stores tool entries and counts the holds on their sketches, so that a sketch can outlive the
 * entry or list it came from. holdToolEntry counts on the entry itself; when that entry is removed
 * or its list freed, dropEntrySketch moves the count to a process-wide map. releaseToolEntry looks
 * in the list first and then in the map, and frees an orphaned sketch when its count reaches zero.
 */
#include "interact/tools/tool_list.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "core/result_codes.h"
#include "interact/tools/current_script_tool.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Sketches taken out of their list while held, with their in-use counts.
std::unordered_map<Sketch*, std::int32_t>& orphanedHolds() {
    static std::unordered_map<Sketch*, std::int32_t> holds;
    return holds;
}

void dropEntrySketch(const ToolElement& entry) {
    if (entry.sketch == nullptr) {
        return;
    }
    if (entry.busy > 0) {
        // Added rather than assigned, because more than one entry may hold the same sketch: counts
        // of 2 and 1 make 3 releases to wait for.
        orphanedHolds()[entry.sketch] += entry.busy;
        return;
    }
    freeToolSketch(entry.sketch);
}

}  // namespace

ToolList* newToolList(int capacity, DocumentRecord* owner) {
    auto* list = new (std::nothrow) ToolList;
    if (list == nullptr) {
        return nullptr;
    }
    list->owner = owner;
    try {
        list->entries.reserve(static_cast<std::size_t>(capacity > 0 ? capacity : kToolListGrowth));
    } catch (const std::bad_alloc&) {
        delete list;
        return nullptr;
    }
    return list;
}

int appendToolEntry(ToolList*& list, const ToolElement* source) {
    if (list == nullptr) {
        return 0;
    }
    std::vector<ToolElement>& entries = list->entries;
    try {
        if (entries.size() == entries.capacity()) {
            // Reserving by hand keeps the growth at 5 entries, where push_back would choose its
            // own step. It can move the entries, so source must not point into this list.
            entries.reserve(entries.capacity() + kToolListGrowth);
        }
        ToolElement entry;
        if (source != nullptr) {
            entry.sketch = source->sketch;
            entry.flags = source->flags;
        }
        entries.push_back(entry);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void removeToolEntry(ToolList* list, int index) {
    if (list == nullptr || index < 0 || index >= toolListCount(list)) {
        return;
    }
    const ToolElement entry = list->entries[static_cast<std::size_t>(index)];
    list->entries.erase(list->entries.begin() + index);
    dropEntrySketch(entry);
}

void freeToolList(ToolList* list) {
    if (list == nullptr) {
        return;
    }
    for (const ToolElement& entry : list->entries) {
        dropEntrySketch(entry);
    }
    delete list;
}

int toolListCount(const ToolList* list) {
    return list != nullptr ? static_cast<int>(list->entries.size()) : 0;
}

int toolListCapacity(const ToolList* list) {
    return list != nullptr ? static_cast<int>(list->entries.capacity()) : 0;
}

int holdToolEntry(ToolList* list, int index, Sketch** tool) {
    *tool = nullptr;
    if (list == nullptr || index < 0 || index >= toolListCount(list) ||
        list->entries[static_cast<std::size_t>(index)].sketch == nullptr) {
        return kResultToolUnavailable;
    }
    ToolElement& entry = list->entries[static_cast<std::size_t>(index)];
    ++entry.busy;
    *tool = entry.sketch;
    return 0;
}

void releaseToolEntry(ToolList* list, Sketch* tool) {
    if (tool == nullptr) {
        return;
    }
    if (list != nullptr) {
        for (ToolElement& entry : list->entries) {
            // An entry with this sketch but no holds is passed over, so the release can still
            // reach the map.
            if (entry.sketch == tool && entry.busy > 0) {
                --entry.busy;
                return;
            }
        }
    }
    auto& holds = orphanedHolds();
    const auto found = holds.find(tool);
    // Of two orphaned holds, the first release lowers the count to 1 and the second frees the
    // sketch. A sketch found in neither place is left alone.
    if (found != holds.end() && --found->second <= 0) {
        holds.erase(found);
        freeToolSketch(tool);
    }
}

void freeToolSketch(Sketch* tool) {
    if (tool == nullptr) {
        return;
    }
    // The current script tool is cleared first so that it does not point to a freed sketch.
    if (currentScriptTool() == tool) {
        setCurrentTool(nullptr, nullptr);
    }
    freeSketch(tool);
}

}  // namespace trellion
