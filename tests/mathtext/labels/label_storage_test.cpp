// Label text in memory and the stored forms of labels and label counters.
// Every stored record is read from a buffer of its exact length.
#include <cstring>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "label_fixture.h"
#include "mathtext/labels/label_records.h"
#include "mathtext/labels/label_sequences.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {
namespace {

using testing::LabelTest;

// The letters run A to Z and start again, so a unit that is dropped or shifted shows up when texts
// are compared. With n = 300 the last unit is 'A' + 299 % 26, an N. All of them are ASCII, which
// lets the older byte layout hold them without loss.
std::u16string repeated(std::size_t n) {
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += static_cast<char16_t>(u'A' + i % 26);
    }
    return text;
}

// Works in two passes: a measuring pass finds the record's length, then the write gets a buffer of
// just that size. Measuring must succeed even where the write is refused. A caller that expects a
// refusal or a warning passes result; without it, anything but success fails the test.
std::vector<std::uint8_t> written(ObjectLabel& label, const LabelRecordOptions& options,
                                  int* result = nullptr) {
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    EXPECT_EQ(convertStoredLabelText(measure, &label, options), kResultSuccess);
    // The filler is not zero, so a byte the writer skips cannot pass for one of the zeros the
    // record must contain.
    std::vector<std::uint8_t> bytes(measure.length, 0xEE);
    RecordTransfer write;
    write.mode = TransferMode::Write;
    write.output = bytes.data();
    write.length = bytes.size();
    const int code = convertStoredLabelText(write, &label, options);
    if (result != nullptr) {
        *result = code;
    } else {
        EXPECT_EQ(code, kResultSuccess);
    }
    // Both passes have to agree on the length, whatever code the write returned.
    EXPECT_EQ(write.length, bytes.size());
    return bytes;
}

// The bytes come by value and are gone on return, so the label must hold its own copy of the text
// for the later checks to work. The caller frees that text with freeLabelTextRecord.
int readInto(ObjectLabel* label, std::vector<std::uint8_t> bytes,
             const LabelRecordOptions& options = {}) {
    RecordTransfer read;
    read.mode = TransferMode::Read;
    read.input = bytes.data();
    read.length = bytes.size();
    return convertStoredLabelText(read, label, options);
}

// The larger fields get values that differ from each other, so two swapped fields are noticed. The
// negative offset tests the sign, and 0.25 has an exact binary form. Text too long for the label
// itself is on the heap, and whoever receives the returned label has to free it.
ObjectLabel sampleLabel(std::u16string_view text) {
    ObjectLabel label{};
    EXPECT_EQ(storeLabelText(&label, text, false), kResultSuccess);
    label.originLevel = 6;
    label.showLabel = 1;
    label.nameQuoted = 1;
    label.word1 = 0x11223344;
    label.labelParam = 0.25;
    label.labelOffsetX = -7;
    label.labelOffsetY = 5;
    label.word2 = 0x55667788;
    return label;
}

// textLength counts heap text only: it stays 0 for the seven units of "A[1234]" and becomes 8 for
// "A[12345]". A length of 0 therefore does not mean that the label is empty.
TEST_F(LabelTest, ShortTextLivesInTheRecordAndLongerTextOnTheHeap) {
    GObj* a = freePoint(10, 10);
    ASSERT_EQ(setObjectLabel(u"A[1234]", a, false), kResultSuccess);
    EXPECT_EQ(a->label.textLength, 0);
    EXPECT_EQ(text(a), "A[1234]");
    ASSERT_EQ(setObjectLabel(u"A[12345]", a, false), kResultSuccess);
    EXPECT_EQ(a->label.textLength, 8);
    // The heap block has room for a terminator after the eight counted units.
    EXPECT_EQ(labelHeapText(a->label)[8], u'\0');
    EXPECT_EQ(text(a), "A[12345]");
    // Going back to a short text must reset textLength, or the label would still count as having
    // heap text.
    ASSERT_EQ(setObjectLabel(u"Q", a, false), kResultSuccess);
    EXPECT_EQ(a->label.textLength, 0);
    EXPECT_EQ(text(a), "Q");
}

