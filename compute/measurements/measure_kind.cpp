/*
 * Sets up, frees, copies and streams the data behind a measurement's caption, through four
 * functions that installMeasureKind puts into the kind's slots. They share the object's
 * MeasureData, which owns its caption tree, custom name and slot lists. A stored measurement is a
 * caption record followed directly by a value-format record, so the end of the first must be found
 * before the second can be read. Both stream directions lend the caption field to the caption code
 * for one call and then put the shown caption back. The shown caption itself is not written: a
 * custom name or an empty tree takes its place.
 */
#include "compute/measurements/measure_kind.h"

#include <algorithm>

#include "compute/measurements/measure_rows.h"
#include "compute/measurements/measurement.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "mathtext/captions/caption_record.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/creation/default_position.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/default_kind_methods.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Custom names are stored in the caption record of markup layouts only.
constexpr std::int32_t kFirstLayoutWithCustomName = 3;

// Beside the headerless caption the value format has its older layout: u32 0,
// u16 1, u16 precision. It holds no name mode, and at most 4 decimals.
constexpr std::uint16_t kOlderFormatMark = 1;
constexpr std::int32_t kOlderLargestPrecision = 4;

// Reader and writer both ask this question, so one layout number leads to the same form of value
// format in both directions.
bool olderValueFormat(const RecordTransfer& transfer) {
    return transfer.layoutFormat <= kHeaderlessCaptionLayout;
}

// The pointers are nulled after freeing, so a format that is still in the caller's hands does not
// point at freed trees.
void freeFormatTrees(ValueFormat& format) {
    freeMfsTree(format.caption);
    freeMfsTree(format.customName);
    format.caption = nullptr;
    format.customName = nullptr;
}

// The result can be null when no node could be made; the callers here test for that before they go
// on.
MfsNode* emptyCaption() {
    return newMfsNode(kMfsEmpty, nullptr, 0);
}

// Where the caption record ends within the body, or 0 when it does not fit.
std::size_t captionRecordBytes(const RecordTransfer& transfer) {
    const std::uint8_t* in = transfer.input;
    if (transfer.layoutFormat <= kHeaderlessCaptionLayout) {
        // The box origin, then the u16 length, the text and a zero byte,
        // padded to an even length.
        if (transfer.length < 6) {
            return 0;
        }
        // The text length sits at offset 4, after the box origin. A length of 4 gives 2 + 4 + 1 =
        // 7, padded to 8, so the record ends at 12; a length of 5 gives 8 without padding and ends
        // at 12 too.
        const std::size_t bytes = 4 + ((2 + loadU16(in + 4) + 1 + 1) & ~std::size_t{1});
        return bytes <= transfer.length ? bytes : 0;
    }
    std::uint32_t size = 0;
    if (captionRecordSize(in, transfer.length, &size) != kResultSuccess) {
        return 0;
    }
    const std::size_t end = captionRecordEnd(size);
    return end <= transfer.length ? end : size;
}

