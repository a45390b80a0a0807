// The undo records the object model makes. The undo list itself belongs to
// the command layer, which fills the undo entries of ModelServices at engine
// start-up; without it nothing is recorded and every step still succeeds.
//
// A record's payload is a row of sub-records. Each begins with one 32-bit
// word, the type in the top 8 bits and the byte length of what follows in the
// low 24; the object-list sub-records made here follow it with object
// pointers (pointer-wide, unaligned: read them with objectListItem).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trellion {

struct GObj;

namespace undo_type {
inline constexpr std::uint32_t Created = 1;
inline constexpr std::uint32_t Removed = 2;
inline constexpr std::uint32_t Replacements = 3;
inline constexpr std::uint32_t MergeOnto = 4;
inline constexpr std::uint32_t SplitPoint = 5;
inline constexpr std::uint32_t Reconstruct = 6;
inline constexpr std::uint32_t Hidden = 7;
// A sampler's domain, exchanged with the stored one both ways.
inline constexpr std::uint32_t SamplerDomain = 9;
inline constexpr std::uint32_t CaptionText = 14;
inline constexpr std::uint32_t ExpressionStates = 15;
inline constexpr std::uint32_t CaptionMargin = 20;
inline constexpr std::uint32_t Shown = 8;
// A coordinate system's change to a polar, square or rectangular grid, or of
// its axes' flags only.
inline constexpr std::uint32_t CoordSysPolar = 10;
inline constexpr std::uint32_t CoordSysSquare = 11;
inline constexpr std::uint32_t CoordSysRectangular = 12;
inline constexpr std::uint32_t CoordSysFlags = 13;
// A plotted point's stored values and construction.
inline constexpr std::uint32_t PlottedPointEdit = 16;
inline constexpr std::uint32_t DraggedObjects = 17;
inline constexpr std::uint32_t MovedObjects = 21;
inline constexpr std::uint32_t NoReplay = 22;
inline constexpr std::uint32_t ChildLists = 23;
inline constexpr std::uint32_t ParameterValues = 24;
inline constexpr std::uint32_t ParentLists = 25;
inline constexpr std::uint32_t SelectObjects = 26;
inline constexpr std::uint32_t Callback = 27;
inline constexpr std::uint32_t PreviousSelection = 28;
inline constexpr std::uint32_t OrientationFlips = 29;
// The object chain as it stood before the step (object pointers, first
// first): undo puts the chain back in that order once the rest is undone.
// (30 to 32 are the undo list's own marks.)
inline constexpr std::uint32_t ChainOrder = 33;
// Existing dotted objects a construction coincides with, which it draws
// dashed (an object list): undo draws them dotted again, redo dashed.
inline constexpr std::uint32_t DashedDuplicates = 34;
// Labels a step gave or changed on the way, and the label counters: the
// first sub-record of a record puts those from before back once the rest is
// undone, the last puts those from after back once the rest is redone.
inline constexpr std::uint32_t LabelsBefore = 35;
inline constexpr std::uint32_t LabelsAfter = 36;
}  // namespace undo_type

// A callback sub-record's body: {data, procedure}. The procedure is asked
// with message 0 (dropped from the redo side: free), 1 (dropped from the undo
// side: free), 2 (undo), 3 (redo) or 4 (name the action into `name`).
struct UndoCallbackName {
    std::int32_t action = 0;
    bool hidden = false;
    std::int32_t noun = -2;
};
using UndoCallbackProc = int (*)(void* data, int message, UndoCallbackName* name);

// The noun code of a count of objects of a genus: (genus - 1) x 2 + plural.
constexpr std::int32_t undoNounCode(std::int32_t genus, int count) {
    return (genus - 1) * 2 + (count > 1 ? 1 : 0);
}

// The noun code of calculations, which are named apart from their genus (it
// follows the unit of the value): this code for one, the next for several.
inline constexpr std::int32_t kCalculationsUndoNoun = 0x4000;

// The undo name that records nothing.
inline constexpr std::int32_t kNoUndoName = -999;

inline constexpr std::uint32_t undoSubrecordWord(std::uint32_t type, std::uint32_t length) {
    return (type << 24) | (length & 0xFFFFFFu);
}
inline constexpr std::uint32_t undoSubrecordType(std::uint32_t word) {
    return word >> 24;
}
inline constexpr std::uint32_t undoSubrecordLength(std::uint32_t word) {
    return word & 0xFFFFFFu;
}

// Bytes of an object-list sub-record of `count` objects, header included.
inline constexpr std::size_t objectListSubrecordSize(int count) {
    return sizeof(std::uint32_t) + static_cast<std::size_t>(count) * sizeof(GObj*);
}
// Writes the sub-record at `position`; returns the position after it.
std::byte* writeObjectListSubrecord(std::byte* position, std::uint32_t type, GObj* const* objects,
                                    int count);
// The header word of the sub-record at `position`.
std::uint32_t readUndoSubrecordWord(const std::byte* position);
// Object `index` of an object-list sub-record (index below its count, which
// is the length divided by the pointer size).
GObj* objectListItem(const std::byte* subrecord, int index);

// The record header: the record's own type and its name (a string-group name
// id, or one of the special negative names).
struct UndoRecordHeader {
    std::int32_t type = 0;
    std::int32_t nameId = 0;
    // A name of its own (a custom tool's), which then stands for the action.
    std::u16string_view inlineText{};
};

// Builds and pushes a record from object lists (empty lists are left out).
// 1 when recorded or when no undo list is installed, 0 when the record
// could not be made.
struct ObjectListPart {
    std::uint32_t type;
    GObj* const* objects;
    int count;
};
// A callback sub-record carried after the object lists (its data is the
// record's once pushed; the caller keeps it when nothing is pushed).
struct UndoCallbackPart {
    UndoCallbackProc procedure = nullptr;
    void* data = nullptr;
};
int pushObjectListRecord(const UndoRecordHeader& header, const ObjectListPart* parts,
                         int partCount, const UndoCallbackPart* callback = nullptr);

// Draws a construction's dotted duplicates dashed, or dotted again (the
// sub-record DashedDuplicates).
void setDuplicatesDashed(GObj* const* objects, int count, bool dashed);

}  // namespace trellion