// An unchanged tree pointer shows that the label was not rebuilt, and an empty invalidRect that no
// redraw was requested.
TEST_F(LabelTest, SettingTheSameTextChangesNothing) {
    GObj* a = freePoint(50, 50);
    showObjectLabel(a, true, nullptr, true);
    // A copy, so that the text passed in below does not point into the label being set.
    const std::u16string same(labelText(a->label));
    MfsNode* tree = a->label.tree;
    ASSERT_NE(tree, nullptr);
    // Emptied here so that only the calls below can put something into it.
    sketch->invalidRect = kEmptyRect16;
    EXPECT_EQ(setObjectLabel(same, a, true), kResultSuccess);
    EXPECT_EQ(a->label.tree, tree);
    EXPECT_EQ(sketch->invalidRect, kEmptyRect16);
    // Different text invalidates the old and the new label.
    EXPECT_EQ(setObjectLabel(u"Pivot", a, true), kResultSuccess);
    EXPECT_FALSE(rectIsEmpty(sketch->invalidRect));
}

// The hook refuses every heap request it is asked about. The old text "AB" is not kept when the
// longer one fails: the label ends up empty, with textLength 0 and no heap text to look for.
TEST_F(LabelTest, RefusedHeapLeavesAnEmptyLabel) {
    GObj* a = freePoint(10, 10);
    ASSERT_EQ(setObjectLabel(u"AB", a, false), kResultSuccess);
    setHeapRefusalHook([](std::size_t) { return true; });
    EXPECT_EQ(setObjectLabel(u"Longer text", a, false), kResultOutOfMemory);
    // Removed before the checks, so that nothing after the tested call is refused memory.
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(text(a), "");
    EXPECT_EQ(a->label.textLength, 0);
}

// No text, the longest inline text, the shortest on the heap, a long one.
constexpr std::size_t kTextLengths[] = {0, kInlineLabelUnits, kInlineLabelUnits + 1, 300};

TEST_F(LabelTest, StoredRecordIsFieldByFieldWithZerosForTheTextRoom) {
    for (const std::size_t length : kTextLengths) {
        SCOPED_TRACE(length);
        ObjectLabel label = sampleLabel(repeated(length));
        const std::vector<std::uint8_t> bytes = written(label, {});
        // A head of 48 bytes, two bytes for each unit and a two-byte terminator: 50 bytes for no
        // text, 64 for seven units, 650 for 300.
        ASSERT_EQ(bytes.size(), 2 * length + 50);
        // These bytes stay zero even for a text that the label holds inline; the characters are
        // stored only from byte 48 on.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0) << "no memory reaches the file";
        }
        EXPECT_EQ(loadU16(&bytes[8]), length);
        EXPECT_EQ(loadU16(&bytes[10]), 0);
        EXPECT_EQ(loadU32(&bytes[12]), 0u);
        EXPECT_EQ(loadU32(&bytes[16]), 6u);
        EXPECT_EQ(loadU32(&bytes[20]), 1u);
        EXPECT_EQ(loadU32(&bytes[24]), 1u);
        EXPECT_EQ(loadU32(&bytes[28]), 0x11223344u);
        EXPECT_EQ(loadU32(&bytes[32]), 0u);  // 0.25 little-endian
        // The double 0.25 is 0x3FD0000000000000, so its low half is zero and its high half follows
        // four bytes later.
        EXPECT_EQ(loadU32(&bytes[36]), 0x3FD00000u);
        // The offset -7 as a 16-bit two's complement number: 65536 - 7 = 0xFFF9.
        EXPECT_EQ(loadU16(&bytes[40]), 0xFFF9u);
        EXPECT_EQ(loadU16(&bytes[42]), 5u);
        EXPECT_EQ(loadU32(&bytes[44]), 0x55667788u);
        for (std::size_t i = 0; i < length; ++i) {
            EXPECT_EQ(loadU16(&bytes[48 + 2 * i]), u'A' + i % 26);
        }
        EXPECT_EQ(loadU16(&bytes[48 + 2 * length]), 0);

        // Into an object: short text inline, longer on the heap.
        ObjectLabel back{};
        ASSERT_EQ(readInto(&back, bytes), kResultSuccess);
        // The record stores the true length, but an object's label reports 0 for up to
        // kInlineLabelUnits units.
        EXPECT_EQ(back.textLength, length > kInlineLabelUnits ? length : 0);
        EXPECT_EQ(labelText(back), repeated(length));
        EXPECT_EQ(back.tree, nullptr);
        // Writing the label again must give the same bytes, which also covers the fields not
        // compared one by one.
        EXPECT_EQ(written(back, {}), bytes);
        // A standalone record keeps its text on the heap.
        ObjectLabel standalone;
        // The label was declared without an initialiser, so it has to be set up before the read,
        // unlike the value-initialised one above.
        initLabelTextRecord(&standalone);
        ASSERT_EQ(readInto(&standalone, bytes, {.standalone = true}), kResultSuccess);
        EXPECT_EQ(standalone.textLength, length);
        EXPECT_EQ(labelText(standalone), repeated(length));
        // Each of the three labels owns its own text, so each is freed, on every pass of the loop.
        freeLabelTextRecord(&label);
        freeLabelTextRecord(&back);
        freeLabelTextRecord(&standalone);
    }
}

