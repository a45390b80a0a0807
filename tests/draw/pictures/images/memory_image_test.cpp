// Memory images: the border that repeats the edges, the DIB a picture is
// copied and stored as, the colour key of imported images, resolution
// scaling, and the encoded bytes kept beside the pixels.
#include "core/result_codes.h"
#include "draw/pictures/images/memory_image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/streams/byte_order.h"
#include "draw/export/image_encoders.h"
#include "draw/pictures/images/locked_image_bits.h"
#include "draw/pictures/images/packed_dib_image.h"

namespace trellion {
namespace {

// Builds memory images from raw pixels, PNG bytes, DIBs and memory blocks, and checks the pixels,
// sizes and bytes that come back. The tests share no state; they lean on imageOf for images from a
// row-major list of colours, pngOf for encoded bytes and dibOf for hand-made DIBs. Two views of an
// image matter throughout: bitmap() includes a one-pixel border, pixels() does not, so image pixel
// (x, y) is bitmap pixel (x + 1, y + 1). Blocks from the global allocator are locked to be read
// and freed by the test itself.
std::unique_ptr<MemoryImage> imageOf(int width, int height, const std::vector<QRgb>& argb) {
    QImage pixels(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.setPixel(x, y, argb[static_cast<std::size_t>(y * width + x)]);
        }
    }
    return memoryImageFromImage(pixels, true, 0);
}

// Qt's PNG writer stores the image's dots per metre along with the pixels, which is how the 300
// dpi case below gets its resolution into the bytes.
std::vector<std::uint8_t> pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

TEST(MemoryImageTest, TheBorderRepeatsTheEdgePixels) {
    auto one = imageOf(1, 1, {0x80402010});
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->bitmap().size(), QSize(3, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(one->bitmap().pixel(x, y), 0x80402010u) << x << ", " << y;
        }
    }
    EXPECT_EQ(one->genus(), kImportedPictureGenus);

    // 2 × 2 of four colours: each border pixel repeats its nearest image pixel.
    const QRgb a = 0xFF0000FF, b = 0xFF00FF00, c = 0xFFFF0000, d = 0x00FFFFFF;
    auto four = imageOf(2, 2, {a, b, c, d});
    ASSERT_NE(four, nullptr);
    // Bitmap (x, y) shows the image pixel at x − 1 and y − 1, each clamped to 0..1: (3, 0) clamps
    // to (1, 0), which is b. The colour d has alpha 0 but white channels, so the border has to
    // repeat the colour of fully transparent pixels as well.
    const QRgb expected[4][4] = {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(four->bitmap().pixel(x, y), expected[y][x]) << x << ", " << y;
        }
    }
    // The plain pixels are the image without the border, and share its memory.
    const QImage pixels = four->pixels();
    EXPECT_EQ(pixels.size(), QSize(2, 2));
    EXPECT_EQ(pixels.pixel(1, 1), d);
    // One row down and one 4-byte pixel in, past the border. Only const accessors will do here:
    // the others may detach a shared QImage and hand out the address of a fresh copy.
    EXPECT_EQ(pixels.constBits(), four->bitmap().constScanLine(1) + 4);
}

TEST(MemoryImageTest, APackedDibIsBottomUpAndCompositedOverTheBackground) {
    // Top row: opaque red, transparent black; bottom row: half blue, black at alpha 1.
    auto image = imageOf(2, 2, {0xFFFF0000, 0x00000000, 0x800000FF, 0x01000000});
    ASSERT_NE(image, nullptr);
    GlobalHandle dib = bitmapToPackedDib(*image, 0xFFFFFF);
    ASSERT_NE(dib, nullptr);
    // The border stays out of the DIB: the 2 × 2 image gives 16 bytes of pixels, where the 4 × 4
    // bitmap would give 64.
    ASSERT_EQ(globalSize(dib), 40u + 2 * 2 * 4) << "no colour table";
    const auto* bytes = static_cast<const std::uint8_t*>(globalLock(dib));
    // Header size, width and height. The height is positive, which in a DIB means that the bottom
    // row is stored first.
    const std::uint32_t header[] = {40, 2, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loadU32(bytes + 4 * i), header[i]);
    }
    EXPECT_EQ(loadU16(bytes + 12), 1u);
    EXPECT_EQ(loadU16(bytes + 14), 32u);
    // Among these fields is the compression, where 0 means plain uncompressed pixels.
    for (int at = 16; at < 40; ++at) {
        EXPECT_EQ(bytes[at], 0) << "header byte " << at;
    }
    // c = s·a + b·(255 − a) + 128, then (c + c/256) / 256, over white.
    // Half blue: red 0·128 + 255·127 + 128 = 32513 -> 127; blue 255.
    // Black at alpha 1: 0 + 255·254 + 128 = 64898 -> 254.
    const std::uint32_t rows[2][2] = {{0xFF7F7FFF, 0xFFFEFEFE},   // first DIB row: the bottom
                                      {0xFFFF0000, 0xFFFFFFFF}};  // transparent -> opaque white
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(loadU32(bytes + 40 + 8 * row + 4 * x), rows[row][x]) << row << ", " << x;
        }
    }
    globalUnlock(dib);
    globalFree(dib);
}

