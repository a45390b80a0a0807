// Pictures of a sketch rectangle: the bitmap's size at each scale and its
// caps, the metafile's reference device and frame, the metafile picture's
// extents, the metafile's records as a walker reads them, and the metafile
// played by an independent reader (emf2svg) against a reference image.
#include <QByteArray>
#include <algorithm>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../picture_export_fixture.h"
#include "draw/export/emf_writer.h"
#include "support/image_compare.h"
#include "support/run_tool.h"

namespace trellion::testing {
namespace {

std::uint32_t u32At(const QByteArray& bytes, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return v;
}
std::int32_t i32At(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::int32_t>(u32At(bytes, at));
}

struct EmfWalk {
    std::string error;  // empty when the file holds together
    std::vector<std::uint32_t> types;
    std::uint32_t headerRecords = 0;
    QRect frame;  // left, top, right, bottom as stored
    std::u16string description;
};

// Walks the records one by one, checking every size against what is there.
EmfWalk walkEmf(const QByteArray& bytes) {
    EmfWalk walk;
    if (bytes.size() < 108) {
        walk.error = "shorter than a header";
        return walk;
    }
    if (u32At(bytes, 0) != emf_record::Header) walk.error = "first record is no header";
    if (u32At(bytes, 40) != kEmfSignature) walk.error = "no signature at 40";
    if (u32At(bytes, 48) != static_cast<std::uint32_t>(bytes.size())) walk.error = "nBytes is not the file size";
    walk.headerRecords = u32At(bytes, 52);
    walk.frame = QRect(QPoint(i32At(bytes, 24), i32At(bytes, 28)), QPoint(i32At(bytes, 32), i32At(bytes, 36)));
    const std::uint32_t chars = u32At(bytes, 60);
    const std::uint32_t offset = u32At(bytes, 64);
    if (offset + 2 * chars > u32At(bytes, 4)) {
        walk.error = "description outside the header";
        return walk;
    }
    for (std::uint32_t i = 0; i < chars; ++i) {
        const char16_t c = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[offset + 2 * i]) |
                                                 (static_cast<std::uint8_t>(bytes[offset + 2 * i + 1]) << 8));
        if (c == 0) break;
        walk.description.push_back(c);
    }
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            walk.error = "a record cut short";
            return walk;
        }
        const std::uint32_t size = u32At(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || size > static_cast<std::uint32_t>(bytes.size() - at)) {
            walk.error = "a record size that is no multiple of 4 or runs past the end";
            return walk;
        }
        walk.types.push_back(u32At(bytes, at));
        at += size;
    }
    return walk;
}

// Bitmap sizes at each scale; factor 0, an unsupported factor and a size
// over the caps make none ("cannot be made at that scale").
TEST_F(PictureSketchTest, BitmapSizeFollowsTheScaleWithinItsCaps) {
    struct Case {
        int factor;
        Rect16 rect;
        std::optional<QSize> size;
    };
    const Case cases[] = {
        {1, {0, 0, 100, 50}, QSize(100, 50)},
        {2, {0, 0, 100, 50}, QSize(200, 100)},
        {8, {10, 10, 110, 60}, QSize(800, 400)},
        {0, {0, 0, 100, 50}, std::nullopt},
        {9, {0, 0, 100, 50}, std::nullopt},
        {-2, {0, 0, 100, 50}, std::nullopt},
        {8, {-30000, -30000, 30000, 30000}, std::nullopt},
        {4, {0, 0, 4096, 4097}, std::nullopt},
        {1, {0, 0, 16384, 4096}, QSize(16384, 4096)},
        {1, {0, 0, 0, 50}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(sketchBitmapSize(c.factor, c.rect), c.size);
    }
    drawSomething();
    const std::optional<QImage> twice = renderSketchBitmap(2, {100, 50, 200, 100});
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->size(), QSize(200, 100));
    EXPECT_FALSE(renderSketchBitmap(0, {100, 50, 200, 100}).has_value());
}

// MulDiv rounds; a top-down DIB measures as its bottom-up twin.
TEST_F(PictureSketchTest, MetafilePictureExtentsInHundredthsOfAMillimetre) {
    const MetafilePictureExtents up = metafilePictureExtents(300, 150, 96, 96);
    EXPECT_EQ(up.x, 7938);
    EXPECT_EQ(up.y, 3969);
    const MetafilePictureExtents down = metafilePictureExtents(300, -150, 96, 96);
    EXPECT_EQ(down.x, up.x);
    EXPECT_EQ(down.y, up.y);
}

std::optional<ReferenceDevice> gPrinter;

