// Bitmaps of 8 bits or fewer in enhanced metafiles whose colour table is
// missing or cut short. The player looks every pixel up in the full table
// the depth implies, wherever the record's table ends, so the copy it plays
// must carry one: played with its slack ending where a page nobody may read
// begins, a look-up past the bytes ends the process.
#include "draw/pictures/metafile/enhanced_metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../draw_test_support.h"
#include "draw/pictures/metafile/metafile_picture.h"
#include "guard_page_play.h"
#include "support/metafile_samples.h"

namespace trellion::testing::colour_tables {
namespace {

struct Probe {
    int x, y;
    QRgb colour;
};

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
