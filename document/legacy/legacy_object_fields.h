// The fields of an older object record and the steps that every kind's
// conversion shares: reading the kind data, the parents, the label and the
// style of the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_reader.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/dpoint.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"

namespace trellion {

struct ObjectLabel;

// Offsets in the in-memory object record.
inline constexpr std::size_t kGenusAt = 0;
inline constexpr std::size_t kDataLengthAt = 2;
inline constexpr std::size_t kParentCountAt = 16;
inline constexpr std::size_t kTextFlagsAt = 22;
inline constexpr std::size_t kTextSizeAt = 26;
inline constexpr std::size_t kKindCodeAt = 28;
inline constexpr std::size_t kColourAt = 29;
inline constexpr std::size_t kConstructionAt = 30;
inline constexpr std::size_t kLabelShownAt = 31;
inline constexpr std::size_t kLabelByteAt = 40;
inline constexpr std::size_t kTraceAt = 32;
inline constexpr std::size_t kHiddenAt = 33;
inline constexpr std::size_t kLineStyleAt = 34;
inline constexpr std::size_t kNameAt = 41;
inline constexpr std::size_t kNameBytes = 33;

inline constexpr std::size_t kBoundsAt = 8;  // i16 left, top, right, bottom

// Where an object's label sits as stored: its parameter along a path and
// the offset of its centre from its anchor.
struct LegacyLabelPlace {
    double param = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// The two numbers a kind's data leads with (a point's two floats, a
// straight's first two doubles, a circle's first two floats), which hold the
// values of a transformation by fixed values.
struct LegacyNumbers {
    bool present = false;
    double first = 0;
    double second = 0;
};

// The 30 bytes of a straight's (or an axis's) kind data: the label's place,
// the line-type byte and, when asked, the two leading numbers.
VqdErrTag readLegacyStraightData(LegacyRead& read, LegacyLabelPlace* label,
                                 std::uint8_t* lineType, LegacyNumbers* leading = nullptr);
// Gives the object's label the stored parameter and, measured, the offset of
// its top-left corner; a hidden object or label keeps the stored offset.
void placeLegacyLabel(GObj* obj, const LegacyLabelPlace& place);

// A label stored by its polar offset: `distance` pixels from the path in the
// direction `radians` (counter-clockwise) from the centre, anchored on the
// path at that direction.
void placeLegacyPolarLabel(GObj* obj, double distance, double radians);

// Whether the construction keeps fixed values (an angle, a factor or
// distances) in its extra data.
bool hasLegacyFixedValues(ConstraintId type);
// The extra data of an image by fixed values: a point's from its own two
// numbers, another kind's from the latest point transformed the same way
// (its own numbers when there is none). 12 when no finite values are found,
// 100 when memory runs out.
VqdErrTag legacyFixedValues(LegacyRead& read, ConstraintId type, KindId kind,
                            const std::vector<GObj*>& parents, const LegacyNumbers& own,
                            ListRef* list);
// A hidden point: `point` turned a quarter turn about `centre`.
GObj* makeLegacyQuarterTurn(LegacyRead& read, GObj* point, GObj* centre);

// A point on a path takes the place on the path nearest `stored`.
void placeLegacyPointOnPath(GObj* point, GObj* path, DPoint stored);

// A sampler's sample count from its stored field: the low 16 bits, except
// that 40 to 99 with the top byte set mean 300.
std::int32_t legacySampleCount(std::uint32_t field);

// 0 when `count` more bytes are there to read; 40 when the count is negative
// or runs past the end.
VqdErrTag checkLegacyBytesLeft(StreamRef ref, std::int64_t count);
// Passes over `count` bytes; 40 when that would go backwards or past the end.
VqdErrTag skipLegacyBytes(StreamRef ref, std::int64_t count);
// Reads `size` bytes, byte-swapped by the template in a big-endian file.
VqdErrTag readLegacySwapped(LegacyRead& read, std::uint8_t* data, std::size_t size,
                            const std::uint8_t* swapTemplate);
// `count` u16 parent indexes into the objects read so far: 0xFFFF is passed
// over, an index beyond the table gives 40, a parent left out gives 12.
VqdErrTag readLegacyParents(LegacyRead& read, std::uint16_t count, std::vector<GObj*>& parents);
// The parents of the record, as many as its parent count says.
inline VqdErrTag readRecordParents(LegacyRead& read, const std::uint8_t* record,
                                   std::vector<GObj*>& parents) {
    return readLegacyParents(read, legacyU16(record + kParentCountAt), parents);
}
// A result after which the object is not made.
inline bool endsLegacyObject(VqdErrTag code) {
    return isErrorCode(code) || code == kResultRecordNotUnderstood;
}
// The parents as a list of the current sketch; false when memory runs out.
bool legacyParentList(const std::vector<GObj*>& parents, ListRef* list);
// Whether the parents fit the construction's genera, rule and roles.
bool legacyParentsFit(ConstraintId type, std::vector<GObj*>& parents);
// A given label with this text, shown or not, keeping the record's label
// byte as its name-quote flag; false when memory runs out.
bool legacyLabel(std::u16string_view text, bool shown, std::uint8_t labelByte, ObjectLabel* label);
// 8-bit text of at most `limit` bytes (less when zero-terminated) in the
// read's text encoding.
std::u16string legacyText(const char* text, std::size_t limit, int encoding);
// The head of the object: construction, kind, genus, trace, hiding, line
// style and colour from the record.
GObjHead legacyObjectHead(const std::uint8_t* record, KindId kind, GenusId genus,
                          ConstraintId type);
// The record's text size and faces on the object's label style.
void styleLegacyLabel(const LegacyRead& read, const std::uint8_t* record, GObj* obj);

// Kinds that draw no lines take line width 1, a solid pattern and point size
// 1 whatever the record held.
void giveLegacyStyleWords(GObj* obj);
// The kind's text-category refresh, for an object of the page (no custom-tool
// given).
void runLegacyCompletion(GObj* obj);
void runLegacyCompletions(Sketch& sketch);
// The steps after an object's conversion: its style words and, in the
// big-endian flavour, its text-category refresh (the little-endian flavour
// has it after its font table).
void completeLegacyObject(const LegacyRead& read, GObj* obj);

// The kind data and parents of a measurement or calculation after its record:
// the object made goes to read.objects[index].
VqdErrTag readLegacyMeasure(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);
// The same for a text, a sampler (a locus) and an action button.
VqdErrTag readLegacySampler(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);
VqdErrTag readLegacyText(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);
VqdErrTag readLegacyButton(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);
// A coordinate system, fitted on its parents and recorded in the read; an
// axis record takes the recorded system's axis; a table through the old
// table layout.
VqdErrTag readLegacyCoordSys(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);
VqdErrTag readLegacyAxis(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);
VqdErrTag readLegacyTable(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);

}  // namespace trellion
