/*
 * Moves labels and label counters between memory and record bytes, checking mode and lengths
 * before copying, so that a damaged record is refused before it changes anything. Labels enter
 * through convertStoredLabelText, which picks a reader or writer by layout; Measure sets
 * transfer.length to the room that Write then needs at least. Both readers hand the decoded text
 * to storeLabelText first and then drop the label's tree, which belonged to the old text. The two
 * counter records share their mode and size checks, their range test and their slot format, so a
 * counter reads and writes alike in both.
 */
#include "mathtext/labels/label_records.h"

#include <bit>
#include <cstring>
#include <string>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kCountersSequence20Slot = 11;
constexpr int kNumberedSequence = 20;

// The low 32 bits go to the first four bytes and the high 32 bits to the next four; loadU64 must
// join them in the same order.
void storeU64(std::uint8_t* p, std::uint64_t v) {
    storeU32(p, static_cast<std::uint32_t>(v));
    storeU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
std::uint64_t loadU64(const std::uint8_t* p) {
    return loadU32(p) | (std::uint64_t{loadU32(p + 4)} << 32);
}
// Stores the bit pattern itself, so a parameter comes back exactly, with no rounding through text
// or a narrower type.
void storeDouble(std::uint8_t* p, double v) {
    storeU64(p, std::bit_cast<std::uint64_t>(v));
}
double loadDouble(const std::uint8_t* p) {
    return std::bit_cast<double>(loadU64(p));
}
// Goes through the signed 16-bit type so that negative offsets survive: stored 0xFFFB comes back
// as -5, not 65531.
std::int16_t loadI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(loadU16(p));
}
std::int32_t loadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(loadU32(p));
}

bool knownMode(TransferMode mode) {
    return mode == TransferMode::Read || mode == TransferMode::Write ||
           mode == TransferMode::Measure;
}

// Current layout.
int writeCurrent(RecordTransfer& transfer, const ObjectLabel& label) {
    const std::u16string_view text = labelText(label);
    // Two bytes per UTF-16 unit plus a two-byte terminator: a label of 2 units takes 48 + 4 + 2 =
    // 54 bytes.
    const std::size_t size = kLabelRecordBytes + 2 * text.size() + 2;
    if (transfer.mode == TransferMode::Measure) {
        transfer.length = size;
        return kResultSuccess;
    }
    // On Write, length comes in as the room available and goes out as the bytes used.
    if (transfer.output == nullptr || transfer.length < size) {
        return kResultDocumentDamaged;
    }
    std::uint8_t* out = transfer.output;
    // The text's room in memory holds an address for heap text: never stored.
    std::memset(out, 0, kLabelRecordBytes);
    storeU16(out + 8, static_cast<std::uint16_t>(text.size()));
    storeU32(out + 16, static_cast<std::uint32_t>(label.originLevel));
    storeU32(out + 20, static_cast<std::uint32_t>(label.showLabel));
    storeU32(out + 24, static_cast<std::uint32_t>(label.nameQuoted));
    storeU32(out + 28, static_cast<std::uint32_t>(label.word1));
    storeDouble(out + 32, label.labelParam);
    storeU16(out + 40, static_cast<std::uint16_t>(label.labelOffsetX));
    storeU16(out + 42, static_cast<std::uint16_t>(label.labelOffsetY));
    storeU32(out + 44, static_cast<std::uint32_t>(label.word2));
    // Runs one step past the text on purpose: the step at i == text.size() writes the zero
    // terminator.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        storeU16(out + kLabelRecordBytes + 2 * i, i < text.size() ? text[i] : 0);
    }
    transfer.length = size;
    return kResultSuccess;
}

int readCurrent(RecordTransfer& transfer, ObjectLabel* label, bool standalone) {
    const std::uint8_t* in = transfer.input;
    if (in == nullptr || transfer.length < kLabelRecordBytes) {
        return kResultDocumentDamaged;
    }
    // The count comes from the record, so it is checked against the record's real length before
    // any text is read.
    const std::size_t units = loadU16(in + 8);
    // The text must lie inside the record; its terminator may be missing.
    if (units > (transfer.length - kLabelRecordBytes) / 2) {
        return kResultDocumentDamaged;
    }
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
        text[i] = loadU16(in + kLabelRecordBytes + 2 * i);
    }
    // The text goes in first because it is the step that can fail; on failure the tree and the
    // other fields are still those of the old label.
    if (storeLabelText(label, text, standalone) != kResultSuccess) {
        return kResultOutOfMemory;
    }
    // The tree was made from the previous text. With null here, objectLabelMfs builds a new one
    // when it is next asked for.
    freeMfsTree(label->tree);
    label->tree = nullptr;
    label->originLevel = loadI32(in + 16);
    label->showLabel = loadI32(in + 20);
    label->nameQuoted = loadI32(in + 24);
    label->word1 = loadI32(in + 28);
    label->labelParam = loadDouble(in + 32);
    label->labelOffsetX = loadI16(in + 40);
    label->labelOffsetY = loadI16(in + 42);
    label->word2 = loadI32(in + 44);
    return kResultSuccess;
}

