// One object of a page or custom tool as its group of records, in
// construction order: the object header (2000), its parents by object
// number (2002), its construction data (2003), its kind data (2300 + kind
// code), its label (2005), its text style (2008, or 2006 in older entries),
// a free object's geometry (2200 + kind code), the not-selectable marker
// (9006) and the end record (2007).
#pragma once

#include <cstdint>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "core/styles/mfs_text_style.h"
#include "document/records/sketch_records.h"
#include "document/records/stream_format_info.h"

namespace trellion {

struct GObj;

inline constexpr std::uint32_t kObjectHeaderTag = 2000;
inline constexpr std::uint32_t kParentsTag = 2002;
inline constexpr std::uint32_t kConstructionDataTag = 2003;
inline constexpr std::uint32_t kObjectLabelTag = 2005;
inline constexpr std::uint32_t kOlderGeometryTag = 2199;
inline constexpr std::uint32_t kFirstGeometryTag = 2200;  // plus the kind code
inline constexpr std::uint32_t kFirstKindDataTag = 2300;  // plus the kind code
inline constexpr std::uint32_t kNotSelectableTag = 9006;
// Where a calculation, parameter or function shows its value and how: i16 box
// left, i16 box top, u16 precision, u16 zero, u16 name mode, u16 zero. Records
// of 8 bytes, written before the name mode was kept, carry none. Readers that
// do not know it pass over it, as over every object record from 9000.
inline constexpr std::uint32_t kValueDisplayTag = 9011;
// The width a caption was given (a box drawn with the Text tool, a dragged
// margin): i32 the width in pixels that its text wraps at and its box spans
// inside the margins. Written only for a caption that has one: a caption as
// wide as its text has none. A width of 0 or below is none; others are
// brought into 10 to 30000; a record shorter than 4 bytes is passed over
// with a warning, and one on another object is passed over. Readers that do
// not know it pass over it, as over every object record from 9000.
inline constexpr std::uint32_t kCaptionWidthTag = 9012;
// A parents record holds at most 65534 parents after its count.
inline constexpr std::uint32_t kLargestParentsRecord = 262140;

// Writes the object's records; 13 when this format cannot hold the object or
// one of its parents was left out (the caller takes the records back).
VqdErrTag writeObjectRecords(StreamRef ref, const StreamFormatInfo& info, GObj* object,
                             const ObjectTable& table);

// Reads the next object's records into the current sketch. *made is the new
// object, or null when it was left out: 12 for an object of an unknown
// construction, kind or genus, or one built on an object left out (its
// records are passed over); 40 and more for damage.
VqdErrTag readObject(StreamRef ref, const StreamFormatInfo& info, ObjectTable& table, GObj** made);

// Passes over the rest of an object's records: through its 2007, or in entry
// version 1 up to the next 2000, 1001 or 1003 or a tag of 8000 or more.
VqdErrTag skipObjectRecords(StreamRef ref, const StreamFormatInfo& info);

// The text style an object's records carry, or null: kinds of text
// categories 1 to 5, and geometric objects with a label of their own.
const MfsTextStyle* storedObjectTextStyle(const GObj* object);

// Enters the fonts an object's own text names into the sketch's font table,
// before the font records are written.
void collectObjectFonts(GObj* object, const StreamFormatInfo& info);

}  // namespace trellion
