// A page or a custom tool as a run of chunk records: the begin record with
// the sketch header, the sketch-level records (name, label states, fonts and
// styles, preferences), one group of records per object in construction
// order, the records that refer back to objects (selection, chosen
// coordinate system, custom transforms, a tool's givens) and the end record.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "core/styles/mfs_text_style.h"
#include "document/records/stream_format_info.h"

namespace trellion {

struct DocumentRecord;
struct GObj;
struct Sketch;

inline constexpr std::uint32_t kPageBeginTag = 1000;
inline constexpr std::uint32_t kPageEndTag = 1001;
inline constexpr std::uint32_t kToolBeginTag = 1002;
inline constexpr std::uint32_t kToolEndTag = 1003;
inline constexpr std::uint32_t kSketchNameTag = 1100;
inline constexpr std::uint32_t kLabelStatesTag = 1200;
inline constexpr std::uint32_t kToolGivensTag = 1204;
inline constexpr std::uint32_t kObjectEndTag = 2007;
inline constexpr std::uint32_t kSelectionTag = 9000;
inline constexpr std::uint32_t kPageIdTag = 9001;
inline constexpr std::uint32_t kComponentColorTag = 9003;
inline constexpr std::uint32_t kCreatorStampTag = 9004;
inline constexpr std::uint32_t kChosenCoordSysTag = 9005;
inline constexpr std::uint32_t kToolCommentTag = 9007;
inline constexpr std::uint32_t kResolutionTag = 9008;
inline constexpr std::uint32_t kCustomTransformTag = 9009;
// A page's print settings: the percentage (f64), fit to page and limit plots (i32).
inline constexpr std::uint32_t kPrintSettingsTag = 9010;

// Objects are numbered 1 to n in construction order while a sketch is
// written; a reader's table maps numbers to the objects made so far.
struct ObjectTable {
    std::vector<GObj*> entries;  // slot 0 stays empty
    // Writing: each object's index in the style table, -1 without a style.
    std::unordered_map<const GObj*, std::int32_t> styleIndexes;
    std::unordered_map<const GObj*, std::uint32_t> numbers;
    // Reading: the object count the sketch header gives.
    std::uint32_t storedCount = 0;
    // 0 for an object left out of the stream.
    std::uint32_t numberOf(const GObj* object) const {
        const auto found = numbers.find(object);
        return found == numbers.end() ? 0 : found->second;
    }
    GObj* objectAt(std::uint32_t number) const {
        return number > 0 && number < entries.size() ? entries[number] : nullptr;
    }
    std::int32_t styleIndexOf(const GObj* object) const {
        const auto found = styleIndexes.find(object);
        return found == styleIndexes.end() ? -1 : found->second;
    }
};

// The records other parts of the system own, reached through this table;
// an empty entry writes nothing and passes its records over (objects: a
// writer without an entry leaves every object out with 13, a reader skips
// them with 12).
struct SketchRecordServices {
    // One object's group of records, 2000 to 2007.
    VqdErrTag (*writeObject)(StreamRef ref, const StreamFormatInfo& info, GObj* object,
                             const ObjectTable& table);
    // Reads one object's records into the current sketch; *made is null
    // when the object was left out.
    VqdErrTag (*readObject)(StreamRef ref, const StreamFormatInfo& info, ObjectTable& table,
                            GObj** made);
    // The text style the object's records share through the style table, or null.
    const MfsTextStyle* (*objectTextStyle)(const GObj* object);
    // Enters the fonts of the object's own text into the font table.
    void (*collectObjectFonts)(GObj* object, const StreamFormatInfo& info);
    // Automatic-label sequence states: 1200 in entry version 1, else 2400 + n and 2399.
    VqdErrTag (*writeLabelStates)(StreamRef ref, const StreamFormatInfo& info, const Sketch& sketch);
    // Reads the label record at the position (its tag given).
    VqdErrTag (*readLabelState)(StreamRef ref, std::uint32_t tag, const StreamFormatInfo& info,
                                Sketch* sketch);
    // The chosen coordinate system when chosen by the user, and choosing one
    // read back (false when the object is no coordinate system).
    GObj* (*chosenCoordSys)(const Sketch& sketch);
    bool (*chooseCoordSys)(Sketch* sketch, GObj* object);
    // Custom transforms (9009).
    VqdErrTag (*writeCustomTransforms)(StreamRef ref, const Sketch& sketch, const ObjectTable& table);
    VqdErrTag (*readCustomTransform)(StreamRef ref, Sketch* sketch, const ObjectTable& table);
    // A tool's givens in their order, its comment, and the tool arrays made
    // from what was read.
    std::vector<GObj*> (*toolGivens)(const Sketch& tool);
    std::u16string (*toolComment)(const Sketch& tool);
    void (*setToolComment)(Sketch* tool, std::u16string comment);
    VqdErrTag (*setToolArrays)(Sketch* tool, const std::vector<GObj*>& givens, bool keepForms,
                               std::int32_t entryVersion);
    // Older formats read a whole sketch their own way.
    VqdErrTag (*readLegacySketch)(StreamRef ref, Sketch* sketch, const StreamFormatInfo& info);
};
void setSketchRecordServices(const SketchRecordServices& services);
const SketchRecordServices& sketchRecordServices();

// Writes the sketch as a page or a tool. With `documentSave` (the write is a
// document's save, in whichever of its formats) a clean write counts as
// saved. 13 when objects were left out (the header then counts only those
// written).
VqdErrTag writeSketch(StreamRef ref, Sketch* sketch, bool page, bool documentSave,
                      const StreamFormatInfo& info);

// What a save would write of the page, for telling whether it changed: the
// selection is left out (no road's change of it alone needs saving), the
// view's shown part is not taken first, and the page does not count as saved.
VqdErrTag writePageForComparison(StreamRef ref, Sketch* page, const StreamFormatInfo& info);

// Reads a page (legacy or entry kind 1) or a tool into a new sketch of the
// document; at 20 or more *out is null and nothing is left behind.
VqdErrTag readSketch(DocumentRecord* document, Sketch** out, StreamRef ref, void* owner,
                     bool legacy, const StreamFormatInfo& info, bool keepForms);

}  // namespace trellion
