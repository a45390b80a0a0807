/*
 * Turns one sketch object into a run of tagged records and back again. Writing goes from header,
 * parents and construction data through kind data and label to style, position and display
 * records, with an end record from entry version 2 on. Reading takes the first five into a
 * StoredObject, makes the object from it, then runs the same stream functions over the stored
 * bodies and takes the remaining records directly from the stream. Both directions refer to
 * parents by their number in the ObjectTable, so an object's parents need their place there first.
 * Result codes are merged on the way: warnings let the work go on, while errors and the codes for
 * "not writable" and "not understood" end it.
 */
#include "document/records/object_records.h"

#include <algorithm>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/calculator/calculation_record.h"
#include "compute/measurements/measure_data.h"
#include "compute/measurements/measure_kind.h"
#include "compute/expressions/expression_tokens.h"
#include "core/streams/byte_order.h"
#include "core/records/chunk_record.h"
#include "core/styles/default_text_style.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/streams/stream_codes.h"
#include "document/records/picture_records.h"
#include "document/records/record_reading.h"
#include "document/records/style_tables.h"
#include "mathtext/captions/caption_old_reader.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/label_records.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/constraints/parent_roles.h"
#include "model/creation/create_gobj.h"
#include "model/creation/object_chain.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/object_header.h"
#include "model/objects/storage/record_transfer.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::uint32_t kPictureRecordsFirst = 8000;
constexpr std::uint32_t kPictureRecordsLast = 8004;
// Tags 8005 to 8999 are passed over with a warning, as are picture records on an object that
// cannot take them; tags from 9000 up are passed over without one.
constexpr std::uint32_t kUnknownRecordsLast = 8999;
// These four bytes stand ahead of the construction's own data and are counted in the record's
// length, so writer and reader both have to leave them out when they hand the data to a stream.
constexpr std::size_t kTypeWordBytes = 4;
// Left is at byte 0, top at 2, precision at 4 and name mode at 8, each 16 bits wide; the bytes
// between and after them stay zero.
constexpr std::size_t kValueDisplayBytes = 12;
// Written before the name mode was kept: place and decimals alone.
constexpr std::size_t kValueDisplayPlaceBytes = 8;
constexpr std::size_t kCaptionWidthBytes = 4;

// Fonts inside an object's own records go by their index in the sketch's
// font table; the text-object pre-pass enters them first.
std::int16_t storedFontIndex(std::int16_t fontId) {
    return static_cast<std::int16_t>(mapFontIdToStored(fontId));
}
std::int16_t fontIdOfStored(std::int16_t index) {
    return static_cast<std::int16_t>(mapStoredToFontId(index));
}
// Unlike storedFontIndex this one may add the font to the table. When adding fails the id comes
// back unchanged, and the failure is not reported.
std::int16_t enterStoredFont(std::int16_t fontId) {
    int index = 0;
    return addStoredFont(fontId, &index) == 0 ? static_cast<std::int16_t>(index) : fontId;
}

// The two versions are easy to mix up: colours follow the entry version, the layout follows the
// format version. Measure and Write share the id-to-index mapper, so both passes see the same font
// values; Read maps the other way.
RecordTransfer transferFor(const StreamFormatInfo& info, TransferMode mode) {
    RecordTransfer transfer;
    transfer.mode = mode;
    transfer.colourFormat = info.entryVersion;
    transfer.layoutFormat = info.formatVersion;
    transfer.textEncoding = info.textEncoding;
    transfer.fontIdMapper = mode == TransferMode::Read ? fontIdOfStored : storedFontIndex;
    return transfer;
}

// Measures, then writes through `stream` into a body of that size after
// `prefix` bytes the caller fills; the body is left in `body`.
template <typename Stream>
VqdErrTag measureAndFill(const StreamFormatInfo& info, std::size_t prefix,
                         std::vector<std::uint8_t>& body, Stream stream) {
    // The same stream runs twice, first with no output just to add up its length, so it must not
    // change the object in a way that alters the second pass.
    RecordTransfer measure = transferFor(info, TransferMode::Measure);
    const VqdErrTag measured = stream(measure);
    if (measured == kResultNotWritable || isErrorCode(measured)) {
        return measured;
    }
    // The prefix bytes are zero until the caller stores into them, which it can do only
    // afterwards, when the final body length is known.
    body.assign(prefix + measure.length, 0);
    RecordTransfer fill = transferFor(info, TransferMode::Write);
    fill.output = body.data() + prefix;
    fill.length = measure.length;
    const VqdErrTag written = stream(fill);
    if (written == kResultNotWritable || isErrorCode(written)) {
        return written;
    }
    // The length left by the second pass decides the record's size, but never beyond what was
    // measured: with a prefix of 4, 20 bytes measured and 18 filled, the body ends up 22 bytes
    // long.
    body.resize(prefix + std::min(fill.length, measure.length));
    return std::max(measured, written);
}

VqdErrTag writeBody(StreamRef ref, std::uint32_t tag, const std::vector<std::uint8_t>& body) {
    return streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), tag, body.data());
}

