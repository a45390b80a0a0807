// Every enhanced-metafile record that carries bitmaps, written field by field
// in the order of its layout: a genuine record is read and played, its
// bitmaps' colour tables are mended where they are kept, and a header or
// pixels that lie about where they are, or a header too short, are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../draw_test_support.h"
#include "draw/pictures/metafile/enhanced_metafile.h"
#include "draw/pictures/metafile/metafile_picture.h"
#include "guard_page_play.h"
#include "support/metafile_samples.h"

namespace trellion::testing::bitmap_records {
namespace {

constexpr int kW = 40;
constexpr int kH = 30;
constexpr std::size_t kEmfHeader = 108;  // what EmfBuilder writes before the first record

// A bitmap as records keep it: the header with its colour table, then the
// pixels, each named by an offset and a size.
struct Bitmap {
    Bytes info;
    Bytes pixels;
};

Bitmap split(const Bytes& dib, std::size_t infoBytes) {
    return {Bytes(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(infoBytes)),
            Bytes(dib.begin() + static_cast<std::ptrdiff_t>(infoBytes), dib.end())};
}

// A kW × kH bitmap of one colour, 24 bits a pixel.
Bitmap solid(std::uint32_t colour) {
    Bitmap b;
    putU32(b.info, 40);
    putI32(b.info, kW);
    putI32(b.info, kH);
    putU16(b.info, 1);
    putU16(b.info, 24);
    for (int i = 0; i < 6; ++i) {
        putU32(b.info, 0);
    }
    const int row = (kW * 3 + 3) / 4 * 4;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < row; ++x) {
            // Blue, green, red.
            b.pixels.push_back(
                x >= kW * 3 ? 0 : static_cast<std::uint8_t>(colour >> (8 * (2 - x % 3))));
        }
    }
    return b;
}

// A kW × kH bitmap of 1 bit a pixel, all set, with its two entries or none.
Bitmap allSet(bool table) {
    const std::vector<std::vector<std::uint8_t>> rows(kH, std::vector<std::uint8_t>(kW, 1));
    const Bytes d = indexedDib(
        1, rows,
        table ? std::vector<std::uint32_t>{0, rgb(255, 255, 255)} : std::vector<std::uint32_t>{},
        table ? 2 : 0);
    return split(d, table ? 48 : 40);
}

// A kW × kH bitmap of 8 bits a pixel and no colour table at all.
Bitmap eightBitsWithoutTable() {
    const std::vector<std::vector<std::uint8_t>> rows(kH, std::vector<std::uint8_t>(kW, 200));
    return split(indexedDib(8, rows, {}, 0), 40);
}

// One record's fields in the order of its layout. Each bitmap is four
// fields (header offset and size, pixels offset and size) filled when the
// record is finished, with the bitmaps after the fixed fields.
class RecordWriter {
  public:
    RecordWriter& u32(std::uint32_t v) {
        putU32(p_, v);
        return *this;
    }
    RecordWriter& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    RecordWriter& bounds() { return i32(0).i32(0).i32(kW - 1).i32(kH - 1); }
    RecordWriter& identity() {
        for (const float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
            putF32(p_, v);
        }
        return *this;
    }
    RecordWriter& bitmap(const Bitmap* b) {
        slots_.push_back({8 + p_.size(), b});
        return u32(0).u32(0).u32(0).u32(0);
    }
    // The record's parameters (after type and size), the bitmaps after them.
    Bytes finish() {
        for (const auto& [field, b] : slots_) {
            if (b == nullptr) {
                continue;
            }
            setU32(p_, field - 8, static_cast<std::uint32_t>(8 + p_.size()));
            setU32(p_, field - 4, static_cast<std::uint32_t>(b->info.size()));
            p_.insert(p_.end(), b->info.begin(), b->info.end());
            setU32(p_, field, static_cast<std::uint32_t>(8 + p_.size()));
            setU32(p_, field + 4, static_cast<std::uint32_t>(b->pixels.size()));
            p_.insert(p_.end(), b->pixels.begin(), b->pixels.end());
        }
        return p_;
    }
    // Where each bitmap's four fields lie from the record's start.
    std::vector<std::size_t> fields() const {
        std::vector<std::size_t> at;
        for (const auto& slot : slots_) {
            at.push_back(slot.first);
        }
        return at;
    }

  private:
    Bytes p_;
    std::vector<std::pair<std::size_t, const Bitmap*>> slots_;
};

struct Kind {
    const char* name;
    std::uint32_t type;
};

