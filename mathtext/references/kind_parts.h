// The parts of an object that a caption can show live: its label, value,
// value as an addend, name or calculation. Each kind answers through its
// KindPartOps (kind table slot 27); the value kinds build their rows from the
// tables and part texts here, so every value kind offers the same parts.
#pragma once

#include <cstdint>

#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;

// Part numbers; every number maps to one of the canonical parts 1, 10, 11,
// 12 and 13 (canonicalValuePart).
enum ObjectPart : std::int32_t {
    kPartValue = 0,
    kPartValueDisplay = 1,
    kPartLabel = 10,
    kPartName = 11,
    kPartNumber = 12,
    kPartAddend = 13,
    kPartCalculation = 14,
};

// A row of a kind's part table: the part and its menu name (string group and
// item).
struct PartRow {
    std::int32_t part;
    std::int32_t group;
    std::int32_t item;
};

// How a part's text goes into a reference.
struct PartOptions {
    bool reparse = false;           // written as markup and read back
    bool stripFontAndSize = false;  // style nodes lose their font and size
    bool ownTree = false;           // the text is the object's own: copy it
    bool wrapInStyle = false;       // put under a style node of `style`
    MfsTextStyle style{};
    bool refillOnChange = true;    // refilled when the target recomputed
    bool targetUndefined = false;  // the caption cannot show it: undefined
};

struct KindPartOps {
    // The part table and its count; null and 0 for a kind with no choice.
    const PartRow* (*table)(const GObj* obj, int* count) = nullptr;
    void (*options)(const GObj* obj, std::int32_t part, PartOptions* options) = nullptr;
    // The part's formatted text: a tree the caller owns unless the options
    // say it is the object's own. Null when memory runs out.
    MfsNode* (*text)(const GObj* obj, std::int32_t part) = nullptr;
    std::int32_t (*canonical)(const GObj* obj, std::int32_t part) = nullptr;
};

// The part operations of the object's kind; a kind without its own offers
// its objects' names.
const KindPartOps* objectPartOps(const GObj* obj);
// The object's name in its label style: the part every kind can show. Null
// when memory runs out.
MfsNode* objectNamePartMfs(const GObj* obj);

// The value kinds' tables: parameters (label, value, addend), calculations
// (and the calculation) and measurements (and the name).
const PartRow* parameterPartTable(int* count);
const PartRow* calculationPartTable(int* count);
const PartRow* measurementPartTable(int* count);

std::int32_t canonicalValuePart(std::int32_t part, bool parameter);

// Part texts of value objects. The number with its units, or "undefined".
MfsNode* valueNumberPartMfs(double value, bool defined, int precision, int anglePower,
                            int lengthPower);
// The absolute number after " + " or " − ", or "undefined".
MfsNode* valueAddendPartMfs(double value, bool defined, int precision);

// What every kind without parts of its own shows: the object's name in its
// label style.
extern const KindPartOps kNamePartOps;

}  // namespace trellion
