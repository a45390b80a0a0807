/*
 * Checks how a path marker is laid out, hit and stored. laidOut places a marker at (100, 100) on a
 * path running right, and the tests then read the rounded corners, the box and the hit results
 * that come from that layout. The record test is separate: it compares exact bytes, then patches
 * them to see which values are pulled back into range and which lengths are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/result_codes.h"
#include "model/kinds/path_markers/path_marker_geometry.h"

namespace trellion {
namespace {

// The fixed position and the direction (1, 0) keep the expected corners easy to work out: along
// the path is x, across it is y. The box is copied out only when asked for.
PathMarkerData laidOut(PathMarkerProperties properties, double penWidth, Rect16* box = nullptr) {
    PathMarkerData data;
    data.properties = properties;
    const Rect16 r = layOutPathMarker(data, DPoint{100, 100}, DPoint{1, 0}, penWidth);
    if (box != nullptr) {
        *box = r;
    }
    return data;
}

// Pen width 1: size 7.5, one tick's half-length 1.2, so 18 along and 21
// across.
TEST(PathMarkerGeometryTest, OneTickWithPenWidthOneSpansEighteenAlongAndTwentyOneAcross) {
    Rect16 box;
    const PathMarkerData data = laidOut({0, 1, kTickMarks, 1}, 1, &box);
    // The stored direction is the unit direction multiplied by the marker size, not a unit vector.
    EXPECT_DOUBLE_EQ(data.direction.x, 7.5);
    EXPECT_DOUBLE_EQ(data.direction.y, 0);
    EXPECT_EQ(data.corners[1].x - data.corners[0].x, 18);
    EXPECT_EQ(data.corners[3].y - data.corners[0].y, -21);
    // Along, 100 - 7.5·1.2 = 91. Across, the half-width is 10.5, and 110.5 rounds to 111 while
    // 89.5 rounds to 90.
    EXPECT_EQ(data.corners[0], (Point16{91, 111}));
    EXPECT_EQ(data.corners[2], (Point16{109, 90}));
    // The box reaches 2 to 3 pixels past the corners, so it must not be used as the marker's exact
    // outline.
    EXPECT_EQ(box, (Rect16{88, 88, 112, 114}));
}

// Arrows sit a quarter back and grow by their own step; an arrow against the
// path turns round.
TEST(PathMarkerGeometryTest, ExtentsFollowStyleTicksAndSide) {
    // back and front are the expected x of corners 0 and 1; front is the smaller one when the
    // marker is turned round.
    struct Case {
        PathMarkerProperties properties;
        int back;
        int front;
    };
    // Size 6 at pen width 0: back = 100 + 6·(o − h), front = 100 + 6·(o + h).
    const Case cases[] = {
        {{0, 4, kTickMarks, 1}, 88, 112},   // h 1.95
        {{0, 2, kOpenArrow, 1}, 89, 108},    // h 1.575, o −0.25
        {{0, 3, kHollowArrow, 1}, 85, 112},  // h 2.2
        {{0, 3, kSolidArrow, 1}, 85, 112},   // as the hollow arrow
        {{0, 3, kSolidArrow, 0}, 115, 88},   // turned round
    };
    for (const Case& c : cases) {
        const PathMarkerData data = laidOut(c.properties, 0);
        // For the open arrow, 100 + 6·(-0.25 - 1.575) = 89.05 gives 89 and 100 + 6·(-0.25 + 1.575)
        // = 107.95 gives 108.
        EXPECT_EQ(data.corners[0].x, c.back) << c.properties.style << " " << c.properties.ticks;
        EXPECT_EQ(data.corners[1].x, c.front) << c.properties.style << " " << c.properties.ticks;
    }
}

TEST(PathMarkerGeometryTest, ASolidArrowIsHitInsideItsOutlineAndMissedOutside) {
    const PathMarkerData data = laidOut({0, 1, kSolidArrow, 1}, 1);
    EXPECT_TRUE(pathMarkerHit(data, Point16{100, 100}));
    // The back edge lies at 100 + 7.5·(-0.25 - 1.2) ≈ 89.1 and the tip at about 107.1, so 90 is
    // just inside and 115 is past the tip.
    EXPECT_TRUE(pathMarkerHit(data, Point16{90, 95}));
    EXPECT_FALSE(pathMarkerHit(data, Point16{100, 115}));
    EXPECT_FALSE(pathMarkerHit(data, Point16{115, 100}));
    EXPECT_TRUE(pathMarkerMeetsRect(data, Rect16{95, 80, 98, 120}));
    EXPECT_FALSE(pathMarkerMeetsRect(data, Rect16{120, 80, 130, 120}));
}

TEST(PathMarkerGeometryTest, TheRecordRoundTripsAndClampsWhatItReads) {
    const PathMarkerProperties stored{0.375, 3, kHollowArrow, 0};
    std::uint8_t bytes[kPathMarkerRecordSize];
    writePathMarkerRecord(stored, bytes);
    // Little-endian throughout: 0.375 as a double in bytes 0 to 7, the ticks in 8 and 9, the style
    // in 10 and 11.
    const std::uint8_t expected[kPathMarkerRecordSize] = {0, 0, 0, 0, 0, 0, 0xD8, 0x3F,
                                                          3, 0, 2, 0, 0, 0, 0,    0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    std::vector<std::uint8_t> exact(bytes, bytes + sizeof bytes);
    PathMarkerProperties read;
    ASSERT_EQ(readPathMarkerRecord(read, exact.data(), exact.size()), 0);
    EXPECT_EQ(read, stored);

    struct Damage {
        std::uint16_t ticks;
        std::uint16_t style;
        PathMarkerProperties expected;
    };
    // Ticks are held to 1 to 4 and styles to 0 to 3. 0xFFFF goes to the low end, so it counts as
    // -1 and not as 65535.
    const Damage damaged[] = {
        {0, 0, {0.375, 1, 0, 0}},
        {9, 7, {0.375, 4, 3, 0}},
        {0xFFFF, 0xFFFF, {0.375, 1, 0, 0}},
    };
    for (const Damage& d : damaged) {
        exact[8] = static_cast<std::uint8_t>(d.ticks);
        exact[9] = static_cast<std::uint8_t>(d.ticks >> 8);
        exact[10] = static_cast<std::uint8_t>(d.style);
        exact[11] = static_cast<std::uint8_t>(d.style >> 8);
        // Values out of range are corrected silently: the result stays 0, unlike that of the short
        // record below.
        ASSERT_EQ(readPathMarkerRecord(read, exact.data(), exact.size()), 0);
        EXPECT_EQ(read, d.expected) << d.ticks << " " << d.style;
    }

    std::vector<std::uint8_t> shortRecord(bytes, bytes + 12);
    EXPECT_EQ(readPathMarkerRecord(read, shortRecord.data(), shortRecord.size()),
              kResultDocumentDamaged);
}

}  // namespace
}  // namespace trellion