// A printer of equal resolutions, 96 dpi or finer, is the reference; any
// other leaves the live resolution at scale 1.
TEST_F(PictureSketchTest, MetafileIsMeasuredOnAFinePrinterElseAtScaleOne) {
    globalPreferences().liveResolution = 72;
    pictureExportHooks().printer = [] { return gPrinter; };
    const ReferenceDevice a4At600{.dpiX = 600, .dpiY = 600, .widthMm = 210, .heightMm = 297,
                                  .widthPixels = 4961, .heightPixels = 7016};
    struct Case {
        std::optional<ReferenceDevice> printer;
        double scale;
    };
    ReferenceDevice uneven = a4At600;
    uneven.dpiY = 300;
    ReferenceDevice coarse = a4At600;
    coarse.dpiX = coarse.dpiY = 72;
    ReferenceDevice at95 = a4At600;
    at95.dpiX = at95.dpiY = 95;
    const Case cases[] = {
        {std::nullopt, 1.0}, {a4At600, 600.0 / 72}, {uneven, 1.0}, {coarse, 1.0}, {at95, 1.0},
    };
    const Rect16 rect{0, 0, 144, 72};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        gPrinter = c.printer;
        const MetafileGeometry g = metafileGeometry(rect);
        EXPECT_DOUBLE_EQ(g.scale, c.scale);
        if (c.scale == 1.0) {
            // Two inches by one at 72 dpi.
            EXPECT_EQ(g.pixels, QSize(144, 72));
            EXPECT_EQ(g.frame, QRect(0, 0, 5080, 2540));
        } else {
            EXPECT_EQ(g.pixels, QSize(1200, 600));
            EXPECT_EQ(g.frame.width(), static_cast<int>(1200.0 * 210 * 100 / 4961 + 0.5));
            EXPECT_EQ(g.frame.height(), static_cast<int>(600.0 * 297 * 100 / 7016 + 0.5));
        }
    }
    pictureExportHooks().printer = nullptr;
}

TEST_F(PictureSketchTest, MetafileRecordsHoldTogether) {
    drawSomething();
    const std::optional<QByteArray> emf = recordPictureMetafile({100, 50, 300, 250}, nullptr);
    ASSERT_TRUE(emf.has_value());
    const EmfWalk walk = walkEmf(*emf);
    ASSERT_EQ(walk.error, "");
    ASSERT_GE(walk.types.size(), 3u);
    EXPECT_EQ(walk.types.front(), emf_record::Header);
    EXPECT_EQ(walk.types.back(), emf_record::Eof);
    EXPECT_EQ(walk.headerRecords, walk.types.size());
    EXPECT_EQ(walk.description, u"Trellion");
    // 200 units at 96 dpi: 5292 hundredths of a millimetre.
    EXPECT_EQ(walk.frame, QRect(QPoint(0, 0), QPoint(5292, 5292)));
    EXPECT_NE(std::count(walk.types.begin(), walk.types.end(), emf_record::PolyPolygon), 0);
    // Nothing drawn still makes a whole metafile.
    const std::optional<QByteArray> empty = recordPictureMetafile({0, 0, 10, 10}, nullptr);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(walkEmf(*empty).error, "");
}

TEST_F(PictureSketchTest, AnIndependentReaderPlaysTheMetafile) {
    const QString converter = QStandardPaths::findExecutable("emf2svg-conv");
    ASSERT_FALSE(converter.isEmpty()) << "emf2svg is not installed (scripts/install-deps emf2svg)";
    drawSomething();
    QTemporaryDir dir;
    const QString emfPath = dir.filePath("sketch.emf");
    const QString svgPath = dir.filePath("sketch.svg");
    ASSERT_EQ(saveSketchPicture(emfPath), 0);
    ASSERT_EQ(testing::runTool({converter.toStdString(), "-i", emfPath.toStdString(), "-o", svgPath.toStdString()}).exitCode,
              0);
    QSvgRenderer svg(svgPath);
    ASSERT_TRUE(svg.isValid());
    QImage played(200, 200, QImage::Format_RGB32);
    played.fill(Qt::white);
    {
        QPainter painter(&played);
        svg.render(&painter);
    }
    const QImage reference = referenceImage("tests/document/reference/sketch_metafile.png", played);
    ASSERT_FALSE(reference.isNull());
    EXPECT_LT(differingPixels(played, reference, 40), 200);
    // The picture shows the sketch's own colours where its objects are.
    int red = 0;
    int blue = 0;
    for (int y = 0; y < played.height(); ++y) {
        for (int x = 0; x < played.width(); ++x) {
            const QRgb p = played.pixel(x, y);
            red += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
            blue += qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
}

}  // namespace
}  // namespace trellion::testing