TEST(MemoryImageTest, TheColourKeyComparesTopBitsOnlyAndSparesTransparentImages) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> key;  // red in the low byte
        QRgb pixel;
        QRgb other;  // the image's second pixel
        QRgb expected;
    };
    // The key has red in its low byte, so 0x00336699 is the pixel colour 0x996633. Each channel is
    // compared by its top 5 bits: red 0x9E and 0x99 both begin 10011 and match, while 0x91 begins
    // 10010 and does not.
    const Case cases[] = {
        {"the key itself", 0x00336699, 0xFF996633, 0xFF000000, 0x00996633},
        {"the lowest 3 bits apart", 0x00336699, 0xFF9E6137, 0xFF000000, 0x009E6137},
        {"bit 3 apart", 0x00336699, 0xFF916633, 0xFF000000, 0xFF916633},
        {"no key", std::nullopt, 0xFF996633, 0xFF000000, 0xFF996633},
        {"another pixel is transparent", 0x00336699, 0xFF996633, 0xFE000000, 0xFF996633},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = imageOf(2, 1, {c.pixel, c.other});
        ASSERT_NE(image, nullptr);
        const bool transparent = qAlpha(c.other) < 255;
        // A nonzero result means that a key was given but the image had transparency of its own
        // and was left alone. Zero covers both a key that was applied and no key at all.
        EXPECT_EQ(applyTransparentColorKey(c.key, *image) != 0, transparent && c.key.has_value());
        // A matched pixel loses only its alpha and keeps its own colour bits, not the key's:
        // 0xFF9E6137 becomes 0x009E6137.
        EXPECT_EQ(image->pixels().pixel(0, 0), c.expected);
        // Bitmap (0, 1) is the border pixel to the left of image pixel (0, 0), so it has to change
        // along with it.
        EXPECT_EQ(image->bitmap().pixel(0, 1), c.expected) << "the border too";
    }
}

TEST(MemoryImageTest, ImagesScaleFromTheirResolutionUnlessKeptAtPixelSize) {
    struct Case {
        QSize pixels;
        float dpi;
        std::uint32_t reference;
        QSize expected;
    };
    // Each side is pixels × reference / dpi, rounded to nearest: 600 × 96 / 300 = 192. In the last
    // case 600 × 4000000 / 0.0254 is about 9.4e10, beyond 32 bits, and the size comes back as {-1,
    // -1}.
    const Case cases[] = {
        {{600, 300}, 300.0f, 96, {192, 96}},
        {{600, 300}, 96.0f, 96, {600, 300}},
        {{1, 3}, 192.0f, 96, {1, 2}},    // 0.5 + 0.5 and 1.5 + 0.5 round up
        {{7, 7}, 72.0f, 100, {10, 10}},  // 9.72
        // In 32-bit floats 30000003 / 3 + 0.5 rounds to 10000002 (10000001 in doubles).
        {{10000001, 1}, 3.0f, 3, {10000002, 1}},
        {{600, 300}, 0.0254f, 4000000, {-1, -1}},  // one dot a metre
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaledImageSize(c.pixels, c.dpi, c.dpi, c.reference), c.expected)
            << c.pixels.width() << " at " << c.dpi;
    }
    // A 300 dpi PNG: scaled to 96, or kept at its pixel size.
    QImage photo(600, 300, QImage::Format_ARGB32);
    photo.fill(0xFF204060);
    // 11811 dots a metre × 0.0254 is 299.9994 dpi, not quite 300; 600 × 96 / 299.9994 still rounds
    // to 192.
    photo.setDotsPerMeterX(11811);
    photo.setDotsPerMeterY(11811);
    const std::vector<std::uint8_t> png = pngOf(photo);
    auto scaled = memoryImageFromBytes(png.data(), png.size(), false, 96);
    auto kept = memoryImageFromBytes(png.data(), png.size(), true, 96);
    ASSERT_NE(scaled, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(scaled->pixels().size(), QSize(192, 96));
    // The far corner is where a scaler that blends in pixels from outside the image would show a
    // changed colour or alpha.
    EXPECT_EQ(scaled->pixels().pixel(191, 95), 0xFF204060u);
    EXPECT_EQ(kept->pixels().size(), QSize(600, 300));
    EXPECT_TRUE(scaled->encoded().empty()) << "decoded images start without bytes";
}