TEST_F(LabelTest, OlderRecordIsByteTextAfterItsHead) {
    const int encoding = defaultTextEncoding();
    for (const std::size_t length : kTextLengths) {
        SCOPED_TRACE(length);
        ObjectLabel label = sampleLabel(repeated(length));
        const LabelRecordOptions older{.layout = LabelLayout::Older, .encoding = encoding};
        const std::vector<std::uint8_t> bytes = written(label, older);
        // A head of 24 bytes, one byte for each character and at least one more, rounded up to an
        // even size. Seven characters give 33 & ~1 = 32 bytes, eight give 34.
        ASSERT_EQ(bytes.size(), (length + 26) & ~std::size_t{1});
        // The level and the two flags take 16 bits each here, against 32 in the current layout.
        EXPECT_EQ(loadU16(&bytes[0]), 6u);
        EXPECT_EQ(loadU16(&bytes[2]), 1u);
        EXPECT_EQ(loadU16(&bytes[4]), 1u);
        EXPECT_EQ(loadU16(&bytes[6]), 0xFFF9u);
        EXPECT_EQ(loadU16(&bytes[8]), 5u);
        EXPECT_EQ(loadU32(&bytes[10]), 0u);
        EXPECT_EQ(loadU32(&bytes[18]), 0x3FD00000u);
        EXPECT_EQ(loadU16(&bytes[22]), length);
        for (std::size_t i = 0; i < length; ++i) {
            EXPECT_EQ(bytes[24 + i], 'A' + i % 26);
        }
        ObjectLabel back{};
        ASSERT_EQ(readInto(&back, bytes, older), kResultSuccess);
        EXPECT_EQ(labelText(back), repeated(length));
        EXPECT_EQ(back.labelOffsetX, -7);
        EXPECT_EQ(back.labelParam, 0.25);
        EXPECT_EQ(written(back, older), bytes);
        freeLabelTextRecord(&label);
        freeLabelTextRecord(&back);
    }
}