// Also decides whether a geometric object has a text style to store, so its label record and its
// style record are kept or left out together.
bool wantsLabelRecord(const GObj* object) {
    return object->label.originLevel >= label_origin::SequenceWanted;
}

// Shared by the label writer and readLabel, which keeps the two in step: entry versions 1 to 3 use
// the older layout with the document's text encoding, later ones the default options.
LabelRecordOptions labelOptions(const StreamFormatInfo& info) {
    LabelRecordOptions options;
    if (info.entryVersion < 4) {
        options.layout = LabelLayout::Older;
        options.encoding = info.textEncoding;
        options.checkLevel = true;
    }
    return options;
}

// The first word of a construction-data block: the construction's file code,
// and in entry version 1 the data length (at most 255) in the high byte.
std::uint32_t typeWord(const StreamFormatInfo& info, std::int32_t storedId, std::size_t length) {
    // In entry version 1 the code 0x25 with 20 bytes of data gives 0x1425, and with 300 bytes
    // 0xFF25, because the length stops at 255. Later versions keep 16 bits of code and no length.
    if (info.entryVersion == 1) {
        return (static_cast<std::uint32_t>(storedId) & 0xFF) |
               static_cast<std::uint32_t>(std::min<std::size_t>(length, 255) << 8);
    }
    return static_cast<std::uint32_t>(storedId) & 0xFFFF;
}
std::int32_t storedIdOfTypeWord(const StreamFormatInfo& info, std::uint32_t word) {
    // The length byte of version 1 is masked off, not compared with the record: 0x1425 gives back
    // 0x25.
    return static_cast<std::int32_t>(info.entryVersion == 1 ? word & 0xFF : word & 0xFFFF);
}

// The body is a 32-bit count followed by one 32-bit object number per parent, in list order.
// Parents numbered 3 and 7 give the 12 bytes of 2, 3, 7; no parents give a count of zero in 4
// bytes.
VqdErrTag writeParents(StreamRef ref, GObj* object, const ObjectTable& table) {
    int count = 0;
    listItems(object->parents, &count);
    std::vector<std::uint8_t> body(4 + 4 * static_cast<std::size_t>(count));
    storeU32(body.data(), static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::uint32_t number = table.numberOf(listPointer<GObj>(object->parents, i));
        // Zero means that the table has no number for this parent. A child cannot be stored
        // without a reference to it, so the object is given up before its parents record is
        // written.
        if (number == 0) {
            return kResultNotWritable;
        }
        storeU32(body.data() + 4 + 4 * static_cast<std::size_t>(i), number);
    }
    return writeBody(ref, kParentsTag, body);
}

// Only the top left corner of the box is kept; readValueDisplay makes an empty box at that point.
VqdErrTag writeValueDisplay(StreamRef ref, const GObj* object) {
    std::vector<std::uint8_t> body(kValueDisplayBytes);
    storeU16(body.data(), static_cast<std::uint16_t>(object->screenBox.left));
    storeU16(body.data() + 2, static_cast<std::uint16_t>(object->screenBox.top));
    const MeasureData& measure = expressionData(object).measure;
    storeU16(body.data() + 4, static_cast<std::uint16_t>(measure.precision));
    storeU16(body.data() + 8, static_cast<std::uint16_t>(measure.nameMode));
    return writeBody(ref, kValueDisplayTag, body);
}

VqdErrTag writeCaptionWidth(StreamRef ref, const GObj* object) {
    std::vector<std::uint8_t> body(kCaptionWidthBytes);
    storeU32(body.data(), static_cast<std::uint32_t>(captionGivenWidth(object)));
    return writeBody(ref, kCaptionWidthTag, body);
}

VqdErrTag writeConstructionData(StreamRef ref, const StreamFormatInfo& info, GObj* object) {
    // A construction marked as having data but without a stream for it cannot be stored, as the
    // reader would have no means to take it back.
    const ConstructionDataStream stream = constructionDataStream(object->constraint);
    if (stream == nullptr) {
        return kResultNotWritable;
    }
    std::vector<std::uint8_t> body;
    const VqdErrTag code = measureAndFill(info, kTypeWordBytes, body, [&](RecordTransfer& t) {
        return stream(t, object);
    });
    if (code == kResultNotWritable || isErrorCode(code)) {
        return code;
    }
    // Filled in last because version 1 puts the data length into this word, and that is the body's
    // size less the word itself.
    storeU32(body.data(), typeWord(info, constraintStoredId(object->constraint),
                                   body.size() - kTypeWordBytes));
    const VqdErrTag written = writeBody(ref, kConstructionDataTag, body);
    // A non-zero code from writing the record goes before a warning from the data stream.
    return written != 0 ? written : code;
}

}  // namespace