constexpr std::uint32_t kSourceCopy = 0x00CC0020;

// The record of `kind` copying `source` over the whole picture (through
// `mask` where the kind takes one), and where its bitmaps' fields lie.
std::pair<Bytes, std::vector<std::size_t>> bitmapRecord(std::uint32_t type, const Bitmap& source,
                                                        const Bitmap* mask) {
    RecordWriter r;
    switch (type) {
        case 76:
        case 77:
        case 78:
        case 114:
        case 116: {
            r.bounds().i32(0).i32(0).i32(kW).i32(kH);
            // The raster operation, the blend (over, constant alpha 255) or
            // the transparent colour; a mask blt's source copy for both.
            r.u32(type == 114   ? 0x00FF0000
                  : type == 116 ? rgb(1, 2, 3)
                  : type == 78  ? 0xCCCC0020
                                : kSourceCopy);
            r.i32(0).i32(0).identity().u32(0).u32(0).bitmap(&source);
            if (type == 78) {
                r.i32(0).i32(0).u32(0).bitmap(mask);
            } else if (type != 76) {
                r.i32(kW).i32(kH);
            }
            break;
        }
        case 79:
            r.bounds().i32(0).i32(0).i32(kW).i32(0).i32(0).i32(kH);  // three corners
            r.i32(0).i32(0).i32(kW).i32(kH).identity().u32(0).u32(0).bitmap(&source);
            r.i32(0).i32(0).u32(0).bitmap(mask);
            break;
        case 80:
            r.bounds().i32(0).i32(0).i32(0).i32(0).i32(kW).i32(kH).bitmap(&source);
            r.u32(0).u32(0).u32(kH);  // colours, first row, rows
            break;
        case 81:
            r.bounds().i32(0).i32(0).i32(0).i32(0).i32(kW).i32(kH).bitmap(&source);
            r.u32(0).u32(kSourceCopy).i32(kW).i32(kH);
            break;
        case 93:
        case 94:
            r.u32(1).u32(0).bitmap(&source);
            break;
        default:
            ADD_FAILURE() << type;
    }
    Bytes params = r.finish();
    return {params, r.fields()};
}

// A picture of the one record (a brush selected and filling the picture),
// and where the record's bitmap fields lie in the file.
std::pair<Bytes, std::vector<std::size_t>> picture(std::uint32_t type, const Bitmap& source,
                                                   const Bitmap* mask) {
    auto [params, fields] = bitmapRecord(type, source, mask);
    EmfBuilder e(kW, kH);
    e.record(type, params);
    if (type == 93 || type == 94) {
        e.select(1).box(43, 0, 0, kW, kH);
    }
    for (std::size_t& at : fields) {
        at += kEmfHeader;
    }
    return {e.finish(), fields};
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"bit blt", 76},
        {"stretch blt", 77},
        {"mask blt", 78},
        {"parallelogram blt", 79},
        {"set DIB bits to device", 80},
        {"stretch DIB bits", 81},
        {"alpha blend", 114},
        {"transparent blt", 116},
        {"mono brush", 93},
        {"DIB pattern brush", 94},
    };
    return all;
}

bool takesMask(std::uint32_t type) {
    return type == 78 || type == 79;
}

// The kinds the player draws the source of, over the whole picture.
bool drawsSource(std::uint32_t type) {
    return type == 76 || type == 77 || type == 81 || type == 114;
}

const Bitmap& genuineSource(std::uint32_t type) {
    static const Bitmap green = solid(rgb(0, 160, 0));
    static const Bitmap mono = allSet(true);
    return type == 93 ? mono : green;
}

bool read(const Bytes& bytes) {
    return readMetafile(bytes.data(), bytes.size()).has_value();
}

// The full colour table the copy the player is given carries for the
// bitmap whose fields lie at `field` of the record at kEmfHeader.
std::uint32_t tableEntriesInCopy(const Bytes& copy, std::size_t field) {
    const std::uint8_t* record = copy.data() + kEmfHeader;
    const std::uint32_t offset = metafile::u32(record + field - kEmfHeader);
    const std::uint32_t size = metafile::u32(record + field - kEmfHeader + 4);
    if (offset == 0 || size < 40) {
        return 0;
    }
    return (size - metafile::u32(record + offset)) / 4;
}

class MetafileBitmapRecordsTest : public DrawTest {};