TEST_F(LabelTest, DamagedAndRefusedLabelRecords) {
    ObjectLabel label = sampleLabel(u"ABCDEF");
    std::vector<std::uint8_t> current = written(label, {});
    const LabelRecordOptions older{.layout = LabelLayout::Older, .encoding = defaultTextEncoding()};
    std::vector<std::uint8_t> old = written(label, older);

    ObjectLabel into{};
    // A text longer than the record holds, in either layout.
    std::vector<std::uint8_t> longText = current;
    // Forty units would need 2 * 40 + 50 = 130 bytes, but this record of six units has 62.
    storeU16(&longText[8], 40);
    EXPECT_EQ(readInto(&into, longText), kResultDocumentDamaged);
    std::vector<std::uint8_t> oldLongText = old;
    // The older record is only 32 bytes long, far short of 200 characters.
    storeU16(&oldLongText[22], 200);
    EXPECT_EQ(readInto(&into, oldLongText, older), kResultDocumentDamaged);
    // One byte less than the 48-byte head.
    EXPECT_EQ(readInto(&into, std::vector<std::uint8_t>(current.begin(), current.begin() + 47)),
              kResultDocumentDamaged);
    // One byte less than the older layout's 24-byte head.
    EXPECT_EQ(readInto(&into, std::vector<std::uint8_t>(old.begin(), old.begin() + 23), older),
              kResultDocumentDamaged);
    // An older record's origin level above 8.
    std::vector<std::uint8_t> oldLevel = old;
    storeU16(&oldLevel[0], 9);
    EXPECT_EQ(readInto(&into, oldLevel, older), kResultRecordNotUnderstood);
    // None of the refused reads above may leave text behind in the label.
    EXPECT_EQ(labelText(into), u"");
    label.originLevel = 9;
    int result = 0;
    const LabelRecordOptions checked{
        .layout = LabelLayout::Older, .encoding = defaultTextEncoding(), .checkLevel = true};
    // With checkLevel set, the writing pass refuses level 9, while the measuring pass inside
    // written still succeeds. Level 8 below is accepted.
    static_cast<void>(written(label, checked, &result));
    EXPECT_EQ(result, kResultNotWritable);
    label.originLevel = 8;
    static_cast<void>(written(label, checked, &result));
    EXPECT_EQ(result, kResultSuccess);
    // A transfer mode that is no direction.
    RecordTransfer odd;
    odd.mode = static_cast<TransferMode>(7);
    EXPECT_EQ(convertStoredLabelText(odd, &label, {}), kResultBadTransferMode);
    // Characters the code page has no form for are lost with a warning.
    ObjectLabel greek = sampleLabel(u"α1");
    // This is a warning, not a refusal: the record still comes out at its measured length.
    written(greek, older, &result);
    EXPECT_EQ(result, kResultCharactersLost);
    freeLabelTextRecord(&label);
    freeLabelTextRecord(&greek);
    freeLabelTextRecord(&into);
}

// Packs each slot as three 16-bit fields, low byte first, six bytes in all. A field of 513
// (0x0201) becomes the bytes 01 02.
std::vector<std::uint8_t> counterSlots(std::initializer_list<std::array<std::uint16_t, 3>> slots) {
    std::vector<std::uint8_t> bytes;
    for (const auto& slot : slots) {
        for (const std::uint16_t field : slot) {
            bytes.push_back(static_cast<std::uint8_t>(field));
            bytes.push_back(static_cast<std::uint8_t>(field >> 8));
        }
    }
    return bytes;
}

// Only ever reads. A negative kind, the default, selects the record with the counters of all
// sequences; any other value selects the six-byte record of that one kind.
int transferCounters(Sketch* sketch, std::vector<std::uint8_t> bytes, int kind = -1) {
    RecordTransfer read;
    read.mode = TransferMode::Read;
    read.input = bytes.data();
    read.length = bytes.size();
    return kind < 0 ? transferLabelCountersRecord(read, sketch)
                    : transferLabelCounterRecord(read, sketch, kind);
}