TEST(MemoryImageTest, RenderedImagesAreRefusedAbove2056Pixels) {
    auto source = imageOf(1, 1, {0xFF112233});
    ASSERT_NE(source, nullptr);
    struct Case {
        QRect rect;
        bool made;
    };
    // The limit of 2056 is inclusive and holds for each side by itself; an empty rectangle is
    // refused too.
    const Case cases[] = {
        {{0, 0, 2056, 4}, true},
        {{0, 0, 2057, 4}, false},
        {{0, 0, 4, 2057}, false},
        {{0, 0, 0, 4}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderImageToMemoryImage(c.rect, *source, QTransform()) != nullptr, c.made)
            << c.rect.width() << " x " << c.rect.height();
    }
    // The source's pixel lands where the matrix puts it, in the rectangle's space.
    auto moved =
        renderImageToMemoryImage(QRect(10, 20, 4, 4), *source, QTransform::fromTranslate(12, 21));
    ASSERT_NE(moved, nullptr);
    // The matrix moves the pixel to (12, 21); less the rectangle's origin (10, 20) that is (2, 1).
    // Whatever the source does not cover stays transparent.
    EXPECT_EQ(moved->pixels().pixel(2, 1), 0xFF112233u);
    EXPECT_EQ(qAlpha(moved->pixels().pixel(0, 0)), 0);
}

TEST(MemoryImageTest, KeptBytesAreGivenBackAndOthersEncodedOnceAsPng) {
    auto drawn = imageOf(2, 1, {0xFF010203, 0x80FFFFFF});
    ASSERT_NE(drawn, nullptr);
    const std::vector<std::uint8_t>& png = memoryImageEncodedData(*drawn);
    ASSERT_FALSE(png.empty());
    // The same address twice shows that the encoding is kept with the image. The reference points
    // into the image, so it must not outlive it.
    EXPECT_EQ(&memoryImageEncodedData(*drawn), &png);
    auto decoded = memoryImageFromBytes(png.data(), png.size(), true, 0);
    ASSERT_NE(decoded, nullptr);
    // PNG is lossless, so the translucent second pixel must survive the round trip exactly.
    EXPECT_TRUE(sameMemoryImagePixels(*drawn, *decoded));

    // Bytes set by hand come back as they are, even though these three are no image: they are
    // neither checked nor encoded again.
    decoded->setEncoded({1, 2, 3});
    EXPECT_EQ(memoryImageEncodedData(*decoded), (std::vector<std::uint8_t>{1, 2, 3}));
    decoded->setGenus(kDrawingPictureGenus);
    auto copy = copyMemoryImage(*decoded);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->genus(), kDrawingPictureGenus);
    // A copy takes over the genus and the pixels but not the encoded bytes.
    EXPECT_TRUE(copy->encoded().empty());
    EXPECT_TRUE(sameMemoryImagePixels(*copy, *drawn));
    // Bitmap (2, 1) is image pixel (1, 0). The write has to reach the copy alone, and one
    // differing pixel is enough to make the images unequal.
    copy->bitmap().setPixel(2, 1, 0xFF000000);
    EXPECT_FALSE(sameMemoryImagePixels(*copy, *drawn));
}