TEST_F(MetafileBitmapRecordsTest, AGenuineRecordOfEachKindIsReadAndPlayed) {
    const Bitmap mask = allSet(true);
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        for (const bool withMask : {false, true}) {
            if (withMask && !takesMask(kind.type)) {
                continue;
            }
            const Bytes bytes =
                picture(kind.type, genuineSource(kind.type), withMask ? &mask : nullptr).first;
            const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
            if (!metafile.has_value()) {
                ADD_FAILURE() << "refused, with a mask " << withMask;
                continue;
            }
            metafile::HatchFills hatches;
            playAgainstAGuardPage(metafile::playableEnhancedBytes(metafile->bytes, &hatches));
            const QImage played = renderEmfToBitmap(kW, kH, *metafile);
            ASSERT_FALSE(played.isNull());
            if (drawsSource(kind.type)) {
                EXPECT_EQ(played.pixel(kW / 2, kH / 2), qRgb(0, 160, 0));
            }
        }
    }
    // Bits set to the device a few rows at a time carry those rows only.
    Bitmap half = genuineSource(80);
    half.pixels.resize(half.pixels.size() / 2);
    Bytes bytes = picture(80, half, nullptr).first;
    setU32(bytes, kEmfHeader + 72, kH / 2);
    EXPECT_TRUE(read(bytes));
    setU32(bytes, kEmfHeader + 72, kH / 2 + 1);
    EXPECT_FALSE(read(bytes)) << "a row more than its pixels";
}

TEST_F(MetafileBitmapRecordsTest, ColourTablesAreMendedWhereEachKindKeepsItsBitmaps) {
    const Bitmap eight = eightBitsWithoutTable();
    const Bitmap bareMask = allSet(false);
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const bool mono = kind.type == 93;
        const Bitmap& source = mono ? bareMask : eight;
        const auto [bytes, fields] =
            picture(kind.type, source, takesMask(kind.type) ? &bareMask : nullptr);
        const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
        if (!metafile.has_value()) {
            ADD_FAILURE() << "refused";
            continue;
        }
        metafile::HatchFills hatches;
        const Bytes copy = metafile::playableEnhancedBytes(metafile->bytes, &hatches);
        EXPECT_EQ(tableEntriesInCopy(copy, fields[0]), mono ? 2u : 256u);
        if (takesMask(kind.type)) {
            EXPECT_EQ(tableEntriesInCopy(copy, fields[1]), 2u) << "the mask";
        }
        playAgainstAGuardPage(copy);
    }
}

TEST_F(MetafileBitmapRecordsTest, HeadersAndPixelsThatLieAboutWhereTheyAreAreRefused) {
    const Bitmap mask = allSet(true);
    struct Lie {
        const char* name;
        std::size_t field;  // from the bitmap's four fields
        std::uint32_t (*lie)(std::uint32_t);
    };
    const Lie lies[] = {
        {"header past the record", 0, [](std::uint32_t v) { return v + 0x10000; }},
        {"header running past the record", 4, [](std::uint32_t v) { return v + 0x10000; }},
        {"header of 8 bytes", 4, [](std::uint32_t) { return 8u; }},
        {"pixels past the record", 8, [](std::uint32_t v) { return v + 0x10000; }},
        {"pixels running past the record", 12, [](std::uint32_t v) { return v + 0x10000; }},
        {"pixels fewer than the rows take", 12, [](std::uint32_t v) { return v - 4; }},
        {"no pixels", 12, [](std::uint32_t) { return 0u; }},
    };
    for (const Kind& kind : kinds()) {
        const Bitmap* maskOf = takesMask(kind.type) ? &mask : nullptr;
        const auto [good, fields] = picture(kind.type, genuineSource(kind.type), maskOf);
        if (!read(good)) {
            ADD_FAILURE() << kind.name << " refused";
            continue;
        }
        for (std::size_t bitmap = 0; bitmap < fields.size(); ++bitmap) {
            for (const Lie& lie : lies) {
                SCOPED_TRACE(std::string(kind.name) + (bitmap == 0 ? ", source: " : ", mask: ") +
                             lie.name);
                Bytes bytes = good;
                const std::size_t at = fields[bitmap] + lie.field;
                setU32(bytes, at, lie.lie(metafile::u32(bytes.data() + at)));
                EXPECT_FALSE(read(bytes));
            }
            // The header's own size larger than the bytes given it.
            Bytes bytes = good;
            const std::size_t header = metafile::u32(good.data() + fields[bitmap]) + kEmfHeader;
            setU32(bytes, header, 400);
            EXPECT_FALSE(read(bytes)) << kind.name << " bitmap " << bitmap << ": header size";
        }
    }
}

}  // namespace
}  // namespace trellion::testing::bitmap_records
