/*
 * Checks the stored form of a path position: how many 4-byte words a path family uses, that a
 * written position reads back unchanged, and that a record of another length is refused. Reading
 * returns 0 on success and 40 for a damaged record.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "model/paths/path_position_record.h"

namespace trellion {
namespace {

TEST(PathPositionRecordTest, WordCountsByFamily) {
    // The index is the family number, so a new family needs its entry here. Numbers outside the
    // range have no words.
    const int expected[] = {2, 2, 2, 2, 4, 4, 2, 2};
    for (int family = 0; family < kPathFamilyCount; ++family) {
        EXPECT_EQ(pathPositionWordCount(family), expected[family]);
    }
    EXPECT_EQ(pathPositionWordCount(9), 0);
    EXPECT_EQ(pathPositionWordCount(-1), 0);
}

TEST(PathPositionRecordTest, RoundTripsEachForm) {
    struct Case {
        int family;
        PathPosition position;
    };
    const Case cases[] = {
        {kSegmentPath, {0.25, 0, 0}},
        {kArcPath, {0.75, 0, 0}},
        {kCirclePath, {0.6, -0.8, 0}},
        {kPolygonPath, {0.5, 0, 3}},
    };
    for (const Case& c : cases) {
        // Sixteen bytes hold the longest form, four words.
        std::array<std::uint8_t, 16> words{};
        const std::size_t bytes = writePathPositionWords(c.family, c.position, words.data());
        EXPECT_EQ(bytes, 4u * pathPositionWordCount(c.family));
        PathPosition read;
        EXPECT_EQ(readPathPositionWords(c.family, words.data(), bytes, read), 0);
        EXPECT_EQ(read, c.position);
    }
}

TEST(PathPositionRecordTest, ARecordOfTheWrongWordCountIsDamaged) {
    std::array<std::uint8_t, 24> words{};
    struct Case {
        int family;
        std::size_t length;  // after the record's type word
    };
    const Case cases[] = {
        {kCirclePath, 8},                       // a straight's two words under a circle point
        {kPolygonPath, 8}, {kSegmentPath, 16},  // four words under a segment point
        {kSegmentPath, 9},                      // not whole words
        {kSegmentPath, 0}, {9, 8},              // no path at all
    };
    for (const Case& c : cases) {
        // The position starts with values that no default would give, so the last check proves
        // that a refused read leaves the caller's position untouched.
        PathPosition position{0.5, 0.5, 2};
        EXPECT_EQ(readPathPositionWords(c.family, words.data(), c.length, position), 40);
        EXPECT_EQ(position, (PathPosition{0.5, 0.5, 2}));
    }
}

}  // namespace
}  // namespace trellion