// A 40-byte header and the given pixel bytes.
GlobalHandle dibOf(std::int32_t width, std::int32_t height, std::uint16_t bits,
                   const std::vector<std::uint8_t>& rows) {
    // The zeroed block leaves the header fields not set below at 0, which means uncompressed. A
    // negative height, a top-down DIB, keeps its bit pattern through the cast. The caller owns the
    // handle and frees it.
    GlobalHandle dib = globalAlloc(40 + rows.size(), kAllocZero);
    auto* bytes = static_cast<std::uint8_t*>(globalLock(dib));
    storeU32(bytes, 40);
    storeU32(bytes + 4, static_cast<std::uint32_t>(width));
    storeU32(bytes + 8, static_cast<std::uint32_t>(height));
    storeU16(bytes + 12, 1);
    storeU16(bytes + 14, bits);
    // The data pointer of an empty vector may be null, which memcpy does not allow even for a
    // length of 0.
    if (!rows.empty()) {
        std::memcpy(bytes + 40, rows.data(), rows.size());
    }
    globalUnlock(dib);
    return dib;
}

TEST(MemoryImageTest, DibsAreReadOpaqueAndTheirSizesCappedBeforeDecoding) {
    // 32 bits, bottom up, alpha bytes 0: read upright and opaque.
    GlobalHandle dib = dibOf(1, 2, 32, {0x30, 0x20, 0x10, 0x00, 0x60, 0x50, 0x40, 0x00});
    auto image = memoryImageFromDib(dib);
    // Freed before the pixels are read, so the image must hold its own copy of them.
    globalFree(dib);
    ASSERT_NE(image, nullptr);
    // The second stored row is the upper one. Bytes 60 50 40 are blue, green and red, giving
    // 0x405060, and the alpha byte 0 is read as 0xFF.
    EXPECT_EQ(image->pixels().pixel(0, 0), 0xFF405060u);
    EXPECT_EQ(image->pixels().pixel(0, 1), 0xFF102030u);
    EXPECT_EQ(image->bitmap().pixel(0, 3), 0xFF102030u);

    struct Case {
        const char* what;
        std::int32_t width, height;
        bool tooLarge;
    };
    // The cap counts 4 bytes a pixel whatever the stored depth, and the height by its magnitude;
    // INT_MIN has no positive counterpart in 32 bits, so it needs wider arithmetic. 16384 × 8192 ×
    // 4 is 512 MiB exactly, and one more column is past it.
    const Case cases[] = {
        {"the lowest height", 1, INT_MIN, true},
        {"the lowest height, top down and wide", INT_MAX, INT_MIN, true},
        {"(w + 2)(h + 2) × 4 just past 512 MiB", 16383, 8190, true},
        {"just within it", 16382, -8190, false},
        {"no width", 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalHandle header = dibOf(c.width, c.height, 1, {});
        EXPECT_EQ(dibImageTooLarge(header), c.tooLarge);
        // Holds for the sizes within the cap too: the block ends after its header, so there are no
        // rows to decode.
        EXPECT_EQ(memoryImageFromDib(header), nullptr) << "the rows are missing";
        globalFree(header);
    }
}

// The lock holds the whole bitmap, border included, row by row from the
// top; an image without pixels cannot be locked.
TEST(MemoryImageTest, LockedBitsReadTheWholeBitmapOrThrow) {
    auto image = imageOf(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    ASSERT_NE(image, nullptr);
    const LockedImageBits bits(*image);
    EXPECT_EQ(bits.width(), 4);
    EXPECT_EQ(bits.height(), 4);
    // Four bitmap pixels of 4 bytes; a row may be longer, so rows are reached through row() and
    // not by the width.
    EXPECT_GE(bits.stride(), 16);
    const std::uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(bits.row(y)[x], 0xFF000000u | expected[y][x]) << x << ", " << y;
        }
    }
    // Pixels written while the lock lives do not reach what it reads.
    image->bitmap().setPixel(1, 1, 0xFFFFFFFF);
    // Bitmap (1, 1) is the image's first pixel, the one just overwritten; a lock reading the live
    // bitmap would see white here.
    EXPECT_EQ(bits.row(1)[1], 0xFF000001u);

    // Braces, because with parentheses this line would declare a function.
    const MemoryImage empty{QImage()};
    EXPECT_THROW(LockedImageBits{empty}, std::int32_t);
    // EXPECT_THROW checks only the type, so the constructor is run again to look at the code it
    // throws. A catch clause does no integer conversions: the thrown type has to be exactly
    // std::int32_t.
    try {
        LockedImageBits failed(empty);
    } catch (std::int32_t code) {
        EXPECT_EQ(code, kErrNotSupported);
    }
}