const MfsTextStyle* storedObjectTextStyle(const GObj* object) {
    // Returns nullptr when the object gets no style record. The text categories from 1 up have one
    // in any case, a geometric object only when its label is stored. The style comes from the
    // kind's callback if it has one, otherwise from the object's label style.
    const KindClass& kc = kindClass(object->kind);
    const std::int32_t category = kc.textCategory;
    const bool styled = (category >= 1 && category < kTextCategoryCount) ||
                        (category == kTextGeometric && wantsLabelRecord(object));
    if (!styled) {
        return nullptr;
    }
    const TextObjectCallbacks* ops = kc.textObjectCallbacks;
    return ops != nullptr && ops->textStyle != nullptr ? ops->textStyle(const_cast<GObj*>(object))
                                                       : &object->labelStyle;
}

// Runs the kind's data stream in Measure mode with the mapper swapped, so that fonts the stream
// maps are entered in the table and nothing is written. It has to be run before the object is
// written, since storedFontIndex only looks fonts up.
void collectObjectFonts(GObj* object, const StreamFormatInfo& info) {
    const KindClass& kc = kindClass(object->kind);
    if (kc.streamData == nullptr || kc.textObjectCallbacks == nullptr) {
        return;
    }
    RecordTransfer measure = transferFor(info, TransferMode::Measure);
    measure.fontIdMapper = enterStoredFont;
    kc.streamData(measure, object);
}

namespace {

// The records from the header to the end record; the kind's write hook, when
// there is one, runs its phase 1 just before the end record.
VqdErrTag writeObjectGroup(StreamRef ref, const StreamFormatInfo& info, GObj* object,
                           const ObjectTable& table, KindWriteCall* call) {
    const KindClass& kc = kindClass(object->kind);
    const std::int32_t kindCode = kindStoredId(object->kind);
    VqdErrTag running = 0;
    // Merges a code into the running result and says whether to go on. A warning is remembered and
    // returned at the end; an error or kResultNotWritable makes the caller leave at once.
    const auto step = [&running](VqdErrTag code) {
        running = worseResult(running, code);
        return running != kResultNotWritable && !isErrorCode(running);
    };

    std::uint8_t header[kObjectHeaderSizeFormat5] = {};
    RecordTransfer transfer = transferFor(info, TransferMode::Write);
    transfer.output = header;
    // Goes in as the room in the buffer and comes out as the size of the header, which is then
    // used as the length of the record.
    transfer.length = sizeof header;
    // The transfer takes the header by a changeable reference, so it is given a copy and the
    // object itself stays as it was.
    GObjHead head = *object;
    const VqdErrTag headerCode = transferObjectHeader(transfer, head);
    if (headerCode == kResultNotWritable || isErrorCode(headerCode)) {
        return headerCode;
    }
    running = headerCode;
    if (!step(streamWriteChunk(ref, static_cast<std::uint32_t>(transfer.length), kObjectHeaderTag,
                               header))) {
        return running;
    }
    // Every constructed object has its parents record, an empty one included:
    // a calculation of numbers alone has no parents but is no free object.
    if ((object->parents != 0 || object->constraint != constraint::Free) &&
        !step(writeParents(ref, object, table))) {
        return running;
    }
    // Constructions that declare no data get no record, and the reader accepts its absence.
    const Constraint* construction = constraintRecord(object->constraint);
    if (construction != nullptr && construction->data != ConstructionData::None &&
        !step(writeConstructionData(ref, info, object))) {
        return running;
    }
    if (kc.streamData != nullptr) {
        std::vector<std::uint8_t> body;
        const VqdErrTag code = measureAndFill(info, 0, body, [&](RecordTransfer& t) {
            return kc.streamData(t, object);
        });
        // The kind's code is added to the base tag, so the record names the kind it belongs to;
        // readStoredParts looks for exactly this tag.
        if (!step(code) || !step(writeBody(ref, kFirstKindDataTag + kindCode, body))) {
            return running;
        }
    }
    // The label must come directly after the kind data: the reader looks for it at that place,
    // before the object is made.
    if (wantsLabelRecord(object)) {
        std::vector<std::uint8_t> body;
        const LabelRecordOptions options = labelOptions(info);
        const VqdErrTag code = measureAndFill(info, 0, body, [&](RecordTransfer& t) {
            return convertStoredLabelText(t, &object->label, options);
        });
        if (!step(code) || !step(writeBody(ref, kObjectLabelTag, body))) {
            return running;
        }
    }
    if (storedObjectTextStyle(object) != nullptr) {
        // A negative index means the table holds no style for this object, and the record is left
        // out without a warning. The reader takes either form of style record, whatever the entry
        // version.
        const std::int32_t style = table.styleIndexOf(object);
        if (style >= 0 && !step(info.entryVersion >= 3 ? writeStyleIndexRecord(style, ref)
                                                       : writeCompactStyleRecord(style, ref))) {
            return running;
        }
    }
    // A position is stored for free objects alone; the reader does not accept a position record on
    // a constructed object either.
    if (object->constraint == constraint::Free && kc.transferPosition != nullptr) {
        std::vector<std::uint8_t> body;
        const VqdErrTag code = measureAndFill(info, 0, body, [&](RecordTransfer& t) {
            return kc.transferPosition(t, object);
        });
        if (!step(code) || !step(writeBody(ref, kFirstGeometryTag + kindCode, body))) {
            return running;
        }
    }
    // The value display, caption width, "not selectable" and end records exist from entry version
    // 2 on; a version 1 entry is written without them.
    if (info.entryVersion >= 2 && object->kind == kind::Expression &&
        !step(writeValueDisplay(ref, object))) {
        return running;
    }
    if (info.entryVersion >= 2 && captionGivenWidth(object) > 0 &&
        !step(writeCaptionWidth(ref, object))) {
        return running;
    }
    if (info.entryVersion >= 2 && object->selectable == 0 &&
        !step(streamWriteChunk(ref, 0, kNotSelectableTag, nullptr))) {
        return running;
    }
    if (call != nullptr) {
        // Set before the hook runs, whatever the hook then returns, because writeObjectRecords
        // takes a phase still at 0 to mean that this second call did not happen.
        call->phase = 1;
        if (!step(kc.writeHook(object, *call))) {
            return running;
        }
    }
    if (info.entryVersion >= 2) {
        step(streamWriteChunk(ref, 0, kObjectEndTag, nullptr));
    }
    return running;
}

}  // namespace

