// The stored data of a measurement: its caption record, then the 6-byte
// value-format record (name mode and precision), byte for byte both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../calculation_sketch.h"
#include "compute/measurements/measure_kind.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "mathtext/captions/caption_record.h"
#include "mathtext/tree/mfs_text_run.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

// Writes a distance measurement to a byte vector and reads such bytes back into the same object,
// with streamMeasureData serving both directions. Since the object read into is the one that was
// written, tests change its precision or name mode in between; a restored value must then have
// come from the record. The layout number picks the form of the record, and writer and reader have
// to be given the same one. Damaged input is made by patching or cutting a good record.
class MeasurementRecordTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        sketchPrefs()->lengthUnit = 0;
        refreshDisplayUnits();
        // The points form a 3-4-5 triangle, so the distance is exactly 50 pixels and needs no
        // decimals.
        distance = constructInSketch(constraint::MeasurementDistance,
                                     {freePointInSketch(0, 0), freePointInSketch(30, 40)});
        ASSERT_NE(distance, nullptr);
    }
    // The result code is optional so that callers interested only in the bytes can leave it out;
    // the layout defaults to the current tests' kFormat.
    std::vector<std::uint8_t> written(GObj* obj, int* result = nullptr, std::int32_t format = kFormat) {
        std::vector<std::uint8_t> out;
        const int code = writeRecordWith(format, out, [obj](RecordTransfer& t) {
            return streamMeasureData(t, obj);
        });
        if (result != nullptr) {
            *result = code;
        }
        return out;
    }
    int read(const std::vector<std::uint8_t>& bytes, std::int32_t format = kFormat) {
        return readRecordWith(bytes, format,
                              [this](RecordTransfer& t) { return streamMeasureData(t, distance); });
    }
    // The value-format record follows the caption record.
    static std::size_t formatAt(const std::vector<std::uint8_t>& bytes) {
        return captionRecordEnd(loadU32(bytes.data() + 4));
    }
    static constexpr std::int32_t kFormat = 5;
    GObj* distance = nullptr;
};

TEST_F(MeasurementRecordTest, RoundTripsByteForByte) {
    measureData(distance).precision = 3;
    measureData(distance).nameMode = kCurrentLabel;
    int result = -1;
    const std::vector<std::uint8_t> bytes = written(distance, &result);
    ASSERT_EQ(result, kResultSuccess);
    const std::size_t at = formatAt(bytes);
    // The 6-byte record has a 2-byte length before it, which makes 8.
    ASSERT_EQ(bytes.size(), at + 8);
    // As little-endian 16-bit numbers this reads: length 6, name mode 3 for the current label,
    // precision 3, and a closing zero.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + at, bytes.end()),
              (std::vector<std::uint8_t>{6, 0, 3, 0, 3, 0, 0, 0}));
    // Both fields are set to something else first, or a read that did nothing would pass as well.
    measureData(distance).precision = 0;
    measureData(distance).nameMode = kNameFromTemplate;
    ASSERT_EQ(read(bytes), kResultSuccess);
    EXPECT_EQ(measureData(distance).precision, 3);
    EXPECT_EQ(measureData(distance).nameMode, kCurrentLabel);
    EXPECT_EQ(written(distance), bytes);
}

