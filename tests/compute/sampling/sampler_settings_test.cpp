// The stored sample settings: byte-exact round trips of both layouts, and
// the codes of damaged or unknown records as a table.
#include <gtest/gtest.h>

#include <vector>

#include "compute/sampling/sampler_settings.h"
#include "core/streams/byte_order.h"
#include "model/kinds/position_record.h"
#include "model/model_test_support.h"

namespace trellion::testing {
namespace {

// Lays a settings record out by hand: the domain's ends at bytes 0 and 8, the count at 16, then
// 16-bit fields from 20 on. The last two exist only from 40 bytes up, so a shorter record ignores
// those arguments. The fields before them are stored unchecked, so length must be at least 26.
std::vector<std::uint8_t> settingsBytes(double low, double high, std::uint32_t count,
                                        std::uint16_t form, std::uint16_t endKind,
                                        std::uint16_t points, std::uint16_t draggable,
                                        std::uint16_t driver, std::size_t length = 40) {
    std::vector<std::uint8_t> bytes(length, 0);
    storeF64(bytes.data(), low);
    storeF64(bytes.data() + 8, high);
    storeU32(bytes.data() + 16, count);
    storeU16(bytes.data() + 20, form);
    storeU16(bytes.data() + 22, endKind);
    storeU16(bytes.data() + 24, points);
    if (length >= 40) {
        storeU16(bytes.data() + 32, draggable);
        storeU16(bytes.data() + 34, driver);
    }
    return bytes;
}

VqdErrTag readExact(const std::vector<std::uint8_t>& bytes, const SamplerSettingsReader& reader,
                    SamplerSettings& out) {
    auto exact = exactCopy(bytes);
    return readSamplerSettings(exact.get(), bytes.size(), reader, out);
}

TEST(SamplerSettingsTest, BothLayoutsRoundTripByteForByte) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool shortForm;
    };
    const std::vector<Case> cases{
        {settingsBytes(-10, 10, 750, 0, 3, 0, 1, 0), false},
        {settingsBytes(0, 6.2831853071796, 500, 4, 3, 1, 0, 1), false},
        {settingsBytes(0, 100, 20, 4, 2, 0, 1, 2), false},
        {settingsBytes(0.25, 0.75, 1000, 2, 0, 1, 1, 0, 32), true},
    };
    for (const Case& c : cases) {
        SamplerSettings read;
        ASSERT_EQ(readExact(c.bytes, kCurrentSettingsReader, read), 0);
        // Filled with 0xAA, so a byte the writer leaves out, zero padding included, shows up as a
        // difference.
        std::vector<std::uint8_t> written(c.bytes.size(), 0xAA);
        EXPECT_EQ(writeSamplerSettings(read, c.shortForm, written.data()), 0);
        EXPECT_EQ(written, c.bytes);
    }
    // The 32-byte layout holds neither the draggable flag nor the driver. The 0 passed here for
    // draggable is not stored, so reading gives 1, and neither driver flag is set.
    SamplerSettings older;
    ASSERT_EQ(readExact(settingsBytes(1, 2, 30, 4, 1, 0, 0, 0, 32), kCurrentSettingsReader, older),
              0);
    EXPECT_EQ(older.endsDraggable, 1);
    EXPECT_EQ(older.angleDriver + older.distanceDriver, 0);
}

TEST(SamplerSettingsTest, DamagedAndUnknownRecordsGiveTheirCodes) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        SamplerSettingsReader reader;
        VqdErrTag code;
        std::int32_t form;  // as read, when read
    };
    // Form 5 tells the three readers apart: the current one takes it, the form-four one refuses it
    // with 12, and the clamping one turns it into 4 and reports success. Clamping covers the form
    // only, as an end kind of 4 is still refused.
    const std::vector<Case> cases{
        {"31 bytes", settingsBytes(0, 1, 20, 0, 3, 0, 1, 0, 31), kCurrentSettingsReader, 40, 0},
        {"no bytes", {}, kCurrentSettingsReader, 40, 0},
        {"44 bytes", settingsBytes(0, 1, 20, 1, 3, 0, 1, 0, 44), kCurrentSettingsReader, 4, 1},
        {"form 6", settingsBytes(0, 1, 20, 6, 3, 0, 1, 0), kCurrentSettingsReader, 13, 0},
        {"end kind 4", settingsBytes(0, 1, 20, 0, 4, 0, 1, 0), kCurrentSettingsReader, 13, 0},
        {"form 5 known", settingsBytes(0, 1, 20, 5, 3, 0, 1, 0), kCurrentSettingsReader, 0, 5},
        {"form 5, old reader", settingsBytes(0, 1, 20, 5, 3, 0, 1, 0), kFormFourSettingsReader,
         12, 0},
        {"form 5, clamped", settingsBytes(0, 1, 20, 5, 3, 0, 1, 0), kClampingSettingsReader, 0, 4},
        {"end kind 4, clamping reader", settingsBytes(0, 1, 20, 0, 4, 0, 1, 0),
         kClampingSettingsReader, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SamplerSettings read;
        // Starts at 0 so that a refused record shows a form of 0. The 44-byte record returns code
        // 4 and yet is read, which its form 1 proves.
        read.plotForm = 0;
        EXPECT_EQ(readExact(c.bytes, c.reader, read), c.code);
        EXPECT_EQ(read.plotForm, c.form);
    }
}

TEST(SamplerSettingsTest, TheOlderLayoutSaysWhatItLoses) {
    SamplerSettings settings;
    // The one setting changed from the defaults, and one the 32-byte layout has no room for; the
    // plain defaults then write without loss.
    settings.distanceDriver = 1;
    std::vector<std::uint8_t> out(32);
    EXPECT_EQ(writeSamplerSettings(settings, true, out.data()), kResultWrittenWithLoss);
    settings = SamplerSettings{};
    EXPECT_EQ(writeSamplerSettings(settings, true, out.data()), 0);
}

}  // namespace
}  // namespace trellion::testing
