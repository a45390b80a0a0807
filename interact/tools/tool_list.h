// The custom tools of one document (or of one document of the tool folder):
// entries of a tool sketch, an in-use count and a flag byte. An entry held
// in use keeps its sketch alive: removing or freeing it while held only
// takes it out of the list, and the last release frees it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result_codes.h"
#include "document/open_document/document_record.h"

namespace trellion {

struct Sketch;

inline constexpr int kToolListGrowth = 5;

struct ToolList {
    // Its capacity is the list's capacity.
    std::vector<ToolElement> entries;
    DocumentRecord* owner = nullptr;
};

// An empty list of the capacity (0 means 5); null when memory runs out.
ToolList* newToolList(int capacity, DocumentRecord* owner);
// Appends the source's sketch and flags with an in-use count of 0 (an empty
// entry without a source). A full list grows by 5 entries. 1, or 0 when
// memory runs out (the list unchanged).
int appendToolEntry(ToolList*& list, const ToolElement* source);
// Takes the entry out (later entries move down) and frees its sketch, or
// leaves the free to the last holder's release.
void removeToolEntry(ToolList* list, int index);
// Frees every entry's sketch (held ones at their last release) and the list.
void freeToolList(ToolList* list);
int toolListCount(const ToolList* list);
int toolListCapacity(const ToolList* list);

// Hands out the entry's sketch and raises its in-use count: 0, or 204 when
// the entry has no sketch.
int holdToolEntry(ToolList* list, int index, Sketch** tool);
// Lowers the count of the entry holding `tool` (the list may be null once
// the entry left it); a sketch whose entry was removed while held is freed
// at its last release.
void releaseToolEntry(ToolList* list, Sketch* tool);

// Frees a tool sketch: the Script View lets go of it first.
void freeToolSketch(Sketch* tool);

}  // namespace trellion
