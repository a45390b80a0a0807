// The clipboard's script block: its exact layout, and what the reader makes
// of blocks from either format, damaged or short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/clipboard/script_clip_data.h"

namespace trellion {
namespace {

// Fixes the script block byte for byte through writeScriptClipData, then checks what
// readScriptFromClipboard accepts. A block is a four-byte length, four 16-bit bounds and the
// sketch stream, which runs to the end with no length of its own.
TEST(ScriptClipDataTest, TheBlockIsHeaderLengthBoundsAndStreamExactly) {
    const std::vector<std::uint8_t> stream{0xA1, 0xB2, 0xC3};
    const std::vector<std::uint8_t> block = writeScriptClipData({-2, 3, 300, -32768}, stream);
    // The leading 8 is the size of the bounds, low byte first. Then -2 is FE FF, 300 is 2C 01 and
    // -32768 is 00 80.
    EXPECT_EQ(block, (std::vector<std::uint8_t>{8, 0, 0, 0, 0xFE, 0xFF, 3, 0, 0x2C, 0x01, 0x00,
                                                0x80, 0xA1, 0xB2, 0xC3}));
    const ScriptClipRead read = readScriptFromClipboard({.current = block});
    EXPECT_TRUE(read.found);
    EXPECT_FALSE(read.isOldFormat);
    EXPECT_EQ(read.bounds, (Rect16{-2, 3, 300, -32768}));
    EXPECT_EQ(read.sketchStream, stream);
}

TEST(ScriptClipDataTest, ReaderTakesTheCurrentFormatFirstAndRefusesWhatItCannotUse) {
    const std::vector<std::uint8_t> good = writeScriptClipData({0, 0, 10, 10}, std::vector<std::uint8_t>{7, 7});
    const std::vector<std::uint8_t> other = writeScriptClipData({0, 0, 10, 10}, std::vector<std::uint8_t>{9});
    std::vector<std::uint8_t> nine = good;
    nine[0] = 9;
    // One byte short of the twelve that length and bounds take up; the next block has exactly
    // twelve and is accepted with an empty sketch.
    const std::vector<std::uint8_t> shortBlock(good.begin(), good.begin() + 11);
    const std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 12);
    using Bytes = std::optional<std::span<const std::uint8_t>>;
    struct Case {
        std::string name;
        Bytes current;
        Bytes old;
        bool found;
        bool isOldFormat;
        std::size_t size;
    };
    // A current block that is refused does not fall back to a good old one. With neither block
    // present, isOldFormat is still true, so check found first.
    const Case cases[] = {
        {"current", good, other, true, false, 2},
        {"old alone", std::nullopt, good, true, true, 2},
        {"neither", std::nullopt, std::nullopt, false, true, 0},
        {"first value not 8", nine, good, false, false, 0},
        {"first value not 8, old format", std::nullopt, nine, false, true, 0},
        {"under twelve bytes", shortBlock, std::nullopt, false, false, 0},
        {"empty block", std::vector<std::uint8_t>{}, std::nullopt, false, false, 0},
        {"header and no sketch", headerOnly, std::nullopt, true, false, 0},
    };
    for (const Case& c : cases) {
        const ScriptClipRead read = readScriptFromClipboard({.current = c.current, .old = c.old});
        EXPECT_EQ(read.found, c.found) << c.name;
        EXPECT_EQ(read.isOldFormat, c.isOldFormat) << c.name;
        EXPECT_EQ(read.sketchStream.size(), c.size) << c.name;
    }
}

}  // namespace
}  // namespace trellion
