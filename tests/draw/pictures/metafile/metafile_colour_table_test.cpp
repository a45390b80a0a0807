// Bitmaps of 8 bits or fewer in enhanced metafiles whose colour table is
// missing or cut short. The player looks every pixel up in the full table
// the depth implies, wherever the record's table ends, so the copy it plays
// must carry one: played with its slack ending where a page nobody may read
// begins, a look-up past the bytes ends the process.
#include "draw/pictures/metafile/enhanced_metafile.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../draw_test_support.h"
#include "draw/pictures/metafile/metafile_picture.h"
#include "support/metafile_samples.h"

namespace trellion::testing::colour_tables {
namespace {

struct Probe {
    int x, y;
    QRgb colour;
};

// A bitmap of `bits` per pixel, one byte a pixel value given, `w` wide and
// one row a string of `rows` (bottom row first), with the given colour
// table; a core header (of 12 bytes, table entries of 3) when `core`.
Bytes indexedDib(int bits, const std::vector<std::vector<std::uint8_t>>& rows,
                 const std::vector<std::uint32_t>& table, std::uint32_t used, bool core = false) {
    const int w = static_cast<int>(rows.front().size());
    Bytes d;
    if (core) {
        putU32(d, 12);
        putU16(d, static_cast<std::uint32_t>(w));
        putU16(d, static_cast<std::uint32_t>(rows.size()));
        putU16(d, 1);
        putU16(d, static_cast<std::uint32_t>(bits));
    } else {
        putU32(d, 40);
        putI32(d, w);
        putI32(d, static_cast<std::int32_t>(rows.size()));
        putU16(d, 1);
        putU16(d, static_cast<std::uint32_t>(bits));
        for (int i = 0; i < 4; ++i)
            putU32(d, 0);
        putU32(d, used);
        putU32(d, 0);
    }
    for (const std::uint32_t entry : table) {
        d.push_back(static_cast<std::uint8_t>(entry >> 16));  // blue, green, red
        d.push_back(static_cast<std::uint8_t>(entry >> 8));
        d.push_back(static_cast<std::uint8_t>(entry));
        if (!core)
            d.push_back(0);
    }
    for (const auto& row : rows) {
        Bytes packed((static_cast<std::size_t>(w * bits) + 31) / 32 * 4, 0);
        for (int x = 0; x < w; ++x) {
            const int bit = x * bits;
            packed[static_cast<std::size_t>(bit / 8)] |=
                static_cast<std::uint8_t>(row[static_cast<std::size_t>(x)] << (8 - bits - bit % 8));
        }
        d.insert(d.end(), packed.begin(), packed.end());
    }
    return d;
}

std::uint32_t tableBytes(const Bytes& dib, std::size_t pixelBytes) {
    return static_cast<std::uint32_t>(dib.size() - pixelBytes);
}

constexpr QRgb kRed = qRgb(220, 0, 0);
constexpr QRgb kGreen = qRgb(0, 160, 0);
constexpr QRgb kBlack = qRgb(0, 0, 0);

struct Case {
    std::string name;
    Bytes bytes;
    std::vector<Probe> probes;  // in a picture played at 30 × 10
};

std::vector<Case> cases() {
    std::vector<Case> table;
    {
        // What came in a document: 8 bits, no table at all, the pixels taken
        // as the table's first entries.
        const Bytes dib = indexedDib(8, {{255, 255, 0, 7}, {255, 255, 0, 7}}, {}, 0);
        table.push_back({"8 bits without a colour table",
                         EmfBuilder(30, 10).stretchDib(0, 0, 30, 10, dib, 4, 2).finish(),
                         {{3, 5, kBlack}, {26, 5, kBlack}}});
    }
    {
        const Bytes dib = indexedDib(8, {{0, 1, 200}}, {rgb(220, 0, 0), rgb(0, 160, 0)}, 2);
        table.push_back(
            {"8 bits with two of the table's entries",
             EmfBuilder(30, 10).stretchDib(0, 0, 30, 10, dib, 3, 1, tableBytes(dib, 4)).finish(),
             {{4, 5, kRed}, {15, 5, kGreen}, {26, 5, kBlack}}});
    }
    {
        const Bytes dib = indexedDib(8, {{0, 1, 200}}, {rgb(220, 0, 0), rgb(0, 160, 0)}, 0, true);
        table.push_back(
            {"8 bits under a core header with two entries",
             EmfBuilder(30, 10).stretchDib(0, 0, 30, 10, dib, 3, 1, tableBytes(dib, 4)).finish(),
             {{4, 5, kRed}, {15, 5, kGreen}, {26, 5, kBlack}}});
    }
    {
        const Bytes dib = indexedDib(4, {{0, 1, 15}}, {rgb(220, 0, 0), rgb(0, 160, 0)}, 2);
        table.push_back(
            {"4 bits with two of the table's entries",
             EmfBuilder(30, 10).stretchDib(0, 0, 30, 10, dib, 3, 1, tableBytes(dib, 4)).finish(),
             {{4, 5, kRed}, {15, 5, kGreen}, {26, 5, kBlack}}});
    }
    {
        // A pattern brush of 8 bits without a table fills a rectangle.
        const Bytes dib = indexedDib(8, {{255, 255, 255, 255}, {255, 255, 255, 255}}, {}, 0);
        Bytes brush;
        putU32(brush, 1);   // handle
        putU32(brush, 0);   // RGB colours
        putU32(brush, 32);  // the header's offset from the record's start
        putU32(brush, 40);
        putU32(brush, 72);
        putU32(brush, static_cast<std::uint32_t>(dib.size() - 40));
        brush.insert(brush.end(), dib.begin(), dib.end());
        EmfBuilder e(30, 10);
        e.record(94, brush).select(1).box(43, 0, 0, 30, 10);
        table.push_back({"a pattern brush of 8 bits without a colour table", e.finish(), {}});
    }
    return table;
}

// The copy the player is given, played with its slack's end against a page
// nobody may read; the process ends with 0 when it gave a drawing.
void playAgainstAGuardPage(const Bytes& copy) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t used = copy.size() + metafile::kPlayerSlack;
    const std::size_t pages = (used + page - 1) / page;
    void* mapped = mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* base = static_cast<std::uint8_t*>(mapped);
    ASSERT_EQ(mprotect(base + pages * page, page, PROT_NONE), 0);
    std::uint8_t* at = base + pages * page - used;
    std::copy(copy.begin(), copy.end(), at);
    std::fill(at + copy.size(), at + used, 0);
    EXPECT_EXIT(std::_Exit(metafile::playEnhanced(at, copy.size()).isEmpty() ? 2 : 0),
                ::testing::ExitedWithCode(0), "");
    munmap(mapped, (pages + 1) * page);
}

class MetafileColourTableTest : public DrawTest {};

TEST_F(MetafileColourTableTest, BitmapsWithoutTheirFullColourTablePlayWithinTheirBytes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::optional<Metafile> read = readMetafile(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(read.has_value());
        metafile::HatchFills hatches;
        playAgainstAGuardPage(metafile::playableEnhancedBytes(read->bytes, &hatches));
        const QImage played = renderEmfToBitmap(30, 10, *read);
        ASSERT_FALSE(played.isNull());
        for (const Probe& probe : c.probes) {
            const QRgb seen = played.pixel(probe.x, probe.y);
            EXPECT_LE(std::abs(qRed(seen) - qRed(probe.colour)) +
                          std::abs(qGreen(seen) - qGreen(probe.colour)) +
                          std::abs(qBlue(seen) - qBlue(probe.colour)),
                      60)
                << probe.x << "," << probe.y << " " << std::hex << seen;
        }
    }
}

}  // namespace
}  // namespace trellion::testing::colour_tables