VqdErrTag writeObjectRecords(StreamRef ref, const StreamFormatInfo& info, GObj* object,
                             const ObjectTable& table) {
    // A kind with a write hook gets two calls: phase 0 ahead of the header and phase 1 just before
    // the end record. Both share one KindWriteCall, so what the first leaves in it is there for
    // the second.
    const KindWriteHook hook = kindClass(object->kind).writeHook;
    if (hook == nullptr) {
        return writeObjectGroup(ref, info, object, table, nullptr);
    }
    KindWriteCall call{.phase = 0,
                       .stream = ref,
                       .entryVersion = info.entryVersion,
                       .formatVersion = info.formatVersion};
    VqdErrTag running = hook(object, call);
    if (running != kResultNotWritable && !isErrorCode(running)) {
        running = worseResult(running, writeObjectGroup(ref, info, object, table, &call));
    }
    // What phase 0 set aside comes back however the write ended.
    if (call.phase == 0) {
        call.phase = 1;
        call.writing = false;
        hook(object, call);
    }
    return running;
}

VqdErrTag skipObjectRecords(StreamRef ref, const StreamFormatInfo& info) {
    // Passing over the object successfully still returns kResultRecordNotUnderstood, which tells
    // the caller that the object is left out but reading can go on behind it. Other codes mean
    // that the stream itself failed or ended.
    for (bool first = true;; first = false) {
        const std::uint32_t tag = streamPeekChunkTag(ref);
        if (tag == 0) {
            return kErrEndOfData;
        }
        // Version 1 has no end record, so the object ends where another object, the end of the
        // page or tool, or a tag from 8000 up begins. That record stays unread for the caller.
        if (info.entryVersion == 1 && !first &&
            (tag == kObjectHeaderTag || tag == kPageEndTag || tag == kToolEndTag ||
             tag >= kPictureRecordsFirst)) {
            return kResultRecordNotUnderstood;
        }
        if (const VqdErrTag read = passOverRecord(ref); read != 0) {
            return read;
        }
        if (tag == kObjectEndTag && info.entryVersion >= 2) {
            return kResultRecordNotUnderstood;
        }
    }
}