int readMeasureData(RecordTransfer& transfer, GObj* obj) {
    MeasureData& measure = measureData(obj);
    const std::size_t captionBytes = captionRecordBytes(transfer);
    // The first test must come first: 0 means that the caption does not fit, and the subtraction
    // would then measure the wrong remainder.
    if (captionBytes == 0 || transfer.length - captionBytes < kValueFormatLength) {
        return kResultDocumentDamaged;
    }
    const std::uint8_t* format = transfer.input + captionBytes;
    const bool older = olderValueFormat(transfer);
    // The older form keeps its precision at offset 6 and so needs all 8 bytes; the newer one needs
    // 6 and must also state a length of at least 6.
    if (older ? transfer.length - captionBytes < kValueFormatStored
              : loadU16(format) < kValueFormatLength) {
        return kResultDocumentDamaged;
    }
    // The caption reader fills the text kinds' fields, which the value kinds
    // keep as their caption and display slots: it reads into a blank pair.
    MfsNode* const keptCaption = measure.caption;
    const ListRef keptSlots = measure.displaySlots;
    measure.caption = nullptr;
    measure.displaySlots = 0;
    // The caption reader gets a copy of the transfer cut to the caption's bytes, so the value
    // format behind it is not taken for caption text.
    RecordTransfer caption = transfer;
    caption.length = captionBytes;
    const Rect16 placed = obj->screenBox;
    const int result = readCaptionRecord(caption, obj);
    // A tool's step keeps the place its creation found below the last
    // caption; where it stood in the tool would put every playback's caption
    // on the same spot.
    if (const Sketch* sketch = currentSketch(); sketch != nullptr && sketch->mode == kSketchApplyingTool) {
        obj->screenBox = placed;
    }
    // The tree just read is taken out before the object's own caption and slots return, and this
    // happens before the error test, so a failed read leaves the old caption in place.
    MfsNode* stored = measure.caption;
    freeList(&measure.displaySlots);
    measure.caption = keptCaption;
    measure.displaySlots = keptSlots;
    if (isErrorCode(result)) {
        freeMfsTree(stored);
        return result;
    }
    const std::int32_t nameMode = older ? std::int32_t{kNameFromTemplate} : loadU16(format + 2);
    const std::int32_t precision = loadU16(format + (older ? 6 : 4));
    // The older layout holds at most its own largest precision: read as more,
    // it would not read back the same after a save in that layout.
    const std::int32_t largest = older ? kOlderLargestPrecision : kLargestPrecision;
    // A stored precision of 9 becomes 5 in the newer layout, and 5 becomes 4 in the older one.
    measure.precision = precision > largest ? largest : precision;
    measure.nameMode = nameMode > kCustomName ? kCurrentLabel : nameMode;
    freeMfsTree(measure.customName);
    measure.customName = nullptr;
    // In this mode the record's tree is the name, not the caption, so it changes owner and a new
    // empty caption stands in for it.
    if (measure.nameMode == kCustomName) {
        measure.customName = stored;
        stored = emptyCaption();
        if (stored == nullptr) {
            return kResultOutOfMemory;
        }
    }
    // The displayed caption is built again at the next compute.
    freeList(&measure.displaySlots);
    freeMfsTree(measure.caption);
    measure.caption = stored;
    return result;
}

// Write and measure share this path, so the length reported by measuring is built up in the same
// way as the bytes written. The tree to be stored is put into the caption field for the call to
// writeCaptionText and taken out again before any return that follows.
int writeMeasureData(RecordTransfer& transfer, GObj* obj) {
    MeasureData& measure = measureData(obj);
    const bool nameInRecord = measure.nameMode == kCustomName && measure.customName != nullptr &&
                              transfer.layoutFormat >= kFirstLayoutWithCustomName;
    MfsNode* standIn = nameInRecord ? measure.customName : emptyCaption();
    if (standIn == nullptr) {
        return kResultOutOfMemory;
    }
    // The room in the output is saved here because transfer.length holds the caption's own length
    // after writeCaptionText.
    const std::size_t capacity = transfer.length;
    MfsNode* const shown = measure.caption;
    measure.caption = standIn;
    int result = writeCaptionText(transfer, obj);
    measure.caption = shown;
    // Only a tree made for this call is freed; the custom name still belongs to the measurement.
    if (!nameInRecord) {
        freeMfsTree(standIn);
    }
    if (isErrorCode(result) || result == kResultNotWritable) {
        return result;
    }
    const std::size_t captionBytes = transfer.length;
    transfer.length = captionBytes + kValueFormatStored;
    // Measuring ends once the total length is set, before the output pointer is looked at.
    if (transfer.mode == TransferMode::Measure) {
        return result;
    }
    if (transfer.output == nullptr || capacity < captionBytes + kValueFormatStored) {
        return kResultBadTransferMode;
    }
    std::uint8_t* out = transfer.output + captionBytes;
    if (olderValueFormat(transfer)) {
        storeU32(out, 0);
        storeU16(out + 4, kOlderFormatMark);
        storeU16(out + 6, static_cast<std::uint16_t>(std::min(measure.precision, kOlderLargestPrecision)));
        return result;
    }
    storeU16(out, static_cast<std::uint16_t>(kValueFormatLength));
    storeU16(out + 2, static_cast<std::uint16_t>(measure.nameMode));
    storeU16(out + 4, static_cast<std::uint16_t>(measure.precision));
    // Two bytes of padding bring the 6 counted bytes to the 8 that are stored.
    storeU16(out + 6, 0);
    return result;
}

}  // namespace