// Older layout.
int writeOlder(RecordTransfer& transfer, const ObjectLabel& label,
               const LabelRecordOptions& options) {
    const std::u16string_view text = labelText(label);
    const int units = static_cast<int>(text.size());
    int lost = 0;
    // With no destination the conversion only counts the bytes needed. Empty text skips the call,
    // as there is nothing to convert.
    const int measured =
        units == 0 ? 0 : wideToEncodedText(options.encoding, text.data(), units, nullptr, 0, &lost);
    // The length field has 16 bits, so longer text is cut to 65535 bytes, and the second
    // conversion gets the same limit.
    const std::size_t bytes = measured > 0xFFFF ? 0xFFFF : static_cast<std::size_t>(measured);
    // The rounding leaves one or two zero bytes after the text: 3 bytes give 29, rounded to 28 (24
    // + 3 + 1), and 4 bytes give 30 (24 + 4 + 2).
    const std::size_t size = (bytes + kOldLabelRecordHeadBytes + 2) & ~std::size_t{1};
    if (transfer.mode == TransferMode::Measure) {
        transfer.length = size;
        return kResultSuccess;
    }
    // Tested after Measure has returned, so measuring gives a size even for a label that Write
    // then refuses.
    if (options.checkLevel && label.originLevel > kHighestOriginLevel) {
        return kResultNotWritable;
    }
    if (transfer.output == nullptr || transfer.length < size) {
        return kResultDocumentDamaged;
    }
    std::uint8_t* out = transfer.output;
    // Clears the whole record, not just the head: head bytes 10 to 13 and the bytes after the text
    // are not written below and must be zero. This layout has no place for word1 and word2.
    std::memset(out, 0, size);
    storeU16(out + 0, static_cast<std::uint16_t>(label.originLevel));
    storeU16(out + 2, static_cast<std::uint16_t>(label.showLabel));
    storeU16(out + 4, static_cast<std::uint16_t>(label.nameQuoted));
    storeU16(out + 6, static_cast<std::uint16_t>(label.labelOffsetX));
    storeU16(out + 8, static_cast<std::uint16_t>(label.labelOffsetY));
    storeDouble(out + 14, label.labelParam);
    storeU16(out + 22, static_cast<std::uint16_t>(bytes));
    // Starts afresh so that the result reports what the real conversion lost, not what the
    // counting pass saw.
    lost = 0;
    if (bytes > 0) {
        char* destination = reinterpret_cast<char*>(out + kOldLabelRecordHeadBytes);
        wideToEncodedText(options.encoding, text.data(), units, &destination,
                          static_cast<int>(bytes), &lost);
    }
    transfer.length = size;
    return lost != 0 ? kResultCharactersLost : kResultSuccess;
}

int readOlder(RecordTransfer& transfer, ObjectLabel* label, const LabelRecordOptions& options) {
    const std::uint8_t* in = transfer.input;
    if (in == nullptr || transfer.length < kOldLabelRecordHeadBytes) {
        return kResultDocumentDamaged;
    }
    const std::size_t bytes = loadU16(in + 22);
    if (bytes > transfer.length - kOldLabelRecordHeadBytes) {
        return kResultDocumentDamaged;
    }
    // Read as signed, so a negative level passes the test below. The test comes before the label
    // is touched, so a refused record leaves it unchanged.
    const std::int32_t level = loadI16(in + 0);
    if (level > kHighestOriginLevel) {
        return kResultRecordNotUnderstood;
    }
    int lost = 0;
    std::u16string text;
    if (bytes > 0) {
        const char* source = reinterpret_cast<const char*>(in + kOldLabelRecordHeadBytes);
        // First pass: a null destination asks only for the number of UTF-16 units, which sizes the
        // buffer for the second pass.
        const int units =
            encodedTextToWide(options.encoding, 0, source, static_cast<int>(bytes), nullptr, &lost);
        if (units > 0) {
            text.assign(static_cast<std::size_t>(units), u'\0');
            char16_t* destination = text.data();
            lost = 0;
            // Trims the text to the units really written, in case the second pass yields fewer
            // than were counted.
            text.resize(static_cast<std::size_t>(encodedTextToWide(
                options.encoding, units, source, static_cast<int>(bytes), &destination, &lost)));
        }
    }
    if (storeLabelText(label, text, options.standalone) != kResultSuccess) {
        return kResultOutOfMemory;
    }
    freeMfsTree(label->tree);
    label->tree = nullptr;
    // word1 and word2 are not in this layout and keep the values the label had before the read.
    label->originLevel = level;
    label->showLabel = loadU16(in + 2);
    label->nameQuoted = loadU16(in + 4);
    label->labelOffsetX = loadI16(in + 6);
    label->labelOffsetY = loadI16(in + 8);
    label->labelParam = loadDouble(in + 14);
    return lost != 0 ? kResultCharactersLost : kResultSuccess;
}