namespace {

// The parts of one object read before it is made.
struct StoredObject {
    GObjHead head;
    // In stored order. An entry is nullptr where the parent was itself left out, but readObject
    // gives up such an object before it uses the list.
    std::vector<GObj*> parents;
    // The whole body, with the type word still in front of the data.
    std::vector<std::uint8_t> constructionData;
    bool hasConstructionData = false;
    std::vector<std::uint8_t> kindData;
    // While hasLabel is set the text belongs to this struct, and readObject has to clear it on any
    // way out before it hands the label to createGObj.
    ObjectLabel label{};
    bool hasLabel = false;
    // A value stored as a point by older documents, made an expression.
    bool valueFromPoint = false;
};

// Older documents keep a free value as a point of a measured genus.
bool isValueStoredAsPoint(const StreamFormatInfo& info, const GObjHead& head) {
    // True for format 4 and for tool entries of version 4, and only for a free point whose genus
    // is a UniMeasure. Other points stay points.
    const bool older = info.formatVersion == 4 ||
                       (info.entryKind == kToolEntry && info.entryVersion == 4);
    return older && head.kind == kind::Point && head.constraint == constraint::Free &&
           genusIsA(head.genus, genus::UniMeasure);
}

// Documents of format 4 and below: an axis labels its ticks in its own
// colour and the default font, and an interior's opacity is the one such
// documents showed it with.
void convertFromOlderFormat(GObj* object) {
    if (object->kind == kind::Axis) {
        MfsTextStyle style = object->labelStyle;
        // Each channel is moved from 0..255 to 1..256: a colour of 0x0000FF gives red 256, green 1
        // and blue 1.
        style.red = static_cast<std::int16_t>((object->color & 0xFF) + 1);
        style.green = static_cast<std::int16_t>(((object->color >> 8) & 0xFF) + 1);
        style.blue = static_cast<std::int16_t>(((object->color >> 16) & 0xFF) + 1);
        FontSpec font{};
        defaultFontSpec(&font);
        style.font = font.font;
        style.size = font.size;
        object->labelStyle = style;
    }
    // Black objects in this layer become fully opaque, other colours take the opacity set in the
    // preferences. Pictures keep their own.
    if (object->kind != kind::Picture && gobjLayer(object) == kOrderedLayer) {
        object->opacity = (object->color & 0xFFFFFF) == 0
                              ? 1.0f
                              : globalPreferences().legacyInteriorOpacity;
    }
}

// The body of the next record when it carries `tag`; false otherwise (the
// record stays unread).
VqdErrTag readBodyOf(StreamRef ref, std::uint32_t tag, std::vector<std::uint8_t>& out) {
    std::uint32_t length = 0;
    std::uint32_t read = 0;
    const unsigned char* body = nullptr;
    // A record of another tag is damage whatever its length claims: it is
    // not read.
    const std::uint32_t limit = streamPeekChunkTag(ref) == tag ? 0xFFFFFFFFu : 0;
    if (const VqdErrTag code = streamReadChunkHead(ref, &length, &read, &body, limit); code != 0) {
        // The callers have settled that a record belongs here, so running out of data is damage
        // and not a regular end.
        return code == kErrEndOfData ? kResultDocumentDamaged : code;
    }
    if (read != tag) {
        return kResultDocumentDamaged;
    }
    // The bytes are copied out because the object's parts are used only after further records have
    // been read from the stream.
    out.assign(body, body + length);
    return 0;
}

VqdErrTag readParents(StreamRef ref, const ObjectTable& table, StoredObject& stored) {
    std::vector<std::uint8_t> body;
    if (const VqdErrTag code = readBodyOf(ref, kParentsTag, body); code != 0) {
        return code;
    }
    // The record has to hold at least its count, be made of whole 32-bit words and stay within the
    // size limit, all checked before a word of it is used.
    if (body.size() < 4 || body.size() % 4 != 0 || body.size() > kLargestParentsRecord) {
        return kResultDocumentDamaged;
    }
    const std::uint32_t count = loadU32(body.data());
    // Compared by division, so that a huge count cannot overflow a multiplication. A body of 12
    // bytes has room for 12 / 4 - 1 = 2 parents: a count of 3 is damage, while a count of 1 leaves
    // the last word unused.
    if (count > body.size() / 4 - 1) {
        return kResultDocumentDamaged;
    }
    // Objects are stored in construction order: a parent numbered as the
    // object itself or after it cannot have been written by any version, so
    // the document is damaged, not newer.
    const auto current = static_cast<std::uint32_t>(table.entries.size());
    VqdErrTag running = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t number = loadU32(body.data() + 4 + 4 * i);
        if (number < 1 || number > table.storedCount || number >= current) {
            return kResultDocumentDamaged;
        }
        // An earlier object left out (not understood) leaves out its children.
        GObj* parent = table.entries[number];
        // The loop goes on after a missing parent, so that an impossible number further on is
        // still found and reported as damage.
        if (parent == nullptr) {
            running = kResultRecordNotUnderstood;
        }
        stored.parents.push_back(parent);
    }
    return running;
}

VqdErrTag readValueDisplay(StreamRef ref, GObj* object) {
    std::vector<std::uint8_t> body;
    if (const VqdErrTag code = readBodyOf(ref, kValueDisplayTag, body); code != 0) {
        return code;
    }
    // A record too short for place and decimals is only a warning, and the object keeps the
    // display it was made with.
    if (body.size() < kValueDisplayPlaceBytes) {
        return kResultReadWithWarning;
    }
    // The cast brings back negative coordinates: 0xFFF6 is read as -10.
    const auto left = static_cast<std::int16_t>(loadU16(body.data()));
    const auto top = static_cast<std::int16_t>(loadU16(body.data() + 2));
    const std::int32_t precision = loadU16(body.data() + 4);
    // A tool's step is placed where the sketch it plays in has room.
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr || sketch->mode != kSketchApplyingTool) {
        object->screenBox = Rect16{left, top, left, top};
    }
    MeasureData& measure = expressionData(object).measure;
    measure.precision = std::min(precision, kLargestPrecision);
    // A body of 8 to 11 bytes has no complete name mode field, so the mode the object already has
    // stays.
    if (body.size() >= kValueDisplayBytes) {
        // No custom name is stored with an expression: mode 2 shows none.
        const std::int32_t mode = loadU16(body.data() + 8);
        measure.nameMode = std::min<std::int32_t>(mode, kCurrentLabel);
    }
    return 0;
}