// Ownership of the caption and the custom name moves from the format to the object, and the
// format's pointers are nulled as they are taken. The object's constraint and parents must be set
// before the call, since the caption template is chosen from them.
bool initMeasureCaption(GObj* obj, void* argument) {
    auto* given = static_cast<ValueFormat*>(argument);
    if (obj == nullptr) {
        if (given != nullptr) {
            freeFormatTrees(*given);
        }
        return false;
    }
    ValueFormat made;
    if (given == nullptr) {
        newValueDisplayData(measureValueKind(obj), &made);
        given = &made;
    }
    const Sketch* sketch = currentSketch();
    if (sketch != nullptr && sketch->mode == kSketchApplyingTool) {
        given->position = defaultNewGObjPosition(obj->kind);
        given->captionStyle = obj->labelStyle;
    }
    MeasureData& measure = measureData(obj);
    // The old data is overwritten without being freed, so an object that already holds trees must
    // go through freeMeasureData first.
    measure = MeasureData{};
    measure.caption = given->caption != nullptr ? given->caption : emptyCaption();
    given->caption = nullptr;
    if (measure.caption == nullptr) {
        // The custom name has not been handed over yet at this point, so it is freed with the
        // format.
        freeFormatTrees(*given);
        return false;
    }
    measure.captionStyle = given->captionStyle;
    obj->screenBox = Rect16{given->position.x, given->position.y, given->position.x,
                            given->position.y};
    markPlacedGObj(obj);
    measure.captionTemplate = measureCaptionTemplate(obj);
    measure.precision = given->precision;
    measure.nameMode = given->nameMode;
    measure.customName = given->customName;
    given->customName = nullptr;
    return true;
}

void freeMeasureData(GObj* obj) {
    MeasureData& measure = measureData(obj);
    freeMfsTree(measure.customName);
    freeList(&measure.displaySlots);
    freeList(&measure.secondList);
    freeMfsTree(measure.caption);
    // Blanking the data leaves no reference to the freed trees and lists.
    measure = MeasureData{};
}

// The caption, slot lists and custom name stay with the original, because both objects would
// otherwise free them. With no custom name to show, the copy takes kNoName.
GObj* copyMeasureShallow(GObj* obj) {
    GObj* copy = gobjShallowCopy(obj);
    if (copy == nullptr) {
        return nullptr;
    }
    const MeasureData& from = measureData(obj);
    MeasureData& data = measureData(copy);
    data = MeasureData{};
    data.captionStyle = from.captionStyle;
    data.valueDefined = from.valueDefined;
    data.precision = from.precision;
    data.nameMode = kNoName;
    data.distanceUnitAtBuild = from.distanceUnitAtBuild;
    data.angleUnitAtBuild = from.angleUnitAtBuild;
    data.captionTemplate = from.captionTemplate;
    data.value = from.value;
    return copy;
}

int streamMeasureData(RecordTransfer& transfer, GObj* obj) {
    switch (transfer.mode) {
        case TransferMode::Read:
            return readMeasureData(transfer, obj);
        case TransferMode::Write:
        case TransferMode::Measure:
            return writeMeasureData(transfer, obj);
    }
    // Reached only by a mode value outside the three cases.
    return kResultBadTransferMode;
}

void installMeasureKind() {
    KindClass& measure = kindClassForSetup(kind::Measure);
    measure.initData = initMeasureCaption;
    measure.freeData = freeMeasureData;
    measure.shallowCopy = copyMeasureShallow;
    measure.streamData = streamMeasureData;
}

}  // namespace trellion
