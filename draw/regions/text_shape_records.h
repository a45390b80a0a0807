// Text shape records: the region samples of the text pick-region class. A
// record holds a laid-out copy of an object's display text and the box it
// takes, so copies of a text (traces, images) can be drawn, hit and tested
// against a rectangle without touching the object's own tree.
#pragma once

#include <cstddef>

#include "core/rect16.h"

namespace trellion {

struct GObj;
struct MfsNode;

struct TextShapeRecord {
    MfsNode* tree;
    Rect16 box;
};
inline constexpr std::size_t kTextShapeRecordSize = 16;
static_assert(sizeof(TextShapeRecord) <= kTextShapeRecordSize);

// count x size bytes, zeroed; the array remembers its count so that freeing
// frees every record's tree. Null when memory runs out or the size overflows.
void* allocateTextShapeRecords(std::size_t count, std::size_t size);
void freeTextShapeRecords(void* records);

// Copies the object's display text into the record, laid out in the object's
// text style, with its box at the object's box origin (margins included).
// False when the object shows no text or memory runs out.
bool makeTextShapeRecord(GObj* obj, TextShapeRecord* record);

// Installs the record operations into the text pick-region class.
void installTextShapeRecords();

}  // namespace trellion