VqdErrTag readCaptionWidth(StreamRef ref, GObj* object) {
    std::vector<std::uint8_t> body;
    if (const VqdErrTag code = readBodyOf(ref, kCaptionWidthTag, body); code != 0) {
        return code;
    }
    if (body.size() < kCaptionWidthBytes) {
        return kResultReadWithWarning;
    }
    // Out of range widths are brought into range; none at all is no width.
    setCaptionGivenWidth(object, static_cast<std::int32_t>(loadU32(body.data())));
    return 0;
}

// Reads the label record into `stored.label`; its text then belongs to it.
VqdErrTag readLabel(StreamRef ref, const StreamFormatInfo& info, StoredObject& stored) {
    // A label read with a warning is kept. After an error or an unknown layout the text taken so
    // far is released and hasLabel stays false, so nobody clears it a second time.
    std::vector<std::uint8_t> body;
    if (const VqdErrTag code = readBodyOf(ref, kObjectLabelTag, body); code != 0) {
        return code;
    }
    RecordTransfer transfer = transferFor(info, TransferMode::Read);
    transfer.input = body.data();
    transfer.length = body.size();
    stored.label = ObjectLabel{};
    const VqdErrTag code = convertStoredLabelText(transfer, &stored.label, labelOptions(info));
    stored.hasLabel = !isErrorCode(code) && code != kResultRecordNotUnderstood;
    if (!stored.hasLabel) {
        clearLabelText(&stored.label);
    }
    return code;
}

// Steps 1 to 5: the records read before the object is made.
VqdErrTag readStoredParts(StreamRef ref, const StreamFormatInfo& info, const ObjectTable& table,
                          StoredObject& stored) {
    // Nothing is added to the sketch here, so a failure needs no more cleaning up than the label.
    // The records are taken in the order the writer uses, since each is looked for at its own
    // place.
    std::vector<std::uint8_t> header;
    if (const VqdErrTag code = readBodyOf(ref, kObjectHeaderTag, header); code != 0) {
        return code;
    }
    RecordTransfer transfer = transferFor(info, TransferMode::Read);
    transfer.input = header.data();
    transfer.length = header.size();
    VqdErrTag running = transferObjectHeader(transfer, stored.head);
    if (running == kHeaderObjectSkipped || isErrorCode(running)) {
        return running;
    }
    // From format 5 on a header below the full size is reported as read short; in older formats a
    // smaller header gets no such code.
    if (header.size() < objectHeaderSize(info.formatVersion) && info.formatVersion >= 5) {
        running = worseResult(running, kResultReadShort);
    }
    if (isValueStoredAsPoint(info, stored.head)) {
        stored.valueFromPoint = true;
        // Changed before the checks below, so that they and the object's creation deal with an
        // expression. Its kind data is not asked for, because the document stored a point.
        stored.head.kind = kind::Expression;
    }
    const std::uint32_t next = streamPeekChunkTag(ref);
    // Documents written before empty parents records were kept hold none for
    // a construction that may have no parents.
    const bool parentsLeftOut = next != kParentsTag &&
                                stored.head.constraint != constraint::Free &&
                                parentsSatisfyRule(stored.head.constraint, nullptr, 0) &&
                                parentRolesFit(stored.head.constraint, nullptr, 0);
    if (stored.head.constraint != constraint::Free && !parentsLeftOut) {
        running = worseResult(running, readParents(ref, table, stored));
        if (running == kResultRecordNotUnderstood || isErrorCode(running)) {
            return running;
        }
    } else if (next == kParentsTag) {
        return kResultDocumentDamaged;
    }
    // A construction makes one kind of object of parents of set kinds: a
    // record of another kind, or whose parents do not fit, is damage, found
    // before anything is made of it or computed on it.
    const auto parentCount = static_cast<std::int32_t>(stored.parents.size());
    if (!parentsSatisfyRule(stored.head.constraint, stored.parents.data(), parentCount) ||
        !storedConstructionFits(stored.head.constraint, stored.head.kind, stored.parents.data(),
                                parentCount)) {
        return kResultDocumentDamaged;
    }
    if (streamPeekChunkTag(ref) == kConstructionDataTag) {
        if (const VqdErrTag code = readBodyOf(ref, kConstructionDataTag, stored.constructionData);
            code != 0) {
            return code;
        }
        if (stored.constructionData.size() < kTypeWordBytes) {
            return kResultDocumentDamaged;
        }
        const std::int32_t storedId =
            storedIdOfTypeWord(info, loadU32(stored.constructionData.data()));
        // The code in the type word must lead to the same construction as the header. If not, the
        // data cannot be interpreted and the object is left out, without the document counting as
        // damaged.
        if (constructionDataStream(stored.head.constraint) == nullptr ||
            constraintFromStoredId(storedId) != stored.head.constraint) {
            return kResultRecordNotUnderstood;
        }
        stored.hasConstructionData = true;
    }
    const KindClass& kc = kindClass(stored.head.kind);
    if (kc.streamData != nullptr && !stored.valueFromPoint) {
        const std::uint32_t expected = kFirstKindDataTag + kindStoredId(stored.head.kind);
        // Kind data is required wherever the kind has a stream for it. Finding another record in
        // its place leaves the object out.
        if (streamPeekChunkTag(ref) != expected) {
            return kResultRecordNotUnderstood;
        }
        if (const VqdErrTag code = readBodyOf(ref, expected, stored.kindData); code != 0) {
            return code;
        }
    }
    if (streamPeekChunkTag(ref) == kObjectLabelTag) {
        running = worseResult(running, readLabel(ref, info, stored));
    }
    return running;
}