// A DIB of rows further apart than their pixels: the padding is left out.
TEST(MemoryImageTest, PixelsToAPackedDibSkipTheRowPadding) {
    // The third column is padding: rows lie 12 bytes apart but only 8 of them are pixels. If any
    // of it were copied, 0xDEADBEEF would turn up in the DIB.
    const std::uint32_t rows[2][3] = {{0xFF010203, 0xFF040506, 0xDEADBEEF},
                                      {0x00000000, 0xFF0A0B0C, 0xDEADBEEF}};
    GlobalHandle dib = pixelsToPackedDib(&rows[0][0], 0x00FF00, 12, 2, 2);
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(globalSize(dib), 40u + 16);
    const auto* bytes = static_cast<const std::uint8_t*>(globalLock(dib));
    // Bottom up: the second row first; the transparent pixel over green.
    const std::uint32_t expected[] = {0xFF00FF00, 0xFF0A0B0C, 0xFF010203, 0xFF040506};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loadU32(bytes + 40 + 4 * i), expected[i]) << i;
    }
    globalUnlock(dib);
    globalFree(dib);
    // Rows 4 bytes apart cannot hold two pixels of 4 bytes each, so the distance is refused; so
    // are a width of 0 and missing pixels.
    EXPECT_EQ(pixelsToPackedDib(&rows[0][0], 0, 4, 2, 2), nullptr) << "rows overlap";
    EXPECT_EQ(pixelsToPackedDib(&rows[0][0], 0, 12, 0, 2), nullptr);
    EXPECT_EQ(pixelsToPackedDib(nullptr, 0, 12, 2, 2), nullptr);
}

// The encoder list is read once; PNG is among it, and file names are
// images by its patterns.
TEST(MemoryImageTest, FileNamesAreImagesByTheEncodersPatterns) {
    const std::vector<ImageEncoderInfo>& encoders = getImageEncoders();
    // Equal addresses show that both calls give the one stored list, so an index into it, as
    // findPngEncoder returns, fits whichever call the list came from.
    EXPECT_EQ(&getImageEncoders(), &encoders);
    const int png = findPngEncoder();
    ASSERT_GE(png, 0);
    EXPECT_TRUE(hasPngEncoder());
    EXPECT_EQ(encoders[static_cast<std::size_t>(png)].mimeType, QStringLiteral("image/png"));
    struct Case {
        const char* name;
        bool image;
    };
    // Case does not matter, and directories and spaces are allowed, but the pattern has to match
    // the end of the name with its dot: neither a bare "png" nor "photo.png.url" counts.
    const Case cases[] = {
        {"photo.png", true}, {"PHOTO.PNG", true}, {"/tmp/a b/scan.jpg", true}, {"scan.jpeg", true},
        {"drawing.bmp", true}, {"anim.gif", true}, {"notes.txt", false}, {"png", false}, {"photo.png.url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isImageFileName(QString::fromUtf8(c.name)), c.image) << c.name;
    }
}

// Encoded bytes in a memory block decode like bytes anywhere; anything
// else gives no image.
TEST(MemoryImageTest, ImagesDecodeFromMemoryBlocks) {
    QImage pixels(3, 2, QImage::Format_ARGB32);
    pixels.fill(0x80336699);
    const std::vector<std::uint8_t> png = pngOf(pixels);
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
    for (const auto* bytes : {&png, &garbage}) {
        GlobalHandle block = globalAlloc(bytes->size(), kAllocZero);
        std::memcpy(globalLock(block), bytes->data(), bytes->size());
        globalUnlock(block);
        auto image = bitmapFromGlobalMemory(block, true, 96);
        // The block goes before the image is looked at, so the image may not depend on its memory.
        globalFree(block);
        if (bytes == &png) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->pixels().size(), QSize(3, 2));
            EXPECT_EQ(image->pixels().pixel(2, 1), 0x80336699u);
        } else {
            EXPECT_EQ(image, nullptr);
        }
    }
}

}  // namespace
}  // namespace trellion