// Each sequence gets its own number as position and 100 more as round, so a value found in a slot
// tells which sequence it came from. Slot 11 must show 20 and 120.
TEST_F(LabelTest, CounterRecordsSlotElevenHoldsSequenceTwenty) {
    for (int sequence = 0; sequence < kLabelSequenceCount; ++sequence) {
        sketch->labelCounters[static_cast<std::size_t>(sequence)] = {sequence, 100 + sequence, 9};
    }
    std::vector<std::uint8_t> bytes(kLabelCountersRecordBytes);
    RecordTransfer write;
    write.mode = TransferMode::Write;
    write.output = bytes.data();
    write.length = bytes.size();
    ASSERT_EQ(transferLabelCountersRecord(write, sketch), kResultSuccess);
    // Thirteen slots of six bytes; slot n starts at byte 6 * n.
    ASSERT_EQ(write.length, 78u);
    EXPECT_EQ(loadU16(&bytes[6 * 3]), 3);
    EXPECT_EQ(loadU16(&bytes[6 * 11]), 20);
    EXPECT_EQ(loadU16(&bytes[6 * 11 + 2]), 120);
    // The third field is stored as zero although the sketch held 9 in numbered.
    EXPECT_EQ(loadU16(&bytes[6 * 12 + 4]), 0);

    // A fresh sketch, so that the counters checked below come from the record. The test made it
    // and must free it.
    Sketch* other = newSketch(nullptr);
    EXPECT_EQ(transferCounters(other, bytes), kResultSuccess);
    EXPECT_EQ(other->labelCounters[20].position, 20);
    // The 9 from the first sketch does not come through: after the read numbered is 1.
    EXPECT_EQ(other->labelCounters[20].numbered, 1);
    EXPECT_EQ(other->labelCounters[12].round, 112);
    EXPECT_EQ(other->labelCounters[11].position, 0) << "sequence 11 has no slot";
    freeSketch(other);
}

TEST_F(LabelTest, CounterRecordsShortLongAndOutOfRange) {
    const std::vector<std::uint8_t> record(kLabelCountersRecordBytes, 0);
    // One byte short of the full 78 is damage, while the two bytes too many below only give a
    // warning.
    EXPECT_EQ(transferCounters(sketch, std::vector<std::uint8_t>(77)), kResultDocumentDamaged);
    std::vector<std::uint8_t> longer = record;
    longer.resize(80);
    // Byte 6 starts slot 1, so this is its position. It is taken in spite of the warning.
    storeU16(&longer[6], 7);
    EXPECT_EQ(transferCounters(sketch, longer), kResultReadWithWarning);
    EXPECT_EQ(sketch->labelCounters[1].position, 7);
    // A slot out of range: nothing is taken, and the read stands.
    for (const auto& [offset, value] : {std::pair{6 * 5, 513}, std::pair{6 * 5 + 2, 32769}}) {
        std::vector<std::uint8_t> bad = record;
        storeU16(&bad[static_cast<std::size_t>(offset)], static_cast<std::uint16_t>(value));
        EXPECT_EQ(transferCounters(sketch, bad), kResultSuccess);
        // Slot 1 of the bad record holds zero. The 7 from before is still there, so one bad slot
        // makes the read drop the whole record, not just that slot.
        EXPECT_EQ(sketch->labelCounters[1].position, 7);
    }
    // The record of one kind: six bytes.
    EXPECT_EQ(transferCounters(sketch, counterSlots({{3, 2, 0}}), kind::Circle), kResultSuccess);
    EXPECT_EQ(sketch->labelCounters[kind::Circle].position, 3);
    EXPECT_EQ(sketch->labelCounters[kind::Circle].round, 2);
    // The slot's third field was zero, yet numbered becomes 1.
    EXPECT_EQ(sketch->labelCounters[kind::Circle].numbered, 1);
    // The same rule as for the full record: one byte short is damage, two bytes over a warning.
    EXPECT_EQ(transferCounters(sketch, std::vector<std::uint8_t>(5), kind::Circle),
              kResultDocumentDamaged);
    EXPECT_EQ(transferCounters(sketch, std::vector<std::uint8_t>(8), kind::Circle),
              kResultReadWithWarning);
    EXPECT_EQ(transferCounters(sketch, counterSlots({{513, 0, 0}}), kind::Point), kResultSuccess);
    // The read reports success, so only the counter itself shows that 513 was not taken.
    EXPECT_NE(sketch->labelCounters[kind::Point].position, 513);
}

}  // namespace
}  // namespace trellion