// Steps 7 to 9: records after the header that belong to the object.
VqdErrTag readTrailingRecords(StreamRef ref, const StreamFormatInfo& info, GObj* object,
                              bool valueFromPoint, bool* styled) {
    // Takes the remaining records in whatever order they come and stops, without reading it, at
    // the first tag that has no branch here. That is usually the object's end record, or in entry
    // version 1 the header of the next object.
    const KindClass& kc = kindClass(object->kind);
    // A value stored as a point has its position under the point's tag, although the object is now
    // an expression.
    const auto geometryTag = static_cast<std::uint32_t>(
        kFirstGeometryTag + kindStoredId(valueFromPoint ? kind::Point : object->kind));
    bool geometryRead = false;
    VqdErrTag running = 0;
    for (;;) {
        const std::uint32_t tag = streamPeekChunkTag(ref);
        VqdErrTag code = 0;
        // Once a style has been applied, a second style record is no longer taken by this branch.
        if ((tag == kStyleIndexTag || tag == kCompactStyleTag) && !*styled) {
            MfsTextStyle style = object->labelStyle;
            code = tag == kStyleIndexTag ? readStyleIndexRecord(ref, &style)
                                         : readCompactStyleRecord(ref, &style);
            if (!isErrorCode(code)) {
                const TextObjectCallbacks* ops = kindClass(object->kind).textObjectCallbacks;
                // Kinds that keep their style elsewhere set it through their callback, the
                // counterpart of the textStyle callback used by storedObjectTextStyle; for the
                // others it is the label style.
                if (ops != nullptr && ops->setTextStyle != nullptr) {
                    ops->setTextStyle(object, style);
                } else {
                    object->labelStyle = style;
                }
                *styled = true;
            }
        } else if ((tag == geometryTag || tag == kOlderGeometryTag) && !geometryRead &&
                   valueFromPoint) {
            // The position belonged to the point and has no use for the expression, but the record
            // must be passed over to reach those behind it.
            code = passOverRecord(ref);
            geometryRead = true;
        } else if ((tag == geometryTag || tag == kOlderGeometryTag) && !geometryRead &&
                   object->constraint == constraint::Free && kc.transferPosition != nullptr) {
            std::vector<std::uint8_t> body;
            code = readBodyOf(ref, tag, body);
            if (code == 0) {
                RecordTransfer transfer = transferFor(info, TransferMode::Read);
                transfer.input = body.data();
                transfer.length = body.size();
                code = kc.transferPosition(transfer, object);
                // A free object counts as defined once its position has been read, even with a
                // warning.
                object->defined = isErrorCode(code) ? 0 : 1;
            }
            geometryRead = true;
        } else if (tag == kValueDisplayTag && object->kind == kind::Expression) {
            code = readValueDisplay(ref, object);
        } else if (tag == kCaptionWidthTag && isEditableCaption(object)) {
            code = readCaptionWidth(ref, object);
        } else if (tag == kNotSelectableTag) {
            object->selectable = 0;
            code = passOverRecord(ref);
        } else if (tag >= kPictureRecordsFirst && tag <= kPictureRecordsLast &&
                   object->kind == kind::Picture &&
                   pictureObjectHooks().readImageRecord != nullptr) {
            code = pictureObjectHooks().readImageRecord(object, ref, info);
        } else if (tag >= kPictureRecordsFirst && tag <= kUnknownRecordsLast) {
            // Picture records on another kind, or records of no known kind.
            code = worseResult(kResultReadWithWarning, passOverRecord(ref));
        } else if (tag >= 9000) {
            code = passOverRecord(ref);
        } else {
            return running;
        }
        running = worseResult(running, code);
        // Warnings add up over the loop; only an error ends it early.
        if (isErrorCode(running)) {
            return running;
        }
    }
}

// Runs a stream of the object over a stored body.
template <typename Stream>
VqdErrTag readInto(const StreamFormatInfo& info, const std::uint8_t* body, std::size_t length,
                   Stream stream) {
    // The stream works directly on the stored body, which must stay alive for the call; the length
    // tells it where the body ends.
    RecordTransfer transfer = transferFor(info, TransferMode::Read);
    transfer.input = body;
    transfer.length = length;
    return stream(transfer);
}

}  // namespace