TEST_F(MeasurementRecordTest, ReadingClampsAndTakesTheCustomName) {
    const std::vector<std::uint8_t> plain = written(distance);
    const std::size_t at = formatAt(plain);
    // The first two columns are what is stored, the last two what must be read: precision 9 is cut
    // to 5, and the unknown name mode 7 becomes 3, the current label.
    const struct {
        std::uint16_t nameMode;
        std::uint16_t precision;
        std::int32_t readMode;
        std::int32_t readPrecision;
    } cases[] = {
        {0, 9, kNameFromTemplate, 5},
        {3, 5, kCurrentLabel, 5},
        {7, 2, kCurrentLabel, 2},
        {1, 0, kNoName, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = plain;
        // From the start of the length field the name mode lies 2 bytes on and the precision 4.
        storeU16(bytes.data() + at + 2, c.nameMode);
        storeU16(bytes.data() + at + 4, c.precision);
        ASSERT_EQ(read(bytes), kResultSuccess);
        EXPECT_EQ(measureData(distance).nameMode, c.readMode) << c.nameMode;
        EXPECT_EQ(measureData(distance).precision, c.readPrecision) << c.precision;
        EXPECT_EQ(measureData(distance).customName, nullptr);
    }
    // In name mode 2 the caption record holds the name.
    measureData(distance).nameMode = kCustomName;
    measureData(distance).customName = newMfsText(u"span");
    const std::vector<std::uint8_t> named = written(distance);
    // The name is stored inside the caption record, so the whole record grows and the format's
    // offset must be worked out afresh for these bytes.
    ASSERT_GT(named.size(), plain.size());
    setValueNameMode(distance, kNameFromTemplate);  // drops the custom name
    storeU16(const_cast<std::uint8_t*>(named.data()) + formatAt(named) + 2, kCustomName);
    ASSERT_EQ(read(named), kResultSuccess);
    EXPECT_EQ(measureData(distance).nameMode, kCustomName);
    EXPECT_EQ(plainTextOf(measureData(distance).customName), "span");
    // Reading restores the name but builds no caption; the text appears with the recompute below.
    EXPECT_EQ(plainTextOf(measureData(distance).caption), "");
    measureData(distance).precision = 0;
    recomputeGObj(distance, nullptr, false);
    EXPECT_EQ(plainTextOf(measureData(distance).caption), "span = 50 pixels");
}

// Beside a headerless caption the value format is u32 0, u16 1, u16 precision:
// it keeps at most 4 decimals and no name mode.
TEST_F(MeasurementRecordTest, OlderLayoutRoundTrips) {
    constexpr std::int32_t kOlder = kHeaderlessCaptionLayout;
    // Precision 5 is stored as 4 and stays 4 when read. The name mode column is input only, since
    // what comes back is the template mode in each case.
    const struct {
        std::int32_t precision;
        std::int32_t nameMode;
        std::uint8_t storedPrecision;
        std::int32_t readPrecision;
    } cases[] = {
        {0, kNameFromTemplate, 0, 0},
        {2, kCurrentLabel, 2, 2},
        {4, kNoName, 4, 4},
        {5, kNameFromTemplate, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.precision);
        measureData(distance).precision = c.precision;
        measureData(distance).nameMode = c.nameMode;
        int result = -1;
        const std::vector<std::uint8_t> bytes = written(distance, &result, kOlder);
        ASSERT_EQ(result, kResultSuccess);
        ASSERT_GE(bytes.size(), 8u);
        // The caption has no header to give its length here, so the format is checked as the last
        // 8 bytes.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 8, bytes.end()),
                  (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, c.storedPrecision, 0}));
        // No case expects 1, so a precision left untouched by the read would show. The name mode
        // isn't reset, so the read must itself replace the one the case had set.
        measureData(distance).precision = 1;
        ASSERT_EQ(read(bytes, kOlder), kResultSuccess);
        EXPECT_EQ(measureData(distance).precision, c.readPrecision);
        EXPECT_EQ(measureData(distance).nameMode, kNameFromTemplate);
        EXPECT_EQ(written(distance, nullptr, kOlder), bytes);
        // Dropping two bytes removes just the precision, and a record that ends there must be
        // refused rather than filled up with a default.
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 2);
        EXPECT_EQ(read(cut, kOlder), kResultDocumentDamaged);
    }
}

// The fuzzer's finding: an older record that claims a precision past the
// older layout's 4 decimals read as 5, then was written as 4. It reads as 4,
// and what it writes reads back the same, in every layout at or below it.
TEST_F(MeasurementRecordTest, AnOlderRecordReadsAsItWritesBack) {
    const std::vector<std::uint8_t> found = {0x0a, 0x00, 0xfb, 0xff, 0x00, 0x00, 0xff, 0xff,
                                             0xff, 0x00, 0x0a, 0x00, 0xfb, 0xfb, 0xbf, 0xbf};
    for (std::int32_t layout = 0; layout <= kHeaderlessCaptionLayout; ++layout) {
        SCOPED_TRACE(layout);
        ASSERT_EQ(read(found, layout), kResultSuccess);
        // What the first read produced is the yardstick: writing it and reading it again must
        // change neither field.
        const std::int32_t precision = measureData(distance).precision;
        const std::int32_t nameMode = measureData(distance).nameMode;
        EXPECT_EQ(precision, 4);
        const std::vector<std::uint8_t> again = written(distance, nullptr, layout);
        ASSERT_EQ(read(again, layout), kResultSuccess);
        EXPECT_EQ(measureData(distance).precision, precision);
        EXPECT_EQ(measureData(distance).nameMode, nameMode);
    }
}

TEST_F(MeasurementRecordTest, DamagedRecordsAreRefused) {
    const std::vector<std::uint8_t> good = written(distance);
    const std::size_t at = formatAt(good);
    std::vector<std::uint8_t> shortLength = good;
    // The length field claims 4 bytes while the 6 bytes themselves are still there, so the refusal
    // must come from the length and not from running out of input.
    storeU16(shortLength.data() + at, 4);
    std::vector<std::uint8_t> badTag = good;
    // Flipping the bits of the first byte is certain to give another tag, whatever the right one
    // is.
    badTag[0] ^= 0xFF;
    // The second case keeps 4 bytes of the format, its length and name mode, and ends before the
    // precision.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"caption only", std::vector<std::uint8_t>(good.begin(), good.begin() + at)},
        {"format cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + at + 4)},
        {"format length below 6", shortLength},
        {"not a caption record", badTag},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.bytes), kResultDocumentDamaged) << c.name;
    }
    // The same object still takes the good record after the refusals, so a failed read doesn't
    // spoil it for the next one.
    EXPECT_EQ(read(good), kResultSuccess);
}

}  // namespace
}  // namespace trellion::testing
