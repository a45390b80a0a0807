/*
 * Checks that a sketch's header survives being written and read back in several file formats. One
 * function, transferSketchHeader, handles both directions, and the fixture's write and read
 * helpers run it over a byte vector. Window size and object count travel through a context shared
 * by both directions, so a test resets them before reading if it wants to see them restored. Tests
 * also look at the raw bytes, because the offsets and codes are part of the file format.
 */
#include "model/sketch/sketch_header.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "model/geometry/display_units.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch.h"
#include "model_test_support.h"

namespace trellion {
namespace {

using testing::SketchTest;

class SketchHeaderTest : public SketchTest {
  protected:
    int write(std::int32_t format, std::vector<std::uint8_t>& out) {
        // The result is the transfer's status, 0 for success. The captured context supplies the
        // document's window size and the object count.
        return testing::writeRecordWith(format, out, [&](RecordTransfer& transfer) {
            return transferSketchHeader(transfer, *sketch, context);
        });
    }
    int read(const std::vector<std::uint8_t>& bytes, std::int32_t format, Sketch& into) {
        return testing::readRecordWith(bytes, format, [&](RecordTransfer& transfer) {
            return transferSketchHeader(transfer, into, context);
        });
    }

    DocumentWindowSize window;
    // Points at the window member above, so assigning to window is enough to change what the next
    // transfer sees.
    SketchHeaderContext context{&window, 0};
};

TEST_F(SketchHeaderTest, LaterFormatsStoreThePageIdAndTheDocumentsWindowSize) {
    window = DocumentWindowSize{640, 480};
    // Only the top left corner matters here. The right and bottom edges are rebuilt from the
    // document's size on reading: -20 + 640 = 620 and 10 + 480 = 490.
    sketch->window = Rect16{-20, 10, 0, 0};
    sketch->pageId = 0x8007;
    sketch->snapToGrid = 1;
    sketch->prefs.angleUnit = kSignedDegrees;
    sketch->prefs.lengthUnit = kInches;
    sketch->prefs.traceFade = 9;
    context.objectCount = 12;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(write(5, bytes), 0);
    ASSERT_EQ(bytes.size(), kSketchHeaderSize);
    EXPECT_EQ(loadU16(&bytes[8]), 0x8007);
    EXPECT_EQ(loadU16(&bytes[10]), 1);
    EXPECT_EQ(loadU16(&bytes[16]), 2);
    EXPECT_EQ(loadU16(&bytes[18]), 2);
    EXPECT_EQ(loadU16(&bytes[20]), 9);
    EXPECT_EQ(loadU32(&bytes[24]), 12u);

    Sketch* copy = newSketch(nullptr);
    // Zeroed so that the 12 checked below can only have come from the bytes.
    context.objectCount = 0;
    EXPECT_EQ(read(bytes, 5, *copy), 0);
    EXPECT_EQ(copy->window, (Rect16{-20, 10, 620, 490}));
    // The id as it was made, bit 15 and all: one form in memory and on file.
    EXPECT_EQ(copy->pageId, 0x8007);
    EXPECT_EQ(copy->snapToGrid, 1);
    EXPECT_EQ(copy->prefs.angleUnit, kSignedDegrees);
    EXPECT_EQ(copy->prefs.lengthUnit, kInches);
    EXPECT_EQ(copy->prefs.traceFade, 9);
    EXPECT_EQ(context.objectCount, 12u);
    freeSketch(copy);
}

// The header carries the real trace fade, so formats without preference
// records keep it; a stored value beyond the fastest fade reads as it.
TEST_F(SketchHeaderTest, TheTraceFadeIsStoredAsItIsWithinItsRange) {
    // Values below 0 are stored as 0 and values above 16 as 16, in the first format as well as in
    // the later one.
    const struct {
        std::int32_t fade;
        std::uint16_t stored;
    } cases[] = {{0, 0}, {1, 1}, {16, 16}, {-3, 0}, {40, 16}};
    for (std::int32_t format : {1, 5}) {
        for (const auto& c : cases) {
            sketch->prefs.traceFade = c.fade;
            std::vector<std::uint8_t> bytes;
            ASSERT_EQ(write(format, bytes), 0);
            EXPECT_EQ(loadU16(&bytes[20]), c.stored) << c.fade;
            Sketch* copy = newSketch(nullptr);
            EXPECT_EQ(read(bytes, format, *copy), 0);
            EXPECT_EQ(copy->prefs.traceFade, c.stored) << c.fade;
            freeSketch(copy);
        }
    }
    // A header made by hand is needed here: the writer limits the value itself, so it would never
    // produce the 40 that the reader has to bring down to 16.
    std::vector<std::uint8_t> bytes(kSketchHeaderSize, 0);
    storeU16(&bytes[20], 40);
    Sketch* copy = newSketch(nullptr);
    EXPECT_EQ(read(bytes, 5, *copy), 0);
    EXPECT_EQ(copy->prefs.traceFade, 16);
    freeSketch(copy);
}

// Format 1 uses bytes 8 to 11 for the bottom right corner, where format 5 keeps the page id and
// the grid setting. The corner is 10 + 300 = 310 and 20 + 200 = 220, and a copy read from this
// format has page id 0.
TEST_F(SketchHeaderTest, FormatOneStoresTheCornersAndFixesTheWindowSize) {
    window = DocumentWindowSize{300, 200};
    sketch->window = Rect16{10, 20, 0, 0};
    sketch->pageId = 7;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(write(1, bytes), 0);
    EXPECT_EQ(loadU16(&bytes[8]), 310);
    EXPECT_EQ(loadU16(&bytes[10]), 220);
    // With the size emptied, the first sketch read supplies it: 310 - 10 = 300 wide and 220 - 20 =
    // 200 high.
    window = DocumentWindowSize{};
    Sketch* copy = newSketch(nullptr);
    EXPECT_EQ(read(bytes, 1, *copy), 0);
    EXPECT_EQ(copy->window, (Rect16{10, 20, 310, 220}));
    EXPECT_EQ(copy->pageId, 0);
    EXPECT_EQ(window.width, 300);
    EXPECT_EQ(window.height, 200);
    storeU16(&bytes[8], 999);  // a later sketch keeps the size the first one fixed
    EXPECT_EQ(read(bytes, 1, *copy), 0);
    EXPECT_EQ(window.width, 300);
    freeSketch(copy);
}

// Corners past the edge of the sketch's coordinates stop at ±30000 rather
// than wrapping round 16 bits.
TEST_F(SketchHeaderTest, WindowCornersStayWithinTheSketchCoordinates) {
    std::vector<std::uint8_t> bytes(36, 0);
    storeU16(&bytes[4], static_cast<std::uint16_t>(32000));
    storeU16(&bytes[6], static_cast<std::uint16_t>(-29900));
    // The stored left edge of 32000 is itself held to 30000, and adding 1000 for the right edge
    // stops there too. The bottom would be -29900 - 500 = -30400 and stops at -30000.
    window = DocumentWindowSize{1000, -500};
    Sketch* copy = newSketch(nullptr);
    EXPECT_EQ(read(bytes, 3, *copy), 0);
    EXPECT_EQ(copy->window, (Rect16{30000, -29900, 30000, -30000}));

    // In format 1 the corner is read directly, so -32768 is raised to -30000 while 100 is kept.
    // The size is then taken between the limited corners, and the height is 100 + 29900 = 30000.
    storeU16(&bytes[8], static_cast<std::uint16_t>(-32768));
    storeU16(&bytes[10], 100);
    window = DocumentWindowSize{};
    EXPECT_EQ(read(bytes, 1, *copy), 0);
    EXPECT_EQ(copy->window, (Rect16{30000, -29900, -30000, 100}));
    EXPECT_EQ(window.width, -32768);  // 60000 does not fit: held to 16 bits
    EXPECT_EQ(window.height, 30000);
    freeSketch(copy);

    // The writer applies the same limit: 29800 + 1000 becomes 30000 and -29800 - 1000 becomes
    // -30000.
    sketch->window = Rect16{29800, -29800, 0, 0};
    window = DocumentWindowSize{1000, -1000};
    std::vector<std::uint8_t> written;
    ASSERT_EQ(write(1, written), 0);
    // The bytes load as unsigned, so the cast is needed to compare with a negative corner; -30000
    // would otherwise read as 35536.
    EXPECT_EQ(static_cast<std::int16_t>(loadU16(&written[8])), 30000);
    EXPECT_EQ(static_cast<std::int16_t>(loadU16(&written[10])), -30000);
}

TEST_F(SketchHeaderTest, LengthsAndUnitsGiveTheirCodes) {
    std::vector<std::uint8_t> bytes(36, 0);
    storeU16(&bytes[16], 7);  // angle unit out of range reads as radians
    storeU16(&bytes[18], 9);  // length unit out of range reads as centimetres
    // Unknown unit codes are replaced and the read still succeeds. It goes into the fixture's own
    // sketch, which is the current one, so the display units must follow.
    EXPECT_EQ(read(bytes, 5, *sketch), 0);
    EXPECT_EQ(sketch->prefs.angleUnit, kRadians);
    EXPECT_EQ(sketch->prefs.lengthUnit, kCentimetres);
    EXPECT_EQ(displayUnits().angleUnit, kRadians) << "the current sketch's units changed";
    // A record of the wrong length is reported by status, with different codes for one that is too
    // long and one that is too short.
    bytes.resize(40, 0);
    EXPECT_EQ(read(bytes, 5, *sketch), 4);
    bytes.resize(30);
    EXPECT_EQ(read(bytes, 5, *sketch), 40);

    // On writing, an unknown unit does return an error code, yet the record is still produced with
    // the fallback unit in it.
    sketch->prefs.angleUnit = 3;
    EXPECT_EQ(write(5, bytes), 5);
    EXPECT_EQ(loadU16(&bytes[16]), kRadians);
    // The angle unit is made valid again so that the second error can only come from the length
    // unit.
    sketch->prefs.angleUnit = kDegrees;
    sketch->prefs.lengthUnit = 3;
    EXPECT_EQ(write(5, bytes), 5);
    EXPECT_EQ(loadU16(&bytes[18]), kCentimetres);
}

}  // namespace
}  // namespace trellion