// Clamps instead of letting the cast wrap, which could turn a large counter into a small,
// plausible one: 70000 is stored as 65535, not 4464. As 65535 is above both read limits, such a
// slot is later not taken.
std::uint16_t storedCounterField(std::int32_t value) {
    return static_cast<std::uint16_t>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

bool counterTakesSlot(const std::uint8_t* slot) {
    return loadU16(slot) <= kMaxStoredCounterPosition && loadU16(slot + 2) <= kMaxStoredCounterRound;
}

// The record has no field for the numbered counter, so it starts again at 1. The third field of
// the slot is not read.
void takeCounter(LabelCounter& counter, const std::uint8_t* slot) {
    counter.position = loadU16(slot);
    counter.round = loadU16(slot + 2);
    counter.numbered = 1;
}

void writeCounter(std::uint8_t* slot, const LabelCounter& counter) {
    storeU16(slot, storedCounterField(counter.position));
    storeU16(slot + 2, storedCounterField(counter.round));
    storeU16(slot + 4, 0);
}

// Mode and size checks shared by the two counter records; -1 to go on.
int beginCounterTransfer(RecordTransfer& transfer, std::size_t size) {
    if (!knownMode(transfer.mode)) {
        return kResultBadTransferMode;
    }
    if (transfer.mode == TransferMode::Measure) {
        transfer.length = size;
        return kResultSuccess;
    }
    if (transfer.mode == TransferMode::Write) {
        if (transfer.output == nullptr || transfer.length < size) {
            return kResultDocumentDamaged;
        }
        transfer.length = size;
        return -1;
    }
    return transfer.input == nullptr || transfer.length < size ? kResultDocumentDamaged : -1;
}

// Reading, writing and labelCountersRecordHolds all use this mapping; a change here changes the
// stored format for all three.
int sequenceOfSlot(int slot) {
    return slot == kCountersSequence20Slot ? kNumberedSequence : slot;
}

}  // namespace

int convertStoredLabelText(RecordTransfer& transfer, ObjectLabel* label,
                           const LabelRecordOptions& options) {
    if (!knownMode(transfer.mode)) {
        return kResultBadTransferMode;
    }
    const bool older = options.layout == LabelLayout::Older;
    if (transfer.mode == TransferMode::Read) {
        return older ? readOlder(transfer, label, options)
                     : readCurrent(transfer, label, options.standalone);
    }
    // Measure takes this path too: the writers return the size before they look at the output.
    return older ? writeOlder(transfer, *label, options) : writeCurrent(transfer, *label);
}

int transferLabelCountersRecord(RecordTransfer& transfer, Sketch* sketch) {
    const int begun = beginCounterTransfer(transfer, kLabelCountersRecordBytes);
    if (begun >= 0) {
        return begun;
    }
    if (transfer.mode == TransferMode::Write) {
        for (int slot = 0; slot < kLabelCountersSlots; ++slot) {
            writeCounter(transfer.output + 6 * slot,
                         sketch->labelCounters[static_cast<std::size_t>(sequenceOfSlot(slot))]);
        }
        return kResultSuccess;
    }
    // All slots are tested before the first is taken, so the sketch never ends up with a mix of
    // stored and earlier counters.
    for (int slot = 0; slot < kLabelCountersSlots; ++slot) {
        if (!counterTakesSlot(transfer.input + 6 * slot)) {
            return kResultSuccess;
        }
    }
    for (int slot = 0; slot < kLabelCountersSlots; ++slot) {
        takeCounter(sketch->labelCounters[static_cast<std::size_t>(sequenceOfSlot(slot))],
                    transfer.input + 6 * slot);
    }
    return transfer.length > kLabelCountersRecordBytes ? kResultReadWithWarning : kResultSuccess;
}

bool labelCountersRecordHolds(int sequence) {
    for (int slot = 0; slot < kLabelCountersSlots; ++slot) {
        if (sequenceOfSlot(slot) == sequence) {
            return true;
        }
    }
    return false;
}

// The kind is tested first because it indexes the sketch's counters directly; a bad kind is
// reported even when the mode is also wrong.
int transferLabelCounterRecord(RecordTransfer& transfer, Sketch* sketch, int kind) {
    if (kind < 0 || kind >= kLabelSequenceCount) {
        return kResultDocumentDamaged;
    }
    const int begun = beginCounterTransfer(transfer, kLabelCounterRecordBytes);
    if (begun >= 0) {
        return begun;
    }
    LabelCounter& counter = sketch->labelCounters[static_cast<std::size_t>(kind)];
    if (transfer.mode == TransferMode::Write) {
        writeCounter(transfer.output, counter);
        return kResultSuccess;
    }
    // A counter out of range is skipped with success: the sketch keeps the counter it has and the
    // rest of the document can go on loading.
    if (!counterTakesSlot(transfer.input)) {
        return kResultSuccess;
    }
    takeCounter(counter, transfer.input);
    return transfer.length > kLabelCounterRecordBytes ? kResultReadWithWarning : kResultSuccess;
}

}  // namespace trellion