// Works in stages: read the stored parts, make the object, run the streams over it, take the
// trailing records, convert old formats and read the end record. The object is handed out only
// after the last stage, otherwise *made is nullptr. A returned warning can therefore come together
// with an object, and an object that was not understood leaves the stream behind its records.
VqdErrTag readObject(StreamRef ref, const StreamFormatInfo& info, ObjectTable& table, GObj** made) {
    *made = nullptr;
    StoredObject stored;
    VqdErrTag running = readStoredParts(ref, info, table, stored);
    if (running == kResultRecordNotUnderstood) {
        if (stored.hasLabel) {
            clearLabelText(&stored.label);
        }
        return worseResult(running, skipObjectRecords(ref, info));
    }
    if (isErrorCode(running)) {
        if (stored.hasLabel) {
            clearLabelText(&stored.label);
        }
        return running;
    }
    ListRef parents = 0;
    for (GObj* parent : stored.parents) {
        // The parent list is still owned here, so a failed append has to release both the list and
        // the label text.
        if (listAppendPointer(&parents, parent) == 0) {
            freeList(&parents);
            if (stored.hasLabel) {
                clearLabelText(&stored.label);
            }
            return kResultOutOfMemory;
        }
    }
    CalculationRecord fresh;
    // An expression needs a calculation to be made from, and a stored point has none, so an empty
    // plain one is supplied for the creation.
    if (stored.valueFromPoint) {
        initCalculationRecord(&fresh, kFormPlainCalculation);
    }
    // Called only for its effect, so that the answer after a failed createGObj is about this
    // object and not about an earlier one.
    takeChildListFull();
    // The object goes into the sketch at once, before its data is read. Every later failure
    // therefore has to take it out again with destroyGObj.
    GObj* object = createGObj({.templ = &stored.head,
                               .kindArgument = stored.valueFromPoint ? &fresh.staged : nullptr,
                               .parents = parents,
                               .label = stored.hasLabel ? &stored.label : nullptr,
                               .insert = true});
    if (object == nullptr) {
        // No document this program writes gives a parent more children than
        // a list holds: such a one is damaged, whatever memory is left.
        return takeChildListFull() ? kResultDocumentDamaged : kResultOutOfMemory;
    }
    // Set after creation so that the stored colour stands whatever createGObj chose;
    // convertFromOlderFormat relies on it later.
    object->color = stored.head.color;
    const KindClass& kc = kindClass(object->kind);
    if (stored.hasConstructionData && !isErrorCode(running)) {
        // The data was judged against the stored construction; the one made
        // may keep none, which only a damaged record asks of it.
        if (constructionDataStream(object->constraint) == nullptr) {
            running = kResultDocumentDamaged;
        }
    }
    if (stored.hasConstructionData && !isErrorCode(running)) {
        const ConstructionDataStream stream = constructionDataStream(object->constraint);
        // The type word has been judged already, so the stream gets the bytes behind it: a body of
        // 24 bytes gives it 20.
        running = worseResult(
            running, readInto(info, stored.constructionData.data() + kTypeWordBytes,
                              stored.constructionData.size() - kTypeWordBytes,
                              [&](RecordTransfer& t) { return stream(t, object); }));
    }
    if (kc.streamData != nullptr && !stored.valueFromPoint && !isErrorCode(running)) {
        running = worseResult(running, readInto(info, stored.kindData.data(), stored.kindData.size(),
                                                [&](RecordTransfer& t) {
                                                    return kc.streamData(t, object);
                                                }));
    }
    // A parameter is named by its label, as a new one is, unless its value
    // display record says otherwise (documents before it kept no name mode).
    if (object->kind == kind::Expression && !isErrorCode(running) && isParameterKind(object)) {
        expressionData(object).measure.nameMode = kCurrentLabel;
    }
    bool styled = false;
    if (!isErrorCode(running) && running != kResultRecordNotUnderstood) {
        running = worseResult(running,
                              readTrailingRecords(ref, info, object, stored.valueFromPoint, &styled));
    }
    // Runs after the trailing records because it replaces the style just read for an axis, and
    // takes the colour the object has by now.
    if (!isErrorCode(running) && info.formatVersion <= 4) {
        convertFromOlderFormat(object);
        styled = styled || object->kind == kind::Axis;
    }
    // The text is brought up to date only when a label or style has changed it, and not while a
    // tool is being read.
    if (!isErrorCode(running) && (stored.hasLabel || styled) && kc.textCategory < kTextCategoryCount &&
        currentSketch() != nullptr && currentSketch()->mode != kSketchReadingTool) {
        runTextCategoryUpdater(object);
    }
    // The end record must be next, and anything else is damage. It is left unread for an object
    // that was not understood, so that skipObjectRecords still finds it and stops there instead of
    // running on into the next object.
    if (!isErrorCode(running) && running != kResultRecordNotUnderstood && info.entryVersion >= 2) {
        std::vector<std::uint8_t> end;
        running = worseResult(running, readBodyOf(ref, kObjectEndTag, end));
    }
    // Both cases remove the half-made object, but only one that was not understood has the rest of
    // its records passed over; after an error reading does not go on.
    if (running == kResultRecordNotUnderstood || isErrorCode(running)) {
        destroyGObj(object, true, true);
        if (running == kResultRecordNotUnderstood) {
            running = worseResult(running, skipObjectRecords(ref, info));
        }
        return running;
    }
    *made = object;
    return running;
}

}  // namespace trellion
