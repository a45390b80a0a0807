/*
 * Moves an object's common header between its in-memory head and a little-endian stored record, in
 * the direction the transfer's mode names. Reading turns stored ids into the program's own, fills
 * what a short record lacks with defaults, and reports odd values as a warning instead of failing.
 * Writing first settles whether the format can hold the object, then clears and fills the record,
 * so a refusal leaves the output untouched. The record's length decides which later fields are
 * read, while the layout format decides how many are written.
 */
#include "model/objects/storage/object_header.h"

#include "core/float_to_int.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/preferences.h"
#include "model/objects/storage/record_transfer.h"
#include "model/objects/style_word.h"

namespace trellion {

namespace {

constexpr std::int32_t kLastHiddenState = 4;
constexpr std::uint16_t kFormat1GenusId = 63;  // stored ids older formats write instead
constexpr std::uint16_t kUnionOfPicturesStoredId = 92;
constexpr std::uint16_t kDrawingStoredId = 98;
constexpr std::uint16_t kFormat2DrawingStoredId = 78;

struct FormatLimits {
    std::int32_t lastConstraintId;
    std::int32_t lastGenusId;
    std::int32_t lastKind;
};
// The largest stored ids a format may carry: the first row serves format 1, the second the other
// formats below 5. From format 5 on, no such limit is applied here.
constexpr FormatLimits kFormat1Limits{74, 63, 11};
constexpr FormatLimits kFormat2Limits{92, 84, 17};

// The sketch's colour of the kind's colour class; the template keeps its own
// colour for class 15 and without a current sketch.
void takeClassColour(GObjHead& head) {
    const KindClass& kc = kindClass(head.kind);
    const SketchPreferences* prefs = sketchPrefs();
    if (!kc.colourClass || !prefs) {
        return;
    }
    const int colourClass = kc.colourClass(nullptr);
    if (colourClass >= 0 && colourClass < kColourClassCount) {
        head.color = prefs->componentColors[static_cast<std::size_t>(colourClass)];
    }
}

int readHeader(const RecordTransfer& transfer, GObjHead& head) {
    const std::uint8_t* in = transfer.input;
    const std::size_t length = transfer.length;
    if (length < kObjectHeaderSizeFormat1 || !in) {
        return kResultDocumentDamaged;
    }
    ConstraintId constraint = constraintFromStoredId(loadU16(in + 0));
    GenusId genus = genusFromStoredId(loadU16(in + 8));
    const KindId kind = kindFromStoredId(loadU16(in + 6));
    // An unknown genus id is not fatal while the constraint is known: the genus its record names
    // is used instead. With the constraint unknown too there is no record to ask, and the header
    // is skipped below.
    if (genus == kNoGenus && constraint != kUnknownConstraint) {
        const GenusId constraintGenus = constraintRecord(constraint)->genus;
        if (isGenusId(constraintGenus)) {
            genus = constraintGenus;
        }
    }
    // Stored before the skip test, so a skipped header still hands back its constraint and genus,
    // while the kind and everything after it keep the template's values.
    head.constraint = constraint;
    head.genus = genus;
    if (constraint == kUnknownConstraint || genus == kNoGenus || kind == kUnknownKind) {
        return kHeaderObjectSkipped;
    }
    head.kind = kind;

    bool odd = false;
    const std::uint16_t styleField = loadU16(in + 10);
    LineStyle style{};
    if (transfer.layoutFormat >= 5) {
        odd = !unpackStyleWord(styleField, style);
    } else {
        style = oldStyleFromIndex(styleField);
    }
    const std::int32_t hidden = loadU16(in + 2);
    // The field is unsigned, so a state of -1 written as 65535 arrives here above 4 and becomes
    // kHiddenByUser, with a warning.
    if (hidden > kLastHiddenState) {
        odd = true;
    }
    head.hidden = hidden > kLastHiddenState ? kHiddenByUser : hidden;
    head.traced = loadU16(in + 4);
    head.lineWidth = style.lineWidth;
    head.linePattern = style.linePattern;
    head.pointSize = style.pointSize;

    // Bytes 12 to 14 hold the colour, lowest byte first. A 12-byte record has no room for one and
    // falls back to the class colour.
    if (transfer.colourFormat >= 2 && length >= 15) {
        head.color = GObjColor{in[12]} | (GObjColor{in[13]} << 8) | (GObjColor{in[14]} << 16);
    } else {
        takeClassColour(head);
    }
    // Defaults for records that end early: a 16-byte one stops after the colour and keeps all
    // three.
    head.opacity = 1.0f;
    head.layerOrder = kLayerOrderUnset;
    head.frameFlags = 0;
    if (length >= 18) {
        const float opacity = static_cast<float>(loadU16(in + 16) / 65535.0);
        head.opacity = opacity >= 0.0f && opacity <= 1.0f ? opacity : 1.0f;
    }
    if (length >= 24) {
        head.layerOrder = static_cast<std::int32_t>(loadU32(in + 20));
    }
    if (length >= 28) {
        head.frameFlags = static_cast<std::int32_t>(loadU32(in + 24));
    }
    // Bytes past the 28 known ones are ignored, but a longer record is still reported with the
    // warning.
    return odd || length > kObjectHeaderSizeFormat5 ? kResultReadWithWarning : 0;
}

int writeHeader(RecordTransfer& transfer, const GObjHead& head) {
    const std::int32_t format = transfer.layoutFormat;
    const std::size_t size = objectHeaderSize(format);
    std::int32_t constraintId = constraintStoredId(head.constraint);
    std::int32_t genusId = genusStoredId(head.genus);
    const std::int32_t kindId = kindStoredId(head.kind);
    if (constraintId == kUnstorableConstraintId || genusId == kUnstorableGenusId ||
        kindId == kUnknownKind) {
        return kResultNotWritable;
    }
    if (!transfer.output || transfer.length < size) {
        return kResultDocumentDamaged;
    }
    int result = 0;
    std::int32_t hidden = head.hidden;
    std::uint16_t styleField = 0;
    if (format < 5) {
        // Stored id 92 is above both genus limits (63 and 84), so it is swapped for 63, which fits
        // either, before the limits are tested and without reporting a loss. Id 98 becomes 78 from
        // format 2 on, with a loss reported, while in format 1 it stays and is refused.
        if (genusId == kUnionOfPicturesStoredId) {
            genusId = kFormat1GenusId;
        }
        if (format >= 2 && genusId == kDrawingStoredId) {
            genusId = kFormat2DrawingStoredId;
            result = kResultWrittenWithLoss;
        }
        const FormatLimits& limits = format == 1 ? kFormat1Limits : kFormat2Limits;
        if (constraintId > limits.lastConstraintId || genusId > limits.lastGenusId ||
            kindId > limits.lastKind) {
            return kResultNotWritable;
        }
        if (format == 1 && (hidden > kLastHiddenState || hidden < 0)) {
            hidden = kHiddenByUser;
            result = kResultWrittenWithLoss;
        }
        styleField = oldStyleIndex(head.lineWidth, head.linePattern);
    } else {
        styleField = packStyleWord(head);
    }
    std::uint8_t* out = transfer.output;
    // Bytes 15, 18 and 19 are not set below, nor are 12 to 14 with a colour format under 2;
    // clearing makes them zero rather than leftovers of the buffer.
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = 0;
    }
    storeU16(out + 0, static_cast<std::uint16_t>(constraintId));
    storeU16(out + 2, static_cast<std::uint16_t>(hidden));
    storeU16(out + 4, static_cast<std::uint16_t>(head.traced));
    storeU16(out + 6, static_cast<std::uint16_t>(kindId));
    storeU16(out + 8, static_cast<std::uint16_t>(genusId));
    storeU16(out + 10, styleField);
    if (transfer.colourFormat >= 2 && size >= kObjectHeaderSizeFormat2) {
        out[12] = static_cast<std::uint8_t>(head.color);
        out[13] = static_cast<std::uint8_t>(head.color >> 8);
        out[14] = static_cast<std::uint8_t>(head.color >> 16);
    }
    if (size >= kObjectHeaderSizeFormat5) {
        // The fraction is cut off: opacity 0.5 gives 32767.5, is stored as 32767 and reads back as
        // about 0.49999.
        storeU16(out + 16,
                 static_cast<std::uint16_t>(truncateToRange(head.opacity * 65535.0f, 0, 65535)));
        storeU32(out + 20, static_cast<std::uint32_t>(head.layerOrder));
        storeU32(out + 24, static_cast<std::uint32_t>(head.frameFlags));
    }
    transfer.length = size;
    return result;
}

}  // namespace

std::size_t objectHeaderSize(std::int32_t layoutFormat) {
    if (layoutFormat <= 1) {
        return kObjectHeaderSizeFormat1;
    }
    return layoutFormat < 5 ? kObjectHeaderSizeFormat2 : kObjectHeaderSizeFormat5;
}

int objectHeaderFields(RecordTransfer& transfer, GObjHead& head) {
    switch (transfer.mode) {
        case TransferMode::Read:
            return readHeader(transfer, head);
        case TransferMode::Write:
            return writeHeader(transfer, head);
        case TransferMode::Measure:
            transfer.length = objectHeaderSize(transfer.layoutFormat);
            return 0;
    }
    return 0;
}

int transferObjectHeader(RecordTransfer& transfer, GObjHead& head) {
    if (transfer.mode == TransferMode::Read && transfer.length < kObjectHeaderSizeFormat1) {
        return kResultDocumentDamaged;
    }
    return objectHeaderFields(transfer, head);
}

}  // namespace trellion
